#include "toolkit/platform/file_name.h"
#include "toolkit/platform/ini_text.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tk::IniText;

const QString key = QStringLiteral("Value");

// Texts that need quoting or escapes in Qt's settings files.
const QString awkward[] = { QStringLiteral("plain"), QStringLiteral(" leading and trailing "),
    QStringLiteral("a, b; c = d # e"), QStringLiteral("say \"hi\""),
    QStringLiteral("C:\\Powerpnt\\View"), QStringLiteral("@at the start"),
    QStringLiteral("@@twice"), QStringLiteral("tab\there"), QString::fromUtf8("caf\u00e9 \u6f22"),
    QString() };

// What the program writes, Qt's own reader reads back, and the other way round: files written
// by earlier versions through QSettings read the same.
TEST(IniText, ValuesRoundTripWithQtsSettingsReader)
{
    QTemporaryDir dir;
    int round = 0;
    // A file of its own for each value: Qt's settings keep what they read of a file for as long
    // as its size and time look unchanged, and a rewrite within the same tick can look so.
    for (const QString& value : awkward) {
        SCOPED_TRACE(value.toStdString());
        ++round;
        const QString path = dir.filePath(QStringLiteral("ours%1.conf").arg(round));
        IniText ini = IniText::lenient({});
        ASSERT_TRUE(ini.setValue(key, value));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(ini.bytes());
        }
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(key).toString(), value);

        const QString theirs = dir.filePath(QStringLiteral("theirs%1.conf").arg(round));
        {
            QSettings qt(theirs, QSettings::IniFormat);
            qt.setValue(key, value);
        }
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<IniText> read = IniText::strict(file.readAll());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value(key), value);
    }
}

// A folder named in another encoding is stored as its own bytes: the file stays UTF-8 text that
// the strict reading takes (so that later changes can be made), and both readers give back
// the text that stands for exactly those bytes. Files that hold the raw bytes, as a hand may
// write them, read the same.
TEST(IniText, NamesThatAreNotUtf8KeepTheirBytes)
{
    QTemporaryDir dir;
    struct Name
    {
        QByteArray bytes;
        QByteArray byHand; // the value's line as a hand writes it, with the raw bytes
    };
    const Name names[] = {
        { "/srv/caf\xe9", "/srv/caf\xe9" }, // Latin-1
        { "/srv/\xff\xfe", "/srv/\xff\xfe" },
        { "/srv/x\xff"
          "abc 09",
            "/srv/x\xff"
            "abc 09" }, // hex digits right after the byte
        // A whole sequence and a cut one.
        { "/srv/\xf0\x9f\x98\x80 \xf0\x9f", "/srv/\xf0\x9f\x98\x80 \xf0\x9f" },
        // Among quotes, separators and a backslash.
        { "/srv/\xe9\\x41 \"q\" a,b", "\"/srv/\xe9\\\\x41 \\\"q\\\" a,b\"" },
    };
    for (const auto& [name, byHand] : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString value = tk::fileNameText(name);
        IniText ini = IniText::lenient({});
        ASSERT_TRUE(ini.setValue(key, value));
        const QByteArray written = ini.bytes();
        QStringDecoder utf8(QStringDecoder::Utf8);
        utf8.decode(written);
        EXPECT_FALSE(utf8.hasError()) << written.toStdString();
        const std::optional<IniText> strict = IniText::strict(written);
        ASSERT_TRUE(strict) << written.toStdString();
        EXPECT_EQ(strict->value(key), value);
        EXPECT_EQ(
            tk::fileNameBytes(IniText::lenient(written).value(key).value_or(QString())), name);

        const QString path = dir.filePath(QStringLiteral("ours.conf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(written);
        }
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(key).toString(), value);

        EXPECT_EQ(IniText::lenient("[General]\n" + key.toLatin1() + '=' + byHand + '\n').value(key),
            value);
    }
}

TEST(IniText, SetsAKeyOfTheGeneralSectionAndKeepsEveryOtherLine)
{
    struct Case
    {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        { "an empty file", "", "[General]\nValue=1\n" },
        { "comments only", "; note\n", "; note\n\n[General]\nValue=1\n" },
        { "keys before any section", "Other=x\n# note\n", "Other=x\nValue=1\n# note\n" },
        { "the key again: its last line changes", "[General]\nValue=0\n; keep\nValue=9\n",
            "[General]\nValue=0\n; keep\nValue=1\n" },
        { "other sections stay", "[Other]\nValue=7\n[General]\nA=b\n\n[More]\nC=d\n",
            "[Other]\nValue=7\n[General]\nA=b\nValue=1\n\n[More]\nC=d\n" },
        // The file stays as it was written, byte for byte, in comments of any encoding too.
        { "a byte order mark", "\xef\xbb\xbf[General]\nValue=0\n",
            "\xef\xbb\xbf[General]\nValue=1\n" },
        { "a byte order mark before a comment", "\xef\xbb\xbf; note\n",
            "\xef\xbb\xbf; note\n\n[General]\nValue=1\n" },
        { "a Latin-1 comment", "; caf\xe9 cr\xe8me\n[General]\nValue=0\n",
            "; caf\xe9 cr\xe8me\n[General]\nValue=1\n" },
        { "a Shift JIS comment after a key", "[General]\nValue=0\n# \x93\xfa\x96\x7b\n",
            "[General]\nValue=1\n# \x93\xfa\x96\x7b\n" },
        { "a cut UTF-8 sequence in an indented comment", "  ;\xe2\x82\nOther=x\n",
            "  ;\xe2\x82\nOther=x\nValue=1\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<IniText> ini = IniText::strict(c.before);
        ASSERT_TRUE(ini);
        ASSERT_TRUE(ini->setValue(key, QStringLiteral("1")));
        EXPECT_EQ(ini->bytes(), c.after);
        EXPECT_EQ(ini->value(key), QStringLiteral("1"));
    }
    IniText ini = IniText::lenient("[Other]\nValue=7\n");
    EXPECT_EQ(ini.value(key), std::nullopt); // only the general section is read
    for (const QString& refused :
        { QStringLiteral("line\nbreak"), QStringLiteral("nul\x01"), QStringLiteral("cr\r") }) {
        EXPECT_FALSE(ini.setValue(key, refused));
        EXPECT_EQ(ini.bytes(), "[Other]\nValue=7\n");
    }
}

TEST(IniText, StrictReadingRefusesWhatIsNoSettingsText)
{
    for (const QByteArray& bad : { QByteArray("no equals sign\n"), QByteArray("=no key\n"),
             QByteArray("[unclosed\n"), QByteArray("Key=a\0b\n", 8), QByteArray("Key=\xff\xfe\n"),
             QByteArray("\x89PNG\r\n"), QByteArray("; caf\xe9\nKey=caf\xe9\n"),
             QByteArray("[Caf\xe9]\n"), QByteArray("; a\0b\n", 6) }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(IniText::strict(bad));
        EXPECT_EQ(IniText::lenient(bad).bytes().isEmpty(), bad.isEmpty());
    }
    const QByteArray good = "\xef\xbb\xbf; with a byte-order mark\n\n[General]\nKey=value\n";
    ASSERT_TRUE(IniText::strict(good));
    EXPECT_EQ(IniText::strict(good)->value(QStringLiteral("Key")), QStringLiteral("value"));
}

} // namespace
