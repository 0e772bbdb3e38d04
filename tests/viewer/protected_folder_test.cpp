#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/drives.h"
#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScratchSettings;
using testing_support::ShownBox;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

// A start folder with a protected subfolder "Vault", whose access code is 0042.
class ProtectedFolder : public ViewerTest
{
protected:
    ProtectedFolder()
        : vault(QDir(folder()).filePath(QStringLiteral("Vault")))
    {
        QDir().mkpath(vault);
        writePicture(folder(), QStringLiteral("open.bmp"), 6, 6);
        writePicture(vault, QStringLiteral("secret.bmp"), 6, 6);
        EXPECT_EQ(tk::Settings::setProtectedFolder(vault), tk::Settings::Written::Done);
        EXPECT_EQ(tk::Settings::setAccessCode(QStringLiteral("0042")), tk::Settings::Written::Done);
    }

    // Closes both panels and hides the three buttons that a right code shows again.
    viewer::SlideView& viewing()
    {
        auto& v = makeView();
        EXPECT_TRUE(v.File1.setSelected(0));
        v.cmdChDir.press();
        for (tk::Button* b : { &v.cmdPrevious, &v.cmdNext, &v.cmdHide })
            b->setVisible(false);
        return v;
    }
    void expectAsked()
    {
        ASSERT_EQ(boxes().shown().size(), 1u);
        const auto& box = boxes().shown()[0];
        EXPECT_EQ(box.kind, testing_support::ShownBox::MaskedInput);
        EXPECT_EQ(box.title, QStringLiteral("Access Password"));
        EXPECT_EQ(box.prompt, QStringLiteral("Enter Password"));
        EXPECT_EQ(box.defaultText, QString());
        boxes().clearShown();
    }
    // A right code: the lists go, their frame stays, Prev, Next and Blank show.
    void expectLetIn()
    {
        auto& v = view();
        EXPECT_FALSE(tk::programEnded());
        EXPECT_EQ(v.File1.Path(), vault);
        EXPECT_TRUE(v.Frame2.Visible());
        EXPECT_FALSE(v.Drive1.Visible());
        EXPECT_FALSE(v.Dir1.Visible());
        EXPECT_FALSE(v.Frame1.Visible());
        for (tk::Button* b : { &v.cmdPrevious, &v.cmdNext, &v.cmdHide })
            EXPECT_TRUE(b->Visible());
    }

    ScratchSettings settings;
    const QString vault;
};

struct Entry
{
    const char* name;
    std::function<void(viewer::SlideView&, const QString&)> enter;
};

TEST_F(ProtectedFolder, EveryWayIntoTheFolderAsksForTheCode)
{
    tk::setDriveTable({ { QStringLiteral("Here"), folder() }, { QStringLiteral("Safe"), vault } });
    const Entry ways[] = {
        { "folder list path", [](viewer::SlideView& v, const QString& to) { v.Dir1.setPath(to); } },
        { "folder list activation",
            [](viewer::SlideView& v, const QString& to) {
                v.Dir1.activate(static_cast<int>(v.Dir1.entries().indexOf(to)));
            } },
        { "drive pick", [](viewer::SlideView& v, const QString&) { v.Drive1.pick(1); } },
    };
    auto& v = viewing();
    for (const Entry& way : ways) {
        SCOPED_TRACE(way.name);
        boxes().answerInput(QStringLiteral("0042"));
        way.enter(v, vault);
        expectAsked();
        expectLetIn();
        EXPECT_EQ(v.cmdType.Caption(), QStringLiteral("FileType"));
        EXPECT_FALSE(v.ChangeType);
        v.cmdChDir.press(); // Dir shows the lists again
        EXPECT_TRUE(v.Dir1.Visible());
        v.Drive1.pick(0);
        ASSERT_TRUE(v.Dir1.setPath(folder())); // leaving asks nothing
        EXPECT_TRUE(boxes().shown().empty());
    }
}

