#include "startup/start_place.h"
#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using testing_support::ScratchSettings;
using testing_support::ShownBox;
using testing_support::ViewerTest;
using testing_support::writePicture;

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
        writePicture(start, QStringLiteral("here.bmp"), 10, 10);
        writePicture(pictures, QStringLiteral("a.bmp"), 30, 20);
        writePicture(pictures, QStringLiteral("b.bmp"), 900, 600);
        writePicture(pictures, QStringLiteral("c.bmp"), 40, 40);
        QDir::setCurrent(start);
    }

    // Starts as the program does: the folder first, then the viewer, shown, then the rest.
    viewer::SlideView* startWith(const QStringList& paths)
    {
        const startup::StartPlace place = startup::startPlace(paths);
        if (startup::enterStartFolder(place) != viewer::StartAdmission::Admitted)
            return nullptr;
        auto& v = makeView();
        v.Show();
        tk::dispatch([&] { startup::finishStart(v, place); });
        return &v;
    }

    void expectShowing(viewer::SlideView& v, const QString& folderPath, const QString& name)
    {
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
        QDir::setCurrent(start);
        auto* v = startWith(paths);
        ASSERT_NE(v, nullptr);
        expectShowing(*v, pictures, QStringLiteral("b.bmp"));
        EXPECT_EQ(v->Picture2.Width(), 900);
        EXPECT_EQ(v->HScroll1.Max(), 900 - 753);
        EXPECT_TRUE(v->HScroll1.Visible());
        EXPECT_TRUE(v->VScroll1.Visible());
        EXPECT_EQ(v->Num, 2); // the entry after the clicked one
        EXPECT_TRUE(boxes().shown().empty());
    }
}

TEST_F(StartArguments, AFolderIsAsIfTheProgramWasStartedThere)
{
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
    QFile::setPermissions(noAccess, QFileDevice::WriteOwner);
    const bool isRoot = geteuid() == 0; // root reads every folder
    struct Case
    {
        QString path;
        const char* why;
    };
    std::vector<Case> cases { { QStringLiteral("/no/such/place.jpg"), "there is no such file" },
        { QStringLiteral("missing"), "there is no such file" },
        { QStringLiteral("/dev/null"), "it is not a picture file" } };
    if (!isRoot)
        cases.push_back({ noAccess + QStringLiteral("/x.bmp"), "it cannot be read" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QDir::setCurrent(start);
        boxes().answerMessage(tk::Answer::Ok);
        auto* v = startWith({ c.path });
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(boxes().shown().size(), 1u);
        const ShownBox& box = boxes().shown()[0];
        EXPECT_EQ(box.kind, ShownBox::Message);
        EXPECT_TRUE(box.prompt.contains(QLatin1Char('"') + c.path + QLatin1Char('"')))
            << box.prompt.toStdString();
        EXPECT_TRUE(box.prompt.contains(QLatin1String(c.why))) << box.prompt.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Lumivue Viewer by Brannock LTD"));
        expectAsStartedThere(*v, start);
        boxes().clearShown();
    }
    QFile::setPermissions(
        noAccess, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(StartArguments, AFileTheListDoesNotShowOpensItsFolderWithAWord)
{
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
        EXPECT_EQ(tk::Settings::setProtectedFolder(pictures), tk::Settings::Written::Done);
        EXPECT_EQ(tk::Settings::setAccessCode(QStringLiteral("0042")), tk::Settings::Written::Done);
    }
    void expectAskedFirst()
    {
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
    EXPECT_EQ(boxes().shown().size(), 1u);
    expectShowing(*v, pictures, QStringLiteral("b.bmp"));
}

TEST_F(ProtectedStart, AWrongCodeEndsTheProgramBeforeAnythingOfTheFolderIsRead)
{
    const QString inner = pictures + QStringLiteral("/inner");
    QDir().mkpath(inner);
    for (const QString& path : { pictures + QStringLiteral("/b.bmp"), pictures, inner }) {
        SCOPED_TRACE(path.toStdString());
        QDir::setCurrent(start);
        boxes().answerInput(QStringLiteral("0043"));
        EXPECT_EQ(startWith({ path }), nullptr);
        expectAskedFirst();
        EXPECT_EQ(QDir::currentPath(), start);
        boxes().clearShown();
    }
}

TEST_F(ProtectedStart, ALinkToTheProtectedFolderIsProtectedToo)
{
    const QString link = QDir(folder()).filePath(QStringLiteral("shortcut"));
    ASSERT_TRUE(QFile::link(pictures, link));
    boxes().answerInput(QStringLiteral("1111"));
    EXPECT_EQ(startWith({ link + QStringLiteral("/a.bmp") }), nullptr);
    expectAskedFirst();
}

} // namespace
