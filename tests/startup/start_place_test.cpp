/*
 * Takes paths through the program's start sequence and checks which folder becomes current, what
 * the viewer shows and which boxes came up. startWith works out the place, enters its folder and,
 * once admitted, shows a viewer and finishes the start; a null result means the start was refused.
 * The fixtures share the process's current folder and the answers queued in boxes(), so tests that
 * start repeatedly reset these where the next round depends on them. Derived fixtures add a
 * protected folder or names that are not UTF-8.
 */
#include "startup/start_place.h"
#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::colourIn;
using testing_support::ScratchSettings;
using testing_support::ShownBox;
using testing_support::ViewerTest;
using testing_support::writePicture;
using testing_support::writePictureAt;

namespace {

// The program is started in a folder "start" with one picture; the paths it is given lie in
// a folder "pictures" beside it, whose second picture is 900 x 600 pixels.
class StartArguments : public ViewerTest
{
protected:
    StartArguments()
        : start(QDir(folder()).filePath(QStringLiteral("start")))
        , pictures(QDir(folder()).filePath(QStringLiteral("pictures")))
    {
        QDir().mkpath(start);
        QDir().mkpath(pictures);
        // One picture here against three in the other folder lets a list count of 3 tell which one
        // was opened.
        writePicture(start, QStringLiteral("here.bmp"), 10, 10);
        writePicture(pictures, QStringLiteral("a.bmp"), 30, 20);
        writePicture(pictures, QStringLiteral("b.bmp"), 900, 600);
        writePicture(pictures, QStringLiteral("c.bmp"), 40, 40);
        // Relative arguments start from here, and this is the folder expected when a path cannot
        // be opened.
        QDir::setCurrent(start);
    }

    // Starts as the program does: the folder first, then the viewer, shown, then the rest.
    viewer::SlideView* startWith(const QStringList& paths)
    {
        // Worked out once, before the current folder moves; finishStart gets this same place, so
        // relative paths are not read again from the new folder.
        const startup::StartPlace place = startup::startPlace(paths);
        // Admission comes before any view is made, so a refused start has nothing to show.
        if (startup::enterStartFolder(place) != viewer::StartAdmission::Admitted)
            return nullptr;
        auto& v = makeView();
        v.Show();
        tk::dispatch([&] { startup::finishStart(v, place); });
        return &v;
    }

    void expectShowing(viewer::SlideView& v, const QString& folderPath, const QString& name)
    {
        // The file list and the folder list must agree. Paths are compared as text, so a trailing
        // slash or an unresolved ".." would fail.
        EXPECT_EQ(v.File1.Path(), folderPath);
        EXPECT_EQ(v.Dir1.Path(), folderPath);
        EXPECT_EQ(v.File1.FileName(), name);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + name);
        EXPECT_FALSE(v.Frame1.Visible());
        EXPECT_FALSE(v.Frame2.Visible());
        EXPECT_FALSE(v.Dir1.Visible());
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.Picture2.Top(), 20);
    }

    // As started with no argument: both panels open, nothing selected.
    void expectAsStartedThere(viewer::SlideView& v, const QString& folderPath)
    {
        EXPECT_EQ(v.File1.Path(), folderPath);
        EXPECT_EQ(v.Dir1.Path(), folderPath);
        // An index of -1 means that no entry is selected.
        EXPECT_EQ(v.File1.ListIndex(), -1);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
        EXPECT_TRUE(v.Frame1.Visible());
        EXPECT_TRUE(v.Frame2.Visible());
        EXPECT_TRUE(v.Dir1.Visible());
    }

    const QString start;
    const QString pictures;
};

