#include "toolkit/natural_sort.h"

#include <algorithm>

namespace tk {

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares two digit runs by value: fewer significant digits is smaller.
int compareNumbers(const QChar*& a, const QChar* aEnd, const QChar*& b, const QChar* bEnd)
{
    while (a < aEnd && *a == QLatin1Char('0') && a + 1 < aEnd && isDigit(a[1]))
        ++a;
    while (b < bEnd && *b == QLatin1Char('0') && b + 1 < bEnd && isDigit(b[1]))
        ++b;
    const QChar* aStart = a;
    const QChar* bStart = b;
    while (a < aEnd && isDigit(*a))
        ++a;
    while (b < bEnd && isDigit(*b))
        ++b;
    if (a - aStart != b - bStart)
        return a - aStart < b - bStart ? -1 : 1;
    for (const QChar *x = aStart, *y = bStart; x < a; ++x, ++y) {
        if (*x != *y)
            return *x < *y ? -1 : 1;
    }
    return 0;
}

int compareNatural(const QString& left, const QString& right)
{
    const QChar* a = left.constData();
    const QChar* b = right.constData();
    const QChar* aEnd = a + left.size();
    const QChar* bEnd = b + right.size();
    while (a < aEnd && b < bEnd) {
        if (isDigit(*a) && isDigit(*b)) {
            if (const int c = compareNumbers(a, aEnd, b, bEnd))
                return c;
            continue;
        }
        const char16_t x = a->toCaseFolded().unicode();
        const char16_t y = b->toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++a;
        ++b;
    }
    if (a < aEnd || b < bEnd)
        return a < aEnd ? 1 : -1;
    return QString::compare(left, right, Qt::CaseSensitive);
}
} // namespace

bool naturalLess(const QString& a, const QString& b)
{
    return compareNatural(a, b) < 0;
}

void naturalSort(QStringList& names)
{
    std::sort(names.begin(), names.end(), naturalLess);
}

} // namespace tk