TEST_F(ProtectedFolder, ClosingTheTypePanelInsideAsksAgain)
{
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("0042"));
    ASSERT_TRUE(v.Dir1.setPath(vault));
    expectAsked();
    v.cmdType.press(); // opening asks nothing: the lists are hidden, so FileType works
    EXPECT_TRUE(v.ChangeType);
    EXPECT_TRUE(boxes().shown().empty());
    boxes().answerInput(QStringLiteral("42"));
    v.cmdType.press();
    expectAsked();
    expectLetIn();
    EXPECT_FALSE(v.ChangeType);

    v.cmdType.press();
    boxes().answerInput(QStringLiteral("0041"));
    v.cmdType.press();
    expectAsked();
    EXPECT_TRUE(tk::programEnded());
}

TEST_F(ProtectedFolder, AnEntryCountsByItsValue)
{
    auto& v = viewing();
    for (const char* right : { "0042", " 42 ", "042", "00000042", "+42", "42.0", "4.2e1", "&H2A",
             "&o52", "4 2", "42a", "420e-1" }) {
        SCOPED_TRACE(right);
        boxes().answerInput(QLatin1String(right));
        ASSERT_TRUE(v.Dir1.setPath(vault));
        expectAsked();
        expectLetIn();
        ASSERT_TRUE(v.Dir1.setPath(folder()));
    }
}

TEST_F(ProtectedFolder, AWrongEmptyOrNonNumericEntryEndsTheProgramAtOnce)
{
    for (const char* wrong : { "", "0043", "4200", "10042", "-42", "42.5", "4.2", "a42", "abcd",
             "&H", ".", "+", "\xd9\xa4\xd9\xa2" /* Arabic-Indic digits */ }) {
        SCOPED_TRACE(wrong);
        tk::resetProgramEnded();
        auto& v = viewing();
        boxes().answerInput(QString::fromUtf8(wrong));
        v.Dir1.setPath(vault);
        expectAsked();
        EXPECT_TRUE(tk::programEnded());
        EXPECT_TRUE(v.Drive1.Visible()); // nothing after the check ran
        EXPECT_FALSE(v.cmdNext.Visible());
    }
}

TEST_F(ProtectedFolder, WithNoCodeSetEveryEntryIsWrong)
{
    QSettings(settings.userFile(), QSettings::IniFormat).remove(QStringLiteral("AccessCodeDigest"));
    ASSERT_FALSE(tk::Settings::hasAccessCode());
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("0042"));
    v.Dir1.setPath(vault);
    expectAsked();
    EXPECT_TRUE(tk::programEnded());
}

// The window itself asks nothing at start: the program asks before it makes the window
// (AStartInsideTheFolderAsksFirst).
TEST_F(ProtectedFolder, TheComparisonIsExactAndTheWindowItselfAsksNothingAtStart)
{
    const QString lower = QDir(folder()).filePath(QStringLiteral("vault"));
    QDir().mkpath(lower);
    auto& v = viewing();
    ASSERT_TRUE(v.Dir1.setPath(lower));
    EXPECT_EQ(v.File1.Path(), lower);
    EXPECT_TRUE(v.Dir1.Visible());
    EXPECT_TRUE(boxes().shown().empty());

    // The start folder counts as entered with the code: walking down from it asks nothing.
    const QString inner = vault + QStringLiteral("/inner");
    QDir().mkpath(inner);
    QDir::setCurrent(vault);
    auto& started = makeView();
    EXPECT_EQ(started.File1.Path(), vault);
    EXPECT_TRUE(started.Dir1.Visible());
    started.Dir1.activate(static_cast<int>(started.Dir1.entries().indexOf(inner)));
    EXPECT_EQ(started.File1.Path(), inner);
    EXPECT_TRUE(boxes().shown().empty());
}

