#include "toolkit/platform/file_name.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every name comes back as exactly its own bytes, and no two names read the same.
TEST(FileName, TextTurnsBackIntoTheSameBytes)
{
    const QByteArray names[] = {
        QByteArray("plain.jpg"),
        QByteArray("\xc3\xa9t\xc3\xa9.jpg"), // UTF-8
        QByteArray("caf\xe9.bmp"), // Latin-1
        QByteArray("\xff.bmp"), QByteArray("\xfe.bmp"),
        QByteArray("\xef\xbf\xbd.bmp"), // the replacement character, in UTF-8
        QByteArray("cut\xe2\x82"), // a sequence cut short at the end
        QByteArray("\xe2\x82x"), // and before another character
        QByteArray("\xc0\xaf"), // an overlong slash
        QByteArray("\xed\xb0\x80"), // a surrogate written as UTF-8
        QByteArray("\xf4\x90\x80\x80"), // past U+10FFFF
        QByteArray("\x80\x80\xbf"), // continuation bytes alone
        QByteArray("\xf0\x9f\x98\x80 ok"), // outside the basic plane
    };
    std::set<QString> texts;
    for (const QByteArray& bytes : names) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString text = tk::fileNameText(bytes);
        EXPECT_EQ(tk::fileNameBytes(text), bytes);
        EXPECT_TRUE(texts.insert(text).second);
    }
}

TEST(FileName, ValidUtf8ReadsAsItsText)
{
    EXPECT_EQ(tk::fileNameText("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"),
        QStringLiteral("\u00e9t\u00e9 \U0001F600"));
    EXPECT_EQ(tk::fileNameBytes(QStringLiteral("\u00e9t\u00e9")), QByteArray("\xc3\xa9t\xc3\xa9"));
}

TEST(FileName, BytesThatAreNotUtf8ShowAsLatin1)
{
    struct Case
    {
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        { QByteArray("caf\xe9.bmp"), QStringLiteral("caf\u00e9.bmp") },
        { QByteArray("\xff.bmp"), QStringLiteral("\u00ff.bmp") },
        { QByteArray("\xc3\xa9\xe9"), QStringLiteral("\u00e9\u00e9") },
        { QByteArray("plain"), QStringLiteral("plain") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(tk::shownFileName(tk::fileNameText(c.bytes)), c.shown);
    }
}

// Paths are joined and split as text, so the bytes of every name in them stay as they were.
TEST(FileName, PathsAreMadeAbsoluteAndSplitByTheirText)
{
    struct Case
    {
        QByteArray given;
        QByteArray absolute;
        QByteArray folder;
        QByteArray name;
    };
    const QByteArray here = tk::fileNameBytes(tk::currentFolder());
    const Case cases[] = {
        { "/srv/caf\xe9/x\xff.jpg", "/srv/caf\xe9/x\xff.jpg", "/srv/caf\xe9", "x\xff.jpg" },
        { "/srv//caf\xe9/./d\xf6r/../", "/srv/caf\xe9", "/srv", "caf\xe9" },
        { "x\xfe.bmp", here + "/x\xfe.bmp", here, "x\xfe.bmp" },
        { "/x\xfe", "/x\xfe", "/", "x\xfe" },
        { "/", "/", "/", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const QString absolute = tk::absoluteFileName(tk::fileNameText(c.given));
        EXPECT_EQ(tk::fileNameBytes(absolute), c.absolute);
        EXPECT_EQ(tk::fileNameBytes(tk::folderOf(absolute)), c.folder);
        EXPECT_EQ(tk::fileNameBytes(tk::nameIn(absolute)), c.name);
    }
}

TEST(FileName, CanonicalNamesResolveLinksByTheirBytes)
{
    QTemporaryDir dir;
    const QByteArray base = tk::fileNameBytes(tk::canonicalFileName(dir.path()));
    ASSERT_FALSE(base.isEmpty());
    const QByteArray real = base + "/caf\xe9";
    const QByteArray link = base + "/l\xff";
    ASSERT_EQ(mkdir(real.constData(), 0755), 0);
    ASSERT_EQ(symlink(real.constData(), link.constData()), 0);
    EXPECT_EQ(tk::fileNameBytes(tk::canonicalFileName(tk::fileNameText(link + "/"))), real);
    EXPECT_EQ(tk::canonicalFileName(tk::fileNameText(base + "/caf\xef\xbf\xbd")), QString());
    unlink(link.constData());
    rmdir(real.constData());
}

} // namespace
