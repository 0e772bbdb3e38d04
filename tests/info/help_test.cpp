/*
 * Tests the help window in two ways: most tests send a file through CommonDialog's help command,
 * and one uses the viewer's menu entry. The window is reached through static functions of
 * HelpViewer and outlasts the dialog that opened it, so the tests read its file, title and scroll
 * position there. Those three values together tell a fresh load from a window that merely came
 * forward. The last test checks the program's own help text.
 */
#include "support/viewer_fixture.h"
#include "toolkit/app.h"
#include "toolkit/common_dialog.h"
#include "toolkit/dispatch.h"
#include "toolkit/help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using testing_support::writeFile;

// Fixed when the test is built, so the source folder must still be at that place when the test
// runs.
const QString helpSource = QStringLiteral(LUMIVUE_SOURCE_DIR "/help/Lantra.hlp");

/// A long help file, so that its window scrolls.
QByteArray helpText(const char* title)
{
    QByteArray text = QByteArray("<html><head><title>") + title + "</title></head><body>";
    // 200 paragraphs make the page long enough for the scroll positions 200 and 300 used below.
    for (int i = 0; i < 200; ++i)
        text += "<p>Paragraph " + QByteArray::number(i) + "</p>";
    return text + "</body></html>";
}

class HelpCommand : public testing_support::ViewerTest
{
protected:
    // Closes the window before and after each test, since one left open by an earlier test would
    // count as already shown.
    HelpCommand() { tk::HelpViewer::close(); }
    ~HelpCommand() override { tk::HelpViewer::close(); }

    bool showHelp(const QString& file)
    {
        // A new dialog for each call: what lasts between two calls is kept by the help window, not
        // by the dialog.
        tk::CommonDialog dialog;
        dialog.setHelpCommand(tk::CommonDialog::HelpForceFile);
        dialog.setHelpFile(file);
        const bool shown = dialog.ShowHelp();
        QCoreApplication::processEvents(); // lays the window out, so that it can scroll
        return shown;
    }
};