// A folder inside the protected folder asks for the code whenever it is reached other than by
// walking down the folder list from where the code was given: by a path, through a link, by a
// drive change.
TEST_F(ProtectedFolder, AFolderInsideAsksUnlessWalkedDownToAfterTheCode)
{
    const QString inner = vault + QStringLiteral("/inner");
    const QString deep = inner + QStringLiteral("/deep");
    QDir().mkpath(deep);
    writePicture(inner, QStringLiteral("inner.bmp"), 6, 6);
    const QString link = QDir(folder()).filePath(QStringLiteral("to inner"));
    ASSERT_TRUE(QFile::link(inner, link));
    const QString linkedDeep = QDir(folder()).filePath(QStringLiteral("to deep"));
    ASSERT_TRUE(QFile::link(deep, linkedDeep));
    tk::setDriveTable({ { QStringLiteral("Here"), folder() }, { QStringLiteral("Safe"), vault } });
    auto activate = [](viewer::SlideView& v, const QString& to) {
        const auto row = v.Dir1.entries().indexOf(to);
        ASSERT_GE(row, 0) << to.toStdString();
        v.Dir1.activate(static_cast<int>(row));
    };
    struct Way
    {
        const char* what;
        QString reached; // the folder list's path once there
        std::function<void(viewer::SlideView&)> enter;
    };
    const Way ways[] = {
        { "a path inside", inner, [&](viewer::SlideView& v) { v.Dir1.setPath(inner); } },
        { "a link to a folder inside, through the list", link,
            [&](viewer::SlideView& v) { activate(v, link); } },
        { "a link to a folder deeper inside", linkedDeep,
            [&](viewer::SlideView& v) { activate(v, linkedDeep); } },
        { "a drive change back to a folder inside", inner,
            [&](viewer::SlideView& v) {
                tk::rememberFolder(inner);
                v.Drive1.pick(1);
            } },
    };
    for (const bool right : { true, false }) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.what) + (right ? ", right code" : ", wrong code"));
            tk::resetProgramEnded();
            auto& v = viewing();
            v.Drive1.pick(0);
            boxes().answerInput(QLatin1String(right ? "0042" : "0041"));
            way.enter(v);
            expectAsked();
            EXPECT_EQ(tk::programEnded(), !right);
            EXPECT_EQ(v.File1.Path(), right ? way.reached : folder());
            EXPECT_EQ(v.cmdNext.Visible(), right);
        }
    }

    // Walking down from the protected folder, and back up short of it, asks nothing more.
    tk::resetProgramEnded();
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("0042"));
    ASSERT_TRUE(v.Dir1.setPath(vault));
    expectAsked();
    v.cmdChDir.press();
    for (const QString& to : { inner, deep, inner }) {
        activate(v, to);
        EXPECT_EQ(v.File1.Path(), to);
        EXPECT_TRUE(v.Dir1.Visible());
    }
    v.File1.setSelected(0);
    v.cmdType.press(); // closing the type panel here asks nothing either
    v.cmdType.press();
    EXPECT_EQ(v.File1.Path(), inner);
    EXPECT_TRUE(boxes().shown().empty());
    // The protected folder itself asks every time; a drive change away and back asks again.
    v.cmdChDir.press();
    boxes().answerInput(QStringLiteral("0042"));
    activate(v, vault);
    expectAsked();
    v.cmdChDir.press();
    activate(v, inner);
    EXPECT_TRUE(boxes().shown().empty());
    v.Drive1.pick(1); // the drive's folder is this one: nothing is entered
    EXPECT_EQ(v.File1.Path(), inner);
    EXPECT_TRUE(boxes().shown().empty());
    v.Drive1.pick(0);
    EXPECT_EQ(v.File1.Path(), folder());
    boxes().answerInput(QStringLiteral("0042"));
    v.Drive1.pick(1);
    expectAsked();
    EXPECT_EQ(v.File1.Path(), inner);
}

