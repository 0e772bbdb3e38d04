/*
 * Turns typed text into a number kept in two forms: decimal digits with a power of ten, for exact
 * scaling, and a double. The constructor strips the blanks, then picks the base reader for an &H
 * or &O prefix and the decimal reader for the rest; a reader that finds no digit leaves the
 * members at their zero defaults. Scaling works on the digits alone and saturates instead of
 * overflowing. The free function at the end goes the other way, from a double to text, and shares
 * no state with the class.
 */
#include "toolkit/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tk {

namespace {
// Caps an exponent while it is read, so that neither the next step of ten nor the later sums with
// digit counts can overflow, however many digits are typed.
constexpr long long exponentLimit = 1'000'000'000;
constexpr unsigned long long maxMagnitude = 1ull << 63; // |LLONG_MIN|

bool isDigit(char c, int base)
{
    if (base == 8)
        return c >= '0' && c <= '7';
    if (base == 16)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c <= '9';
}

// Expects a character that isDigit accepted. The tests run from the highest ASCII range down,
// since 'a' is above 'A' and 'A' above '0'.
int digitValue(char c)
{
    if (c >= 'a')
        return c - 'a' + 10;
    if (c >= 'A')
        return c - 'A' + 10;
    return c - '0';
}

// The text without blanks, one byte a character; characters outside ASCII fit no number.
std::string compact(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        out.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f');
    }
    return out;
}

// Adds one decimal or base digit to a magnitude, saturating at `limit`.
unsigned long long pushDigit(
    unsigned long long magnitude, int digit, unsigned base, unsigned long long limit)
{
    const auto d = static_cast<unsigned long long>(digit);
    // The test is magnitude * base + d <= limit rearranged, so that it cannot overflow itself.
    // With the limit 9223372036854775807 and 922337203685477580 so far, a 7 gives exactly the
    // limit, while an 8 saturates.
    if (magnitude > (limit - d) / base)
        return limit;
    return magnitude * base + d;
}

// Rounds a fraction given by its digits (the part after the cut) half to even.
bool roundsUp(const std::string& fraction, bool integerOdd)
{
    if (fraction.empty() || fraction[0] < '5')
        return false;
    if (fraction[0] > '5' || fraction.size() > 1)
        return true; // digits carry no trailing zeros, so anything after the 5 is above half
    // A lone 5 is a tie: 2.5 stays 2, but 3.5 becomes 4.
    return integerOdd;
}
} // namespace

NumberText::NumberText(const QString& text)
{
    const std::string s = compact(text);
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h'))
        readBase(s, 2, 16);
    else if (s.size() >= 2 && s[0] == '&' && (s[1] == 'O' || s[1] == 'o'))
        readBase(s, 2, 8);
    else
        readDecimal(s, 0);
}

void NumberText::readDecimal(const std::string& s, std::size_t at)
{
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        negative = s[at++] == '-';
    std::string digits;
    long long fractionDigits = 0;
    bool point = false;
    for (; at < s.size(); ++at) {
        // A second point ends the number, so "1.2.3" reads as 1.2.
        if (s[at] == '.' && !point) {
            point = true;
        } else if (isDigit(s[at], 10)) {
            digits.push_back(s[at]);
            fractionDigits += point ? 1 : 0;
        } else {
            break;
        }
    }
    if (digits.empty())
        return;
    m_isNumber = true;
    long long exponent = 0;
    // A letter without digits after it leaves the exponent at 0, so "5E" reads as 5.
    if (at < s.size() && (s[at] == 'E' || s[at] == 'e' || s[at] == 'D' || s[at] == 'd')) {
        std::size_t e = at + 1;
        bool negativeExponent = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            negativeExponent = s[e++] == '-';
        for (; e < s.size() && isDigit(s[e], 10); ++e)
            exponent = std::min(exponentLimit, exponent * 10 + (s[e] - '0'));
        exponent = negativeExponent ? -exponent : exponent;
    }
    const std::size_t first = digits.find_first_not_of('0');
    // Zero keeps m_digits empty and m_negative false, so "-0" is a plain 0 that still counts as a
    // number.
    if (first == std::string::npos)
        return;
    const std::size_t last = digits.find_last_not_of('0');
    m_negative = negative;
    // Digits after the point lower the exponent and dropped trailing zeros raise it. "12.50E3" has
    // the digits 1250, two of them after the point, and one zero to drop: 3 - 2 + 1 = 2, so it is
    // 125 times 10^2.
    m_exponent = exponent - fractionDigits + static_cast<long long>(digits.size() - 1 - last);
    m_digits = digits.substr(first, last + 1 - first);

    const std::string scientific = m_digits + 'e' + std::to_string(m_exponent);
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
    // from_chars leaves the value untouched here and does not tell too large from too small. The
    // count of digits before the decimal point does: 401 for "1e400", which gives the largest
    // double, and -399 for "1e-400", which gives 0.
    if (error == std::errc::result_out_of_range) {
        const long long magnitude = static_cast<long long>(m_digits.size()) + m_exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    }
    m_value = negative ? -value : value;
}

