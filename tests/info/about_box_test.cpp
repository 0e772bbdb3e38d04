/*
 * Opens the about box through the viewer's menu entry and checks its texts, layout, painted rule
 * and closing. The fixture keeps one box for the whole test and shows it on each command, so a
 * caption changed by the test tells whether the box was loaded afresh or only brought forward. The
 * settings come from a scratch folder, where a test can set the support address before it opens
 * the box.
 */
#include "info/about_box.h"
#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/app.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/settings.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <QWidget>

namespace {

/// The viewer with its About command showing one about box, as the program wires it.
class AboutBox : public testing_support::ViewerTest
{
protected:
    AboutBox()
    {
        makeView().aboutCommand = [this] { about.Show(); };
        view().Show();
    }

    int aboutWindowsShown() const
    {
        int shown = 0;
        // Each visible window whose title begins with "About " adds one, so a second box would be
        // counted even if it were not the fixture's own.
        for (const QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() && w->windowTitle().startsWith(QStringLiteral("About "));
        return shown;
    }

    testing_support::ScratchSettings settings;
    info::frmAbout about;
};

TEST_F(AboutBox, LoadWritesCaptionVersionTitleDescriptionAndNotice)
{
    // Set before the box opens, because the description takes the address in while loading.
    ASSERT_EQ(tk::Settings::setSupportEmail(QStringLiteral("help@example.org")),
        tk::Settings::Written::Done);
    view().AboutLumivue.trigger();
    ASSERT_TRUE(about.isShown());
    EXPECT_EQ(about.Caption(), QStringLiteral("About Lumivue Viewer by Brannock LTD"));
    EXPECT_EQ(about.lblVersion.Caption(), QStringLiteral("Version 2.0.101"));
    EXPECT_EQ(about.lblTitle.Caption(), QStringLiteral("Lumivue Viewer by Brannock LTD"));
    EXPECT_EQ(about.lblDescription.Caption(),
        QStringLiteral("Lumivue is a great way to view your graphics files in Windows 95/98 or "
                       "Windows NT! If you have problems or suggestions, please email Brannock "
                       "LTD at: \r\r     help@example.org"));
    EXPECT_TRUE(about.lblDisclaimer.Caption().startsWith(QStringLiteral("Warning: ")));
    // The wording of the notice is left open; its first word and a length above 40 characters are
    // all that is fixed.
    EXPECT_GT(about.lblDisclaimer.Caption().size(), 40);
    EXPECT_EQ(about.cmdOK.Caption(), QStringLiteral("OK"));
    EXPECT_EQ(about.cmdSysInfo.Caption(), QStringLiteral("&System Info..."));
    for (const tk::Label* label : { &about.lblTitle, &about.lblDescription, &about.lblDisclaimer })
        EXPECT_EQ(label->ForeColor(), tk::colors::black);
    // The viewer stays usable: the box is not modal.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutBox, AnUnsetOrEmptyAddressGivesTheOneTheProgramWasBuiltWith)
{
    const QString built = QStringLiteral(LUMIVUE_SUPPORT_EMAIL);
    ASSERT_FALSE(built.isEmpty());
    // Opens the box, cuts the address out of the description and closes the box again. Without the
    // closing, the next call would bring the loaded box forward with its old text and miss the
    // changed setting.
    const auto shownAddress = [&] {
        view().AboutLumivue.trigger();
        const QString text = about.lblDescription.Caption();
        about.cmdOK.press();
        // Gives what follows the first separator, or an empty text when the description lacks it.
        return text.section(QStringLiteral("at: \r\r     "), 1);
    };
    // The three calls cover an address that is not set, one set to an empty text, and a real one.
    EXPECT_EQ(shownAddress(), built);
    {
        // The block ends the life of the QSettings object, which writes its changes to the file at
        // the latest then, before the box is opened again.
        QSettings system(settings.systemFile(), QSettings::IniFormat);
        system.setValue(QStringLiteral("SupportEmail"), QString());
    }
    EXPECT_EQ(shownAddress(), built);
    ASSERT_EQ(tk::Settings::setSupportEmail(QStringLiteral("help@example.org")),
        tk::Settings::Written::Done);
    EXPECT_EQ(shownAddress(), QStringLiteral("help@example.org"));
}

TEST_F(AboutBox, ControlsSitWhereTheDialogPlacesThem)
{
    view().AboutLumivue.trigger();
    // Holds a reference to the control, so the positions compared are those after loading.
    struct Place
    {
        const char* name;
        const tk::Control& control;
        int left, top, width, height;
    };
    const Place places[] = {
        { "lblTitle", about.lblTitle, 70, 16, 259, 32 },
        { "lblVersion", about.lblVersion, 70, 52, 259, 15 },
        { "lblDescription", about.lblDescription, 70, 75, 259, 78 },
        { "lblDisclaimer", about.lblDisclaimer, 17, 175, 258, 55 },
        { "cmdOK", about.cmdOK, 283, 175, 84, 23 },
        { "cmdSysInfo", about.cmdSysInfo, 284, 205, 83, 23 },
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control.Left(), p.left);
        EXPECT_EQ(p.control.Top(), p.top);
        EXPECT_EQ(p.control.Width(), p.width);
        EXPECT_EQ(p.control.Height(), p.height);
    }
    EXPECT_EQ(about.containerWidget()->size(), QSize(382, 237));
    // The icon box takes its picture's size, inside its border.
    ASSERT_FALSE(about.picIcon.picture().isEmpty());
    EXPECT_EQ(about.picIcon.Left(), 16);
    // The border takes one pixel on each side: a picture 32 wide makes a box 34 wide.
    EXPECT_EQ(about.picIcon.Width(), about.picIcon.picture().width() + 2);
}

TEST_F(AboutBox, TheEtchedRuleIsAGreyLineOverAWhiteOne)
{
    view().AboutLumivue.trigger();
    const QImage client = about.containerWidget()->grab().toImage();
    const QColor face(240, 240, 240);
    // Three columns, near the left end, about the middle and near the right end of the 382 pixels.
    // In each, row 163 is grey, rows 164 and 165 are white, and the rows around them show the
    // plain face colour.
    for (int x : { 8, 200, 376 }) {
        SCOPED_TRACE(x);
        EXPECT_EQ(client.pixelColor(x, 162), face);
        EXPECT_EQ(client.pixelColor(x, 163), QColor(128, 128, 128));
        EXPECT_EQ(client.pixelColor(x, 164), QColor(255, 255, 255));
        EXPECT_EQ(client.pixelColor(x, 165), QColor(255, 255, 255));
        EXPECT_EQ(client.pixelColor(x, 166), face);
    }
    // The grey line begins further left than the white one: column 6 is grey in row 163 but still
    // face in row 164. On the right, column 376 is the last one checked as grey, and 377 is face
    // again.
    EXPECT_EQ(client.pixelColor(6, 163), QColor(128, 128, 128));
    EXPECT_EQ(client.pixelColor(6, 164), face);
    EXPECT_EQ(client.pixelColor(377, 163), face);
}

TEST_F(AboutBox, AboutWhileOpenBringsTheSameBoxForwardWithoutReloading)
{
    view().AboutLumivue.trigger();
    // A load would write the program's title over this text, so its survival shows that the second
    // command did not reload the box.
    about.lblTitle.setCaption(QStringLiteral("changed while open"));
    view().AboutLumivue.trigger();
    EXPECT_TRUE(about.isShown());
    EXPECT_EQ(about.lblTitle.Caption(), QStringLiteral("changed while open"));
    EXPECT_EQ(aboutWindowsShown(), 1);
}

TEST_F(AboutBox, OkEnterAndEscUnloadAndTheNextAboutLoadsAfresh)
{
    // Key 0 means a press of the OK button; the other entries are sent to the window as keys.
    const std::pair<const char*, int> closers[]
        = { { "OK", 0 }, { "Enter", Qt::Key_Return }, { "Esc", Qt::Key_Escape } };
    for (const auto& [name, key] : closers) {
        SCOPED_TRACE(name);
        view().AboutLumivue.trigger();
        ASSERT_TRUE(about.isShown());
        about.lblTitle.setCaption(QStringLiteral("changed"));
        if (key == 0) {
            about.cmdOK.press();
        } else {
            // An inactive window fails the test here, before a key that has no effect could look
            // like a box that will not close.
            ASSERT_TRUE(QTest::qWaitForWindowActive(about.window()));
            QTest::keyClick(about.window(), static_cast<Qt::Key>(key));
        }
        EXPECT_FALSE(about.isShown());
        EXPECT_FALSE(about.isLoaded());
        // The caption changed above has gone back to the program's title, so the box was loaded
        // anew.
        view().AboutLumivue.trigger();
        EXPECT_EQ(about.lblTitle.Caption(), tk::App::Title());
        about.cmdOK.press();
    }
    // Closing the box ends neither the viewer nor the program.
    EXPECT_TRUE(view().isShown());
    EXPECT_FALSE(tk::programEnded());
}

} // namespace