// The folder is known by what its name leads to at the moment of each check: a folder made
// anew under the protected name asks through a link, and the old one, moved away, no longer
// does.
TEST_F(ProtectedFolder, AFolderMadeAnewIsKnownByWhatItIsNow)
{
    const QString link = QDir(folder()).filePath(QStringLiteral("shortcut"));
    ASSERT_TRUE(QFile::link(vault, link));
    const QString old = QDir(folder()).filePath(QStringLiteral("Old"));
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("0042"));
    ASSERT_TRUE(v.Dir1.setPath(link));
    expectAsked();
    ASSERT_TRUE(v.Dir1.setPath(folder()));

    // Moved away first, so that the new folder cannot reuse the old one's inode.
    ASSERT_TRUE(QDir().rename(vault, old));
    ASSERT_TRUE(QDir().mkpath(vault + QStringLiteral("/inner")));
    ASSERT_TRUE(v.Dir1.setPath(old));
    EXPECT_EQ(v.File1.Path(), old);
    EXPECT_TRUE(boxes().shown().empty());
    for (const QString& entered : { link, link + QStringLiteral("/inner") }) {
        SCOPED_TRACE(entered.toStdString());
        ASSERT_TRUE(v.Dir1.setPath(folder()));
        boxes().answerInput(QStringLiteral("0042"));
        ASSERT_TRUE(v.Dir1.setPath(entered));
        expectAsked();
        EXPECT_EQ(v.File1.Path(), entered);
    }
}

// The protected folder under another name is still the protected folder: the same folder on
// disk (device and inode) asks for the code, whatever path names it on either side.
TEST_F(ProtectedFolder, TheFolderUnderAnotherNameAsksToo)
{
    const QString link = QDir(folder()).filePath(QStringLiteral("shortcut"));
    ASSERT_TRUE(QFile::link(vault, link));
    QTemporaryDir elsewhere;
    const QString alias = elsewhere.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(folder(), alias));
    struct Case
    {
        const char* what;
        QString setting; // the protected folder as the settings file holds it
        QString entered; // the path the folder list is given
    };
    const Case cases[] = {
        { "a link to the folder", vault, link },
        { "a path through a linked parent folder", vault, alias + QStringLiteral("/Vault") },
        { "a setting with a trailing slash", vault + QLatin1Char('/'), vault },
        { "a setting with ..", vault + QStringLiteral("/../Vault"), vault },
        { "a setting made through a link", link, vault },
        { "a setting through a linked parent", alias + QStringLiteral("/Vault/."), link },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::resetProgramEnded();
        ASSERT_EQ(tk::Settings::setProtectedFolder(c.setting), tk::Settings::Written::Done);
        auto& v = viewing();
        boxes().answerInput(QStringLiteral("0042"));
        ASSERT_TRUE(v.Dir1.setPath(c.entered));
        expectAsked();
        EXPECT_EQ(v.File1.Path(), v.Dir1.Path());
        EXPECT_FALSE(v.Dir1.Visible());
        EXPECT_TRUE(v.cmdNext.Visible());

        ASSERT_TRUE(v.Dir1.setPath(folder())); // the start folder is not the vault
        EXPECT_TRUE(boxes().shown().empty());
        boxes().answerInput(QStringLiteral("0041"));
        v.Dir1.setPath(c.entered);
        expectAsked();
        EXPECT_TRUE(tk::programEnded());
        EXPECT_EQ(v.File1.Path(), folder());
    }
}

// A bind mount of the folder is the folder. The mount is made in a mount namespace of the
// test's own (which takes root), so nothing outside the test sees it.
TEST_F(ProtectedFolder, ABindMountOfTheFolderAsksToo)
{
    struct HomeNamespace
    {
        int fd = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        bool left = false;
        ~HomeNamespace()
        {
            if (left)
                setns(fd, CLONE_NEWNS);
            if (fd >= 0)
                close(fd);
        }
    } home;
    home.left = home.fd >= 0 && unshare(CLONE_NEWNS) == 0;
    if (!home.left)
        GTEST_SKIP() << "no mount namespace of the test's own (it takes root)";
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    const QString mirror = QDir(folder()).filePath(QStringLiteral("Mirror"));
    ASSERT_TRUE(QDir().mkpath(mirror));
    ASSERT_EQ(mount(QFile::encodeName(vault).constData(), QFile::encodeName(mirror).constData(),
                  nullptr, MS_BIND, nullptr),
        0);
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("0042"));
    ASSERT_TRUE(v.Dir1.setPath(mirror));
    expectAsked();
    EXPECT_EQ(v.File1.Path(), mirror);
    EXPECT_FALSE(v.Dir1.Visible());
    EXPECT_EQ(umount2(QFile::encodeName(mirror).constData(), MNT_DETACH), 0);
}