// Two sums run side by side: an exact integer that saturates at 64 bits, and a double that goes on
// past that, held at the largest finite value. The double is used only once the integer is full.
void NumberText::readBase(const std::string& s, std::size_t at, int base)
{
    const auto b = static_cast<unsigned>(base);
    unsigned long long whole = 0;
    double approximate = 0.0;
    for (; at < s.size() && isDigit(s[at], base); ++at) {
        m_isNumber = true;
        whole = pushDigit(
            whole, digitValue(s[at]), b, std::numeric_limits<unsigned long long>::max());
        approximate
            = std::min(std::numeric_limits<double>::max(), approximate * base + digitValue(s[at]));
    }
    const bool saturated = whole == std::numeric_limits<unsigned long long>::max();
    m_value = saturated ? approximate : static_cast<double>(whole);
    if (whole != 0)
        m_digits = std::to_string(whole);
}

// Splits the digits where the scaled decimal point falls and rounds by the rest, never going
// through a double. "2.675" times 10^2 has shift -1 and cut 3: 267 is kept, the 5 left over is a
// tie, and the odd 267 becomes 268.
long long NumberText::scaledRounded(int powerOfTen) const
{
    if (m_digits.empty())
        return 0;
    const unsigned long long limit = m_negative ? maxMagnitude : maxMagnitude - 1;
    const long long shift = m_exponent + powerOfTen;
    // The count of digits left of the scaled point. It is negative when the value is below 0.1, as
    // for "0.004" with no scaling (1 - 3 = -2); then nothing is kept and rounding is skipped.
    const long long cut = static_cast<long long>(m_digits.size()) + std::min(shift, 0LL);
    unsigned long long magnitude = 0;
    for (long long i = 0; i < cut; ++i)
        magnitude = pushDigit(magnitude, m_digits[static_cast<std::size_t>(i)] - '0', 10, limit);
    // The first digit is not 0, so appended zeros soon reach the limit and stop the loop, even
    // with a shift near a billion.
    for (long long i = 0; i < shift && magnitude != limit; ++i)
        magnitude = pushDigit(magnitude, 0, 10, limit);
    if (shift < 0 && cut >= 0) {
        if (roundsUp(m_digits.substr(static_cast<std::size_t>(cut)), magnitude % 2 == 1)
            && magnitude < limit)
            ++magnitude;
    }
    // Zero must leave here, since magnitude - 1 below would wrap around.
    if (magnitude == 0)
        return 0;
    // A magnitude of 2^63 does not fit a long long, so one less is negated and the one taken off
    // afterwards.
    return m_negative ? -static_cast<long long>(magnitude - 1) - 1
                      : static_cast<long long>(magnitude);
}

QString plainDecimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[40];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, at
    // most 24 characters with sign and exponent.
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits.push_back(text[i]);
    }
    // How many digits stand before the decimal point: "2.5e+00" gives 1 and so 2.5, "1e+01" gives
    // 2 and pads to 10, and "1e-05" gives -4, hence four zeros after "0.".
    const long long point = std::stoll(text.substr(e + 1)) + 1;
    const auto count = static_cast<long long>(digits.size());
    std::string plain;
    if (point <= 0)
        plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point >= count)
        plain = digits + std::string(static_cast<std::size_t>(point - count), '0');
    else
        plain = digits.substr(0, static_cast<std::size_t>(point)) + '.'
            + digits.substr(static_cast<std::size_t>(point));
    return QString::fromLatin1((negative ? "-" : "") + plain);
}

} // namespace tk