TEST_F(StartArguments, AFileIsShownFromItsFolderAsAClickOnItShowsIt)
{
    const QString relative = QStringLiteral("../pictures/b.bmp");
    for (const QStringList& paths :
        { QStringList { pictures + QStringLiteral("/b.bmp") }, QStringList { relative },
            // A file manager hands over every chosen file: the first decides.
            QStringList { pictures + QStringLiteral("/b.bmp"), pictures + QStringLiteral("/c.bmp"),
                start + QStringLiteral("/here.bmp") } }) {
        SCOPED_TRACE(paths.join(QLatin1Char(' ')).toStdString());
        // An admitted start moves the current folder to the one it opens, so each round has to go
        // back first.
        QDir::setCurrent(start);
        auto* v = startWith(paths);
        ASSERT_NE(v, nullptr);
        expectShowing(*v, pictures, QStringLiteral("b.bmp"));
        EXPECT_EQ(v->Picture2.Width(), 900);
        // The range is the picture's width less 753, here 147.
        EXPECT_EQ(v->HScroll1.Max(), 900 - 753);
        EXPECT_TRUE(v->HScroll1.Visible());
        EXPECT_TRUE(v->VScroll1.Visible());
        // Counted from 0, a.bmp, b.bmp and c.bmp are entries 0, 1 and 2; b.bmp was chosen, so 2
        // comes next.
        EXPECT_EQ(v->Num, 2); // the entry after the clicked one
        EXPECT_TRUE(boxes().shown().empty());
    }
}

TEST_F(StartArguments, AFolderIsAsIfTheProgramWasStartedThere)
{
    // The slash at the end must not survive: the paths expected below are without it.
    auto* v = startWith({ pictures + QStringLiteral("/") });
    ASSERT_NE(v, nullptr);
    expectAsStartedThere(*v, pictures);
    EXPECT_EQ(v->File1.ListCount(), 3);
    EXPECT_TRUE(boxes().shown().empty());
}