// Nothing of the protected folder reaches the screen before the right code: a running slide
// show does not tick under the boxes, the file list keeps the old folder's names, the folder
// list (with the vault's subfolders) is out of sight. A right code lets the show go on inside;
// a wrong one ends the program with nothing of the vault shown.
TEST_F(ProtectedFolder, NothingOfTheFolderShowsBeforeTheRightCode)
{
    QDir(vault).mkdir(QStringLiteral("Hidden Subfolder"));
    writePicture(folder(), QStringLiteral("secret.bmp"), 7, 7); // same name outside
    struct Case
    {
        const char* what;
        bool thumbnails;
        bool noTypeChosen; // the type message comes first
        const char* code;
    };
    const Case cases[] = {
        { "full size, right code", false, false, "0042" },
        { "full size, wrong code", false, false, "1111" },
        { "type message first, right code", false, true, "42" },
        { "type message first, wrong code", false, true, "" },
        { "thumbnails, right code", true, false, "0042" },
        { "thumbnails, wrong code", true, false, "4.3e1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::resetProgramEnded();
        auto& v = makeView();
        v.cmdChDir.press();
        boxes().answerInput(QStringLiteral("5"));
        v.cmdShow.press();
        ASSERT_TRUE(v.Timer1.Enabled());
        if (c.thumbnails)
            v.cmdThumbs.press();
        if (c.noTypeChosen) {
            v.chkAll.setValue(0);
            boxes().answerMessage(tk::Answer::Ok);
        }
        boxes().clearShown();
        int boxesUp = 0;
        boxes().whileShown([&](const ShownBox&) {
            ++boxesUp;
            EXPECT_FALSE(v.Timer1.tick()) << "a tick ran under the box";
            EXPECT_EQ(v.File1.Path(), folder());
            EXPECT_FALSE(v.Dir1.Visible());
            EXPECT_NE(v.Label1.Caption(), QStringLiteral("Showing: secret.bmp"));
        });
        const bool right = QLatin1String(c.code) != QLatin1String("1111")
            && QLatin1String(c.code) != QLatin1String("")
            && QLatin1String(c.code) != QLatin1String("4.3e1");
        boxes().answerInput(QLatin1String(c.code));
        v.Dir1.setPath(vault);
        boxes().whileShown({});
        EXPECT_EQ(boxesUp, c.noTypeChosen ? 2 : 1);
        EXPECT_EQ(tk::programEnded(), !right);
        if (!right) {
            EXPECT_EQ(v.File1.Path(), folder());
            EXPECT_FALSE(v.Timer1.tick());
            continue;
        }
        EXPECT_EQ(v.File1.Path(), vault);
        EXPECT_TRUE(v.Timer1.Enabled());
        EXPECT_TRUE(v.Timer1.tick());
        if (!c.thumbnails)
            EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: secret.bmp"));
        else
            EXPECT_EQ(v.TL1.Caption(), QStringLiteral("secret.bmp"));
    }
}

// Starting inside the protected folder asks for the code before the window is made, so
// nothing of the folder is listed without it.
TEST_F(ProtectedFolder, AStartInsideTheFolderAsksFirst)
{
    const QString link = QDir(folder()).filePath(QStringLiteral("shortcut"));
    ASSERT_TRUE(QFile::link(vault, link));
    ASSERT_EQ(viewer::startFolderAdmission(),
        viewer::StartAdmission::Admitted); // the start folder is open
    EXPECT_TRUE(boxes().shown().empty());
    const QString inner = vault + QStringLiteral("/inner");
    ASSERT_TRUE(QDir().mkpath(inner));
    const QString linkInside = QDir(folder()).filePath(QStringLiteral("inside"));
    ASSERT_TRUE(QFile::link(inner, linkInside));
    for (const QString& start : { vault, link, inner, linkInside }) {
        SCOPED_TRACE(start.toStdString());
        ASSERT_TRUE(QDir::setCurrent(start));
        boxes().answerInput(QStringLiteral("0042"));
        EXPECT_EQ(viewer::startFolderAdmission(), viewer::StartAdmission::Admitted);
        expectAsked();
        boxes().answerInput(QStringLiteral("0043"));
        EXPECT_EQ(viewer::startFolderAdmission(), viewer::StartAdmission::WrongCode);
        expectAsked();
    }
}

// A settings file that exists but cannot be read might name any folder. The viewer does not
// start, and says why; one that turns unreadable while the viewer runs makes every folder
// ask, and no code can be checked, so the program ends having shown nothing of it.
TEST_F(ProtectedFolder, AnUnreadableSettingsFileProtectsEverything)
{
    const QString other = QDir(folder()).filePath(QStringLiteral("Other"));
    QDir().mkpath(other);
    writePicture(other, QStringLiteral("other.bmp"), 6, 6);
    const std::pair<const char*, std::function<void(const QString&)>> unreadable[] = {
        { "a pipe", [](const QString& f) { mkfifo(QFile::encodeName(f).constData(), 0600); } },
        { "a folder", [](const QString& f) { QDir().mkpath(f); } },
        { "a link to nothing",
            [](const QString& f) { QFile::link(f + QStringLiteral(".gone"), f); } },
        { "over a megabyte",
            [](const QString& f) {
                QFile file(f);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("[General]\n; " + QByteArray(1 << 20, 'x') + "\n");
            } },
    };
    const QString file = settings.userFile();
    const QString saved = file + QStringLiteral(".saved");
    ASSERT_TRUE(QFile::rename(file, saved));
    for (const auto& [what, make] : unreadable) {
        SCOPED_TRACE(what);
        tk::resetProgramEnded();
        ASSERT_TRUE(QFile::copy(saved, file));
        auto& v = viewing();
        ASSERT_TRUE(QFile::remove(file));
        make(file);

        boxes().answerMessage(tk::Answer::Ok);
        EXPECT_EQ(viewer::startFolderAdmission(), viewer::StartAdmission::SettingsUnreadable);
        ASSERT_EQ(boxes().shown().size(), 1u);
        EXPECT_EQ(boxes().shown()[0].kind, ShownBox::Message);
        EXPECT_TRUE(boxes().shown()[0].prompt.contains(file))
            << boxes().shown()[0].prompt.toStdString();
        boxes().clearShown();

        boxes().answerInput(QStringLiteral("0042"));
        v.Dir1.setPath(other);
        expectAsked();
        EXPECT_TRUE(tk::programEnded());
        EXPECT_EQ(v.File1.Path(), folder());
        QFile::remove(file);
        QDir().rmdir(file);
    }
}

// The settings are read again when the file changes, and only then.
TEST_F(ProtectedFolder, AChangedSettingTakesEffectAtTheNextFolderChange)
{
    auto& v = viewing();
    const QString other = QDir(folder()).filePath(QStringLiteral("Other"));
    QDir().mkpath(other);
    ASSERT_TRUE(v.Dir1.setPath(other));
    ASSERT_TRUE(v.Dir1.setPath(folder()));
    EXPECT_TRUE(boxes().shown().empty());
    ASSERT_EQ(tk::Settings::setProtectedFolder(other), tk::Settings::Written::Done);
    ASSERT_TRUE(v.Dir1.setPath(vault)); // no longer protected
    EXPECT_TRUE(boxes().shown().empty());
    boxes().answerInput(QStringLiteral("0042"));
    ASSERT_TRUE(v.Dir1.setPath(other));
    expectAsked();
}

} // namespace
