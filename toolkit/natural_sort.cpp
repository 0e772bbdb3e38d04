#include "toolkit/natural_sort.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void appendUnit(std::string& key, char16_t unit)
{
    // The UTF-8 layout keeps the order of the units under a plain byte comparison.
    if (unit < 0x80) {
        key += char(unit);
    } else if (unit < 0x800) {
        key += char(0xc0 | unit >> 6);
        key += char(0x80 | (unit & 0x3f));
    } else {
        key += char(0xe0 | unit >> 12);
        key += char(0x80 | (unit >> 6 & 0x3f));
        key += char(0x80 | (unit & 0x3f));
    }
}

// A run of digits without its leading zeros, led by its length, so that fewer digits sort
// first. The lead stays within '1'..'9', where any digit sorts against other characters.
qsizetype appendNumber(std::string& key, QStringView name, qsizetype at)
{
    qsizetype end = at;
    while (end < name.size() && isDigit(name[end]))
        ++end;
    while (at + 1 < end && name[at] == QLatin1Char('0'))
        ++at;
    const qsizetype digits = end - at;
    key += char('0' + std::min<qsizetype>(digits, 9));
    if (digits >= 9) {
        key += char(digits >> 8 & 0xff);
        key += char(digits & 0xff);
    }
    for (qsizetype i = at; i < end; ++i)
        key += char(name[i].unicode());
    return end;
}

// A key whose byte order is the natural order of the names: case folded, digit runs by value.
void appendKey(std::string& key, QStringView name)
{
    for (qsizetype i = 0; i < name.size();) {
        if (isDigit(name[i])) {
            i = appendNumber(key, name, i);
        } else if (const char16_t unit = name[i].unicode(); unit < 0x80) {
            key += unit >= 'A' && unit <= 'Z' ? char(unit - 'A' + 'a') : char(unit);
            ++i;
        } else {
            appendUnit(key, name[i].toCaseFolded().unicode());
            ++i;
        }
    }
}

// Names of equal keys (differing in case or leading zeros only) keep a fixed order.
bool keyedLess(std::string_view aKey, const QString& a, std::string_view bKey, const QString& b)
{
    if (const int c = aKey.compare(bKey))
        return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}
} // namespace

bool naturalLess(const QString& a, const QString& b)
{
    std::string aKey, bKey;
    appendKey(aKey, a);
    appendKey(bKey, b);
    return keyedLess(aKey, a, bKey, b);
}

// Each key is made once, into one block of memory, and the sort compares plain bytes.
void naturalSort(QStringList& names)
{
    std::string keys;
    std::vector<size_t> starts;
    starts.reserve(size_t(names.size()) + 1);
    for (const QString& name : names) {
        starts.push_back(keys.size());
        appendKey(keys, name);
    }
    starts.push_back(keys.size());
    const auto key = [&](size_t i) {
        return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]);
    };
    std::vector<size_t> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return keyedLess(key(a), names.at(qsizetype(a)), key(b), names.at(qsizetype(b)));
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const size_t i : order)
        sorted.append(std::move(names[qsizetype(i)]));
    names = std::move(sorted);
}

} // namespace tk
