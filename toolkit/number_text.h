#pragma once

#include <QString>

#include <string>

namespace tk {

/// The number at the start of a text, read the way the toolkit reads typed numbers.
///
/// Spaces, tabs and line feeds are ignored wherever they stand. The number is an optional
/// sign, digits with at most one decimal point and an optional exponent (E or D in either
/// case, an optional sign and digits); or "&H" with hexadecimal digits or "&O" with octal
/// digits, a whole number in that base. Reading stops at the first character that does not
/// fit; a text with no digits reads as 0.
///
/// The number keeps its decimal digits as written, so that scaling and rounding work on the
/// exact decimal value rather than on its nearest binary fraction.
class NumberText
{
public:
    explicit NumberText(const QString& text);

    /// Whether the text begins with a number at all: false for a text without digits (empty,
    /// letters, a lone sign, "&H" with no digit), which reads as 0.
    bool isNumber() const { return m_isNumber; }

    /// The number as a double. A number too large for a double gives the largest finite
    /// double of its sign; one too small gives 0.
    double value() const { return m_value; }

    /// The number times 10 to the power `powerOfTen`, rounded to a whole number; an exact half
    /// goes to the even neighbour. Results beyond the range of long long are clamped to it.
    long long scaledRounded(int powerOfTen) const;

private:
    void readDecimal(const std::string& text, std::size_t at);
    void readBase(const std::string& text, std::size_t at, int base);

    bool m_isNumber = false;
    bool m_negative = false;
    // The exact value is m_digits (decimal, no leading zeros; empty for 0) times 10^m_exponent.
    std::string m_digits;
    long long m_exponent = 0;
    double m_value = 0.0;
};

/// A number written as a plain decimal, never in exponent notation, with the fewest digits
/// that read back as the same double: 10 gives "10", 2.5 gives "2.5", 1e-5 gives "0.00001".
QString plainDecimal(double value);

} // namespace tk