TEST_F(StartArguments, APathThatCannotBeOpenedIsNamedAndTheStartFolderOpens)
{
    const QString noAccess = QDir(folder()).filePath(QStringLiteral("closed"));
    QDir().mkpath(noAccess);
    writePicture(noAccess, QStringLiteral("x.bmp"), 5, 5);
    // Write permission alone lets an ordinary user neither list the folder nor reach x.bmp in it,
    // so the picture has to be written before this.
    QFile::setPermissions(noAccess, QFileDevice::WriteOwner);
    const bool isRoot = geteuid() == 0; // root reads every folder
    struct Case
    {
        QString path;
        const char* why;
    };
    // The first two do not exist, one absolute and one relative; /dev/null exists but is no
    // picture, so it must get a different reason.
    std::vector<Case> cases { { QStringLiteral("/no/such/place.jpg"), "there is no such file" },
        { QStringLiteral("missing"), "there is no such file" },
        { QStringLiteral("/dev/null"), "it is not a picture file" } };
    if (!isRoot)
        cases.push_back({ noAccess + QStringLiteral("/x.bmp"), "it cannot be read" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QDir::setCurrent(start);
        // The answer is queued before the start because the box opens, and is answered, inside
        // startWith.
        boxes().answerMessage(tk::Answer::Ok);
        auto* v = startWith({ c.path });
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(boxes().shown().size(), 1u);
        const ShownBox& box = boxes().shown()[0];
        EXPECT_EQ(box.kind, ShownBox::Message);
        // The path must stand between the quotes as it was given: "missing" may not turn into its
        // absolute form.
        EXPECT_TRUE(box.prompt.contains(QLatin1Char('"') + c.path + QLatin1Char('"')))
            << box.prompt.toStdString();
        EXPECT_TRUE(box.prompt.contains(QLatin1String(c.why))) << box.prompt.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Lumivue Viewer by Brannock LTD"));
        expectAsStartedThere(*v, start);
        // Shown boxes add up, and the next round again expects exactly one.
        boxes().clearShown();
    }
    // Gives the owner access again, so that the folder can be emptied and removed afterwards.
    QFile::setPermissions(
        noAccess, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(StartArguments, AFileTheListDoesNotShowOpensItsFolderWithAWord)
{
    // The copy holds a real bitmap, so its name, not its content, keeps it out of the list. Unlike
    // a path that cannot be opened, it still leads to its own folder.
    QFile::copy(pictures + QStringLiteral("/a.bmp"), pictures + QStringLiteral("/notes.txt"));
    boxes().answerMessage(tk::Answer::Ok);
    auto* v = startWith({ pictures + QStringLiteral("/notes.txt") });
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().shown()[0].prompt.contains(QStringLiteral("notes.txt")));
    expectAsStartedThere(*v, pictures);
}

class ProtectedStart : public StartArguments
{
protected:
    ProtectedStart()
    {
        // The member settings is built before this body runs, so it is in place when both values
        // are written. The code is text, which keeps the leading zeros of "0042".
        EXPECT_EQ(tk::Settings::setProtectedFolder(pictures), tk::Settings::Written::Done);
        EXPECT_EQ(tk::Settings::setAccessCode(QStringLiteral("0042")), tk::Settings::Written::Done);
    }
    void expectAskedFirst()
    {
        // A failed ASSERT leaves only this helper, not the calling test; here it keeps the index
        // below from reaching into an empty list.
        ASSERT_FALSE(boxes().shown().empty());
        const ShownBox& box = boxes().shown()[0];
        EXPECT_EQ(box.kind, ShownBox::MaskedInput);
        EXPECT_EQ(box.prompt, QStringLiteral("Enter Password"));
        EXPECT_EQ(box.title, QStringLiteral("Access Password"));
    }
    ScratchSettings settings;
};

TEST_F(ProtectedStart, AFileInTheProtectedFolderShowsOnlyAfterTheRightCode)
{
    boxes().answerInput(QStringLiteral("0042"));
    auto* v = startWith({ pictures + QStringLiteral("/b.bmp") });
    ASSERT_NE(v, nullptr);
    expectAskedFirst();
    // One box in all: showing the picture after admission must not ask for the code again.
    EXPECT_EQ(boxes().shown().size(), 1u);
    expectShowing(*v, pictures, QStringLiteral("b.bmp"));
}

TEST_F(ProtectedStart, AWrongCodeEndsTheProgramBeforeAnythingOfTheFolderIsRead)
{
    const QString inner = pictures + QStringLiteral("/inner");
    QDir().mkpath(inner);
    // A file in the folder, the folder itself and a folder inside it must all be refused, so
    // protection reaches downwards too.
    for (const QString& path : { pictures + QStringLiteral("/b.bmp"), pictures, inner }) {
        SCOPED_TRACE(path.toStdString());
        QDir::setCurrent(start);
        boxes().answerInput(QStringLiteral("0043"));
        EXPECT_EQ(startWith({ path }), nullptr);
        expectAskedFirst();
        // A refused start leaves the current folder where it was.
        EXPECT_EQ(QDir::currentPath(), start);
        boxes().clearShown();
    }
}

TEST_F(ProtectedStart, ALinkToTheProtectedFolderIsProtectedToo)
{
    // The link's path has nothing of the protected path in its last part, so comparing the two as
    // text would not find the match; the link has to be followed.
    const QString link = QDir(folder()).filePath(QStringLiteral("shortcut"));
    ASSERT_TRUE(QFile::link(pictures, link));
    boxes().answerInput(QStringLiteral("1111"));
    EXPECT_EQ(startWith({ link + QStringLiteral("/a.bmp") }), nullptr);
    expectAskedFirst();
}

// Paths on the command line are bytes: a name that is not UTF-8 names exactly its own file,
// among names that a lossy reading would take for it. The folder "caf\xe9" (Latin-1) holds
// three pictures; its neighbour is the folder of the replacement character, which is what
// such a reading gives for "\xe9".
class StartByBytes : public StartArguments
{
protected:
    struct Entry
    {
        QByteArray name;
        QColor colour;
    };

    StartByBytes()
        : latin1(QFile::encodeName(folder()) + "/caf\xe9")
        , replaced(QFile::encodeName(folder()) + "/caf\xef\xbf\xbd")
    {
        // The folders are made with the system call, which takes the bytes as they are, where QDir
        // would take text.
        for (const QByteArray& f : { latin1, replaced })
            EXPECT_EQ(mkdir(f.constData(), 0755), 0);
        for (const Entry& e : entries)
            writePictureAt(latin1 + '/' + e.name, e.colour);
        writePictureAt(replaced + "/x\xef\xbf\xbd.bmp", QColor(9, 9, 9));
    }
    // The temporary folder's own clean-up reads names as text and would miss these.
    ~StartByBytes() override
    {
        // Files go before folders, since rmdir removes only empty ones. This runs before the base
        // class destructors, so the names are gone by the time the temporary folder is cleaned up.
        for (const Entry& e : entries)
            unlink((latin1 + '/' + e.name).constData());
        unlink((replaced + "/x\xef\xbf\xbd.bmp").constData());
        rmdir(latin1.constData());
        rmdir(replaced.constData());
    }

    // The operands as the program reads them from its command line.
    static QStringList operandsOf(const QByteArray& path)
    {
        // Going through the real parser gives the bytes the same conversion to text as in the
        // program.
        const char* const argv[] = { "lumivue", path.constData() };
        return tk::parseCommandLine(2, argv).operands;
    }

    const Entry entries[3] = {
        { "x\xff.bmp", QColor(250, 0, 0) },
        { "x\xfe.bmp", QColor(0, 250, 0) },
        { "x\xef\xbf\xbd.bmp", QColor(0, 0, 250) },
    };
    const QByteArray latin1;
    const QByteArray replaced;
};

TEST_F(StartByBytes, AFileStartsInItsFolderAndShowsExactlyItself)
{
    for (const Entry& e : entries) {
        for (const bool relative : { false, true }) {
            SCOPED_TRACE((e.name + (relative ? " from its folder" : "")).toStdString());
            // The relative round starts inside the folder and passes the bare name; the other
            // starts elsewhere with the full path.
            const QByteArray from = relative ? latin1 : QFile::encodeName(start);
            ASSERT_EQ(chdir(from.constData()), 0);
            auto* v = startWith(operandsOf(relative ? e.name : latin1 + '/' + e.name));
            ASSERT_NE(v, nullptr);
            // Turned back into bytes, the current folder must be exactly the one made, with 0xe9
            // intact and not replaced.
            EXPECT_EQ(tk::fileNameBytes(tk::currentFolder()), latin1);
            expectShowing(*v, tk::fileNameText(latin1), tk::fileNameText(e.name));
            EXPECT_EQ(colourIn(v->Picture2.picture()), e.colour);
            EXPECT_EQ(v->File1.ListCount(), 3);
            EXPECT_TRUE(boxes().shown().empty());
        }
    }
    ASSERT_EQ(chdir(QFile::encodeName(start).constData()), 0);
    auto* v = startWith(operandsOf(latin1 + '/'));
    ASSERT_NE(v, nullptr);
    expectAsStartedThere(*v, tk::fileNameText(latin1));
}

TEST_F(StartByBytes, AMissingNameIsToldAsBestItCanBeShown)
{
    boxes().answerMessage(tk::Answer::Ok);
    auto* v = startWith(operandsOf(latin1 + "/y\xff.bmp"));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().shown()[0].prompt.contains(QStringLiteral("caf\u00e9/y\u00ff.bmp\"")))
        << boxes().shown()[0].prompt.toStdString();
    expectAsStartedThere(*v, start);
}

TEST_F(StartByBytes, AProtectedFolderNamedInBytesAsksForTheCode)
{
    // Must come before the settings are written below, as this fixture has no scratch settings of
    // its own.
    ScratchSettings settings;
    // The setting is given as text, so that text has to keep the bytes apart for the right folder
    // to be protected.
    ASSERT_EQ(
        tk::Settings::setProtectedFolder(tk::fileNameText(latin1)), tk::Settings::Written::Done);
    ASSERT_EQ(tk::Settings::setAccessCode(QStringLiteral("0042")), tk::Settings::Written::Done);
    const QByteArray file = latin1 + '/' + entries[0].name;
    boxes().answerInput(QStringLiteral("0042"));
    auto* v = startWith(operandsOf(file));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].kind, ShownBox::MaskedInput);
    expectShowing(*v, tk::fileNameText(latin1), tk::fileNameText(entries[0].name));
    EXPECT_EQ(colourIn(v->Picture2.picture()), entries[0].colour);
    boxes().clearShown();

    // The admitted start moved into the protected folder. Going back lets the check below show
    // that a refused start does not move.
    ASSERT_EQ(chdir(QFile::encodeName(start).constData()), 0);
    boxes().answerInput(QStringLiteral("0043"));
    EXPECT_EQ(startWith(operandsOf(file)), nullptr);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].kind, ShownBox::MaskedInput);
    EXPECT_EQ(tk::currentFolder(), start);
    boxes().clearShown();

    // The folder a lossy reading would take for it is not protected.
    v = startWith(operandsOf(replaced + "/x\xef\xbf\xbd.bmp"));
    ASSERT_NE(v, nullptr);
    // No answer is queued for this start, and no box may open. A protected path stored lossily
    // would match this neighbour and ask for the code.
    EXPECT_TRUE(boxes().shown().empty());
    expectShowing(*v, tk::fileNameText(replaced), QStringLiteral("x\ufffd.bmp"));
}

} // namespace
