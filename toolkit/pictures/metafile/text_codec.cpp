/*
 * Turns the 8-bit text of metafile records into Unicode and picks the font family to draw it with.
 * The charset leads to an iconv code page; converters and 256-entry tables are built on first use
 * and cached per thread, so later strings cost only lookups for single bytes and one iconv call
 * for each double-byte pair. Symbol text leaves the decoder as bare byte codes. Those codes become
 * real characters only when the text goes through the face tables afterwards, so decoding has to
 * come before the mapping by face.
 */
#include "toolkit/pictures/metafile/text_codec.h"

#include "toolkit/pictures/metafile/gdi_constants.h"
#include "toolkit/pictures/metafile/webdings_table.h"

#include <QHash>

#include <array>
#include <iconv.h>
#include <memory>

namespace tk::metafile {

namespace {

/// The code pages of the character sets; any other is Western (1252).
struct CodePage
{
    quint8 charset;
    const char* name;
};
constexpr CodePage codePages[] = {
    { MAC_CHARSET, "MACINTOSH" },
    { SHIFTJIS_CHARSET, "CP932" },
    { HANGUL_CHARSET, "CP949" },
    { JOHAB_CHARSET, "JOHAB" },
    { GB2312_CHARSET, "GBK" },
    { CHINESEBIG5_CHARSET, "BIG5" },
    { GREEK_CHARSET, "CP1253" },
    { TURKISH_CHARSET, "CP1254" },
    { VIETNAMESE_CHARSET, "CP1258" },
    { HEBREW_CHARSET, "CP1255" },
    { ARABIC_CHARSET, "CP1256" },
    { BALTIC_CHARSET, "CP1257" },
    { RUSSIAN_CHARSET, "CP1251" },
    { THAI_CHARSET, "CP874" },
    { EASTEUROPE_CHARSET, "CP1250" },
    { OEM_CHARSET, "CP437" },
};

// Searches the list in order and falls back to CP1252, so a charset missing from the list still
// decodes as Western text instead of failing.
const char* codePage(quint8 charset)
{
    for (const CodePage& page : codePages) {
        if (page.charset == charset)
            return page.name;
    }
    return "CP1252";
}

// These charsets mix one-byte and two-byte characters, so their text can't be decoded by table
// alone.
bool isDoubleByte(quint8 charset)
{
    return charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET || charset == JOHAB_CHARSET
        || charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
}

// Tells whether `b` opens a two-byte character; meant for the double-byte charsets only. Shift JIS
// leaves the gap from 0xA0 to 0xDF to single bytes such as half-width katakana: 0xB1 stands alone
// there, but opens a pair in GBK.
bool isLeadByte(quint8 charset, quint8 b)
{
    if (charset == SHIFTJIS_CHARSET)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// Lets a unique_ptr own an iconv descriptor. The pointer skips its deleter when null, so
// iconv_close never sees a converter that failed to open.
struct IconvCloser
{
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

/// Converts one character's bytes to UTF-16; gives an empty string when they make no character.
QString convert(void* cd, const char* data, qsizetype size)
{
    // Eight units leave ample room for one character, which takes one unit or a surrogate pair.
    char16_t out[8];
    char* in = const_cast<char*>(data);
    size_t inLeft = size_t(size);
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // A call without buffers puts the descriptor back in its initial state. It is shared by all
    // calls for the charset, and an earlier failed conversion must not affect this one.
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    // iconv gives -1 for an invalid sequence and also for an incomplete one, such as a lead byte
    // on its own.
    if (iconv(static_cast<iconv_t>(cd), &in, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return {};
    // outLeft counts the bytes not written: one UTF-16 unit leaves 14 of 16, and (16 - 14) / 2 =
    // 1.
    return QString::fromUtf16(out, qsizetype((sizeof out - outLeft) / 2));
}

// Returns the charset's converter, opened on first use, or null when iconv doesn't know the code
// page. The cache keeps ownership, so callers must not close the result. It is per thread because
// a descriptor carries conversion state that two threads can't share.
void* converterFor(quint8 charset)
{
    thread_local QHash<quint8, std::shared_ptr<Converter>> cache;
    auto it = cache.find(charset);
    if (it == cache.end()) {
        // Naming the byte order keeps iconv from writing a byte order mark ahead of the character.
        iconv_t cd = iconv_open("UTF-16LE", codePage(charset));
        // iconv_open reports failure as -1, not null. Storing null instead gives callers a plain
        // test, and caching it avoids trying to open the same code page for every string.
        auto holder = std::make_shared<Converter>(cd == iconv_t(-1) ? nullptr : cd);
        it = cache.insert(charset, holder);
    }
    return it.value()->get();
}

// Builds the byte-to-character table of a charset once per thread by converting all 256 bytes
// singly. The array lives on the heap behind a shared_ptr, so the returned reference stays good
// when the hash grows and moves its entries.
const std::array<char16_t, 256>& singleByteTable(quint8 charset)
{
    thread_local QHash<quint8, std::shared_ptr<std::array<char16_t, 256>>> tables;
    auto it = tables.find(charset);
    if (it == tables.end()) {
        auto table = std::make_shared<std::array<char16_t, 256>>();
        void* cd = converterFor(charset);
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            // A byte that doesn't convert to exactly one unit keeps its own value as the
            // character. This covers lone lead bytes, undefined codes and a charset without a
            // converter, so the table has no gaps.
            const QString s = cd ? convert(cd, &c, 1) : QString();
            (*table)[std::size_t(b)] = s.size() == 1 ? s[0].unicode() : char16_t(b);
        }
        it = tables.insert(charset, table);
    }
    return *it.value();
}

/// The Unicode characters that the glyphs of the Symbol font show, for its codes 0x20 to 0xFF.
// clang-format off: eight codes a row, each row marked with its first code
const char16_t symbolTable[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 0x20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F, // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 0x38
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 0x40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, // 0x48
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 0x50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, // 0x58
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 0x60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, // 0x68
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 0x70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0020, // 0x78
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, // 0x80
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, // 0x88
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, // 0x90
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, // 0x98
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // 0xA0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, // 0xA8
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // 0xB0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, // 0xB8
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // 0xC0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, // 0xC8
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // 0xD0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, // 0xD8
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // 0xE0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, // 0xE8
    0x0020, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // 0xF0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0020 // 0xF8
};

/// The Unicode characters that the glyphs of the Wingdings font show, for its codes 0x20 to
/// 0xFF, where DejaVu Sans has them; 0 where it has none.
const char16_t wingdingsTable[224] = {
    0x0020, 0x0000, 0x2702, 0x2701, 0x0000, 0x0000, 0x0000, 0x0000, // 0x20
    0x0000, 0x2706, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x28
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x30
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x2707, 0x270D, // 0x38
    0x0000, 0x270C, 0x0000, 0x0000, 0x0000, 0x261C, 0x261E, 0x261D, // 0x40
    0x261F, 0x0000, 0x263A, 0x0000, 0x2639, 0x0000, 0x2620, 0x0000, // 0x48
    0x0000, 0x2708, 0x263C, 0x0000, 0x2744, 0x0000, 0x271E, 0x0000, // 0x50
    0x2720, 0x2721, 0x262A, 0x262F, 0x0000, 0x2638, 0x2648, 0x2649, // 0x58
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, // 0x60
    0x2652, 0x2653, 0x0000, 0x0000, 0x25CF, 0x0000, 0x25A0, 0x25A1, // 0x68
    0x0000, 0x2751, 0x2752, 0x0000, 0x29EB, 0x25C6, 0x2756, 0x0000, // 0x70
    0x2327, 0x0000, 0x2318, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x78
    0x0000, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465, 0x2466, // 0x80
    0x2467, 0x2468, 0x2469, 0x0000, 0x2776, 0x2777, 0x2778, 0x2779, // 0x88
    0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0x0000, 0x0000, // 0x90
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x00B7, 0x2022, // 0x98
    0x25AA, 0x26AA, 0x0000, 0x0000, 0x25C9, 0x25CE, 0x0000, 0x25AA, // 0xA0
    0x25FB, 0x0000, 0x2726, 0x2605, 0x2736, 0x2734, 0x2739, 0x2735, // 0xA8
    0x0000, 0x0000, 0x0000, 0x2311, 0x0000, 0x272A, 0x2730, 0x0000, // 0xB0
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0xB8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0xC0
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0xC8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x232B, 0x2326, 0x0000, // 0xD0
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0xD8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0xE0
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x21E6, // 0xE8
    0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0x2B01, 0x2B00, 0x2B03, // 0xF0
    0x2B02, 0x0000, 0x0000, 0x0000, 0x2714, 0x0000, 0x0000, 0x0000, // 0xF8
};
// clang-format on

/// Maps the codes 0x20 to 0xFF of a font, also as the private-use characters 0xF020 to 0xF0FF
/// that Unicode text gives them, through `table`; 0 in the table keeps the character.
QString mapThrough(const char16_t (&table)[224], const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        char16_t u = c.unicode();
        // Both forms of a code meet here: U+F061 becomes 0x61, which is index 0x41 of the table
        // and gives U+03B1 (alpha) for Symbol.
        if (u >= 0xF020 && u <= 0xF0FF)
            u = char16_t(u - 0xF000);
        // The lower bound has to be tested first, as u - 0x20 would be negative for control
        // characters. When the table holds 0, `c` is left untouched, so a private-use character
        // stays in its private-use form.
        if (u >= 0x20 && u <= 0xFF && table[u - 0x20])
            c = QChar(table[u - 0x20]);
    }
    return out;
}

// Compares without regard to case or surrounding spaces, since face names come from the file as
// they were stored.
bool isFace(const QString& face, const char* name)
{
    return face.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Walks the bytes one character at a time and appends the advance of each beside its text. In
// Shift JIS the bytes 0x82 0xA0 with advances 10 and 6 give the single unit U+3042 with advance
// 16.
QString decodeText(const char* data, qsizetype size, quint8 charset,
    const QList<double>& byteAdvances, QList<double>* charAdvances)
{
    QString out;
    out.reserve(size);
    // Fewer advances than bytes count as none at all, and `charAdvances` is then left as it was.
    // This also keeps the sum below within the list.
    const bool withAdvances = byteAdvances.size() >= size;
    auto advance = [&](qsizetype from, qsizetype count) {
        double sum = 0;
        for (qsizetype i = from; i < from + count; ++i)
            sum += byteAdvances[i];
        return sum;
    };
    // Stays null for single-byte charsets and for a double-byte one that iconv can't open; the
    // text then goes byte by byte through the table.
    void* cd = isDoubleByte(charset) ? converterFor(charset) : nullptr;
    const auto& table = singleByteTable(charset == SYMBOL_CHARSET ? quint8(ANSI_CHARSET) : charset);
    for (qsizetype i = 0; i < size;) {
        const quint8 b = quint8(data[i]);
        qsizetype used = 1;
        QString piece;
        // Symbol codes are not characters of any code page. They pass unchanged so that
        // mapFontText can look them up by code.
        if (charset == SYMBOL_CHARSET)
            piece = QChar(char16_t(b));
        else if (cd && isLeadByte(charset, b) && i + 1 < size) {
            // Both bytes are consumed even when the pair is invalid, and one U+FFFD stands for
            // them. A lead byte in last place has no partner and takes the table branch instead.
            used = 2;
            piece = convert(cd, data + i, 2);
            if (piece.isEmpty())
                piece = QChar(0xFFFD);
        } else {
            piece = QChar(table[b]);
        }
        out += piece;
        if (withAdvances && charAdvances) {
            charAdvances->append(advance(i, used));
            // Further units of the same character, such as the second half of a surrogate pair,
            // get 0. The list then matches the text unit for unit while the total width stays the
            // same.
            for (qsizetype k = 1; k < piece.size(); ++k)
                charAdvances->append(0);
        }
        i += used;
    }
    return out;
}

// Goes by the face alone and returns other text unchanged, so it can be called for every string.
QString mapFontText(const QString& face, const QString& text)
{
    if (isFace(face, "Symbol"))
        return mapThrough(symbolTable, text);
    if (isFace(face, "Wingdings"))
        return mapThrough(wingdingsTable, text);
    if (isFace(face, "Webdings"))
        return mapThrough(webdingsTable, text);
    return text;
}

// Tests run from the charset to the face, and the first match wins. Known faces get a fixed
// substitute; an unknown one is returned trimmed but in its own case, for the font system to
// resolve.
QString fontFamily(const QString& face, quint8 charset)
{
    const QString f = face.trimmed().toLower();
    // This comes before the face tests because a Latin substitute such as Liberation Sans lacks
    // most East Asian characters, even when the face is Arial.
    if (isDoubleByte(charset))
        return QStringLiteral("Droid Sans Fallback");
    // The comparison is exact, so that "arial narrow" falls through to its own narrow family.
    if (f == QLatin1String("arial") || f == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (f.startsWith(QLatin1String("times")) || f.startsWith(QLatin1String("ms serif"))
        || f == QLatin1String("cambria") || f == QLatin1String("georgia"))
        return QStringLiteral("Liberation Serif");
    if (f.startsWith(QLatin1String("courier")) || f == QLatin1String("consolas")
        || f == QLatin1String("lucida console") || f == QLatin1String("fixedsys"))
        return QStringLiteral("Liberation Mono");
    // The Symbol font's Greek is a serif one.
    if (f == QLatin1String("symbol"))
        return QStringLiteral("DejaVu Serif");
    if (f == QLatin1String("wingdings") || f == QLatin1String("webdings"))
        return QStringLiteral("DejaVu Sans");
    if (f == QLatin1String("calibri"))
        return QStringLiteral("Carlito");
    return f.isEmpty() ? QStringLiteral("DejaVu Sans") : face.trimmed();
}

} // namespace tk::metafile