TEST_F(HelpCommand, OpensTheNamedFileAtItsTop)
{
    const QString file = writeFile(folder(), QStringLiteral("Lantra.hlp"), helpText("First help"));
    EXPECT_TRUE(showHelp(file));
    EXPECT_TRUE(tk::HelpViewer::isShown());
    EXPECT_EQ(tk::HelpViewer::shownFile(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(tk::HelpViewer::title(), QStringLiteral("First help"));
    EXPECT_EQ(tk::HelpViewer::scrollPosition(), 0);
}

TEST_F(HelpCommand, TheFileAlreadyShownComesForwardAsItIs)
{
    const QString file = writeFile(folder(), QStringLiteral("Lantra.hlp"), helpText("First help"));
    ASSERT_TRUE(showHelp(file));
    tk::HelpViewer::setScrollPosition(300);
    // Makes sure that the scrolling took effect; otherwise the same check after the second call
    // would say nothing.
    ASSERT_EQ(tk::HelpViewer::scrollPosition(), 300);
    // The new title on disk would appear if the second call read the file again.
    writeFile(folder(), QStringLiteral("Lantra.hlp"), helpText("Changed on disk"));
    // The "/./" spells the same file differently, and it must still be recognised as the one
    // shown.
    EXPECT_TRUE(showHelp(folder() + QStringLiteral("/./Lantra.hlp")));
    EXPECT_EQ(tk::HelpViewer::scrollPosition(), 300);
    EXPECT_EQ(tk::HelpViewer::title(), QStringLiteral("First help"));

    // Once the user has closed it, the file opens afresh at its top.
    tk::HelpViewer::close();
    EXPECT_TRUE(showHelp(file));
    EXPECT_EQ(tk::HelpViewer::scrollPosition(), 0);
    EXPECT_EQ(tk::HelpViewer::title(), QStringLiteral("Changed on disk"));
}

TEST_F(HelpCommand, AnotherFileReplacesTheShownOneAtItsTop)
{
    ASSERT_TRUE(showHelp(writeFile(folder(), QStringLiteral("a.hlp"), helpText("First help"))));
    // Moves away from the top, so that the 0 at the end proves a reset and not just a position
    // that never changed.
    tk::HelpViewer::setScrollPosition(300);
    const QString second = writeFile(folder(), QStringLiteral("b.hlp"), helpText("Second help"));
    EXPECT_TRUE(showHelp(second));
    EXPECT_EQ(tk::HelpViewer::shownFile(), second);
    EXPECT_EQ(tk::HelpViewer::title(), QStringLiteral("Second help"));
    EXPECT_EQ(tk::HelpViewer::scrollPosition(), 0);
}

TEST_F(HelpCommand, AMissingOrUnreadableFileShowsAndChangesNothing)
{
    const QString shown = writeFile(folder(), QStringLiteral("a.hlp"), helpText("First help"));
    // A folder with a help file's name exists on disk but cannot be read as a file.
    QDir(folder()).mkdir(QStringLiteral("folder.hlp"));
    // Each bad name, a missing file, a folder and an empty name, is tried twice: first with no
    // help window, where none may appear, then over an open one, which must keep its file and its
    // scroll position.
    for (const QString& bad : { folder() + QStringLiteral("/missing.hlp"),
             folder() + QStringLiteral("/folder.hlp"), QString() }) {
        SCOPED_TRACE(bad.toStdString());
        tk::HelpViewer::close();
        EXPECT_FALSE(showHelp(bad));
        EXPECT_FALSE(tk::HelpViewer::isShown());

        ASSERT_TRUE(showHelp(shown));
        // A position other than the top shows that the failed call did not reload the open file
        // either.
        tk::HelpViewer::setScrollPosition(200);
        EXPECT_FALSE(showHelp(bad));
        EXPECT_TRUE(tk::HelpViewer::isShown());
        EXPECT_EQ(tk::HelpViewer::shownFile(), shown);
        EXPECT_EQ(tk::HelpViewer::scrollPosition(), 200);
    }
}

TEST_F(HelpCommand, OnlyTheForceFileCommandIsCarriedOut)
{
    tk::CommonDialog dialog;
    dialog.setHelpFile(writeFile(folder(), QStringLiteral("a.hlp"), helpText("First help")));
    // The file exists and is readable, so these refusals can come only from the command number.
    for (int command : { 0, 3, 11 }) {
        dialog.setHelpCommand(command);
        EXPECT_FALSE(dialog.ShowHelp()) << command;
    }
    EXPECT_FALSE(tk::HelpViewer::isShown());
}

TEST_F(HelpCommand, TheMenuEntryNamesTheHelpFileInTheProgramFolder)
{
    auto& v = makeView();
    v.Show();
    // No help file lies beside the test program: the entry shows nothing and asks nothing.
    ASSERT_FALSE(QFileInfo::exists(tk::App::Path() + QStringLiteral("/Lantra.hlp")));
    v.LumivueHelp.trigger();
    EXPECT_EQ(v.CommonDialog1.HelpCommand(), 9); // the force-file command
    EXPECT_EQ(v.CommonDialog1.HelpFile(), tk::App::Path() + QStringLiteral("/Lantra.hlp"));
    EXPECT_FALSE(tk::HelpViewer::isShown());
    // The missing file is passed over without a message box.
    EXPECT_TRUE(boxes().shown().empty());
    EXPECT_TRUE(v.isShown());
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
    EXPECT_FALSE(tk::programEnded());
}

TEST_F(HelpCommand, TheProgramsHelpFileCoversEveryCommand)
{
    // Opening the file in the help window checks that it loads and has its title; the text itself
    // is then read from disk.
    ASSERT_TRUE(showHelp(helpSource));
    EXPECT_EQ(tk::HelpViewer::title(), QStringLiteral("Lumivue Viewer Help"));
    QFile file(helpSource);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The search runs over the raw source and minds upper and lower case. Keys with short names
    // are looked for with their bold tags, as a bare "1" or "F" would be found in almost any text.
    for (const char* term :
        { "Next", "Prev", "Show", "Pause", "Resume", "Stop", "Exit", "Blank", "View", "Dir",
            "FileType", "Change", "Thumbs", "Slides", "Change File Type", "Change Directory",
            "Exit Program", "View Previous", "View Next", "Hide Current Picture", "View Thumbnails",
            "View Full Size", "Hide View Controls", "Show View Controls", "Lumivue Help",
            "About Lumivue", "System Info", "protected folder", "access code", "lumivue-settings",
            "machine.reg", "Esc", "lumivue ~/Pictures/beach.jpg", "Open With", "--help",
            "Page Down", "Home", "F11", "F1", "<b>F</b>", "<b>1</b>", "Ctrl", "mouse wheel",
            "Shift", "typing the first letters" })
        EXPECT_TRUE(text.contains(QString::fromLatin1(term))) << term;
    // Every link inside the file leads to a topic of the file.
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    // Takes the name behind the "#" of each link: href="#keys" requires name="keys" somewhere in
    // the file. Links without a leading "#" are not looked at.
    for (const QRegularExpressionMatch& m : link.globalMatch(text))
        EXPECT_TRUE(text.contains(QStringLiteral("name=\"") + m.captured(1) + QLatin1Char('"')))
            << m.captured(1).toStdString();
}

} // namespace
