#include "startup/splash.h"
#include "toolkit/dispatch.h"

#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Stands in for the viewer: records its loads and whether the splash was on the screen then.
class StandInViewer final : public tk::Form
{
public:
    StandInViewer()
        : tk::Form(tk::FormStyle::Main)
    {
    }
    std::function<void()> loaded;
    int loads = 0;

protected:
    void Form_Load() override
    {
        ++loads;
        if (loaded)
            loaded();
    }
};

// A point of `widget` that no child covers, searched from its centre outwards by rows.
std::optional<QPoint> bareSpot(const QWidget* widget)
{
    for (int y = widget->height() / 2; y < widget->height(); ++y) {
        for (int x = widget->width() / 2; x < widget->width(); ++x) {
            if (!widget->childAt(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

TEST(Splash, LoadsTheViewerHiddenBeforeItAppears)
{
    StandInViewer viewer;
    startup::LantraSplash splash(viewer);
    bool splashShownAtLoad = true;
    viewer.loaded = [&] { splashShownAtLoad = splash.isShown(); };
    splash.Show();
    EXPECT_EQ(viewer.loads, 1);
    EXPECT_FALSE(splashShownAtLoad);
    EXPECT_FALSE(viewer.isShown());
    EXPECT_TRUE(splash.isShown());
    EXPECT_TRUE(splash.Timer1.Enabled());
    EXPECT_EQ(splash.Timer1.Interval(), 3000);
    EXPECT_TRUE(splash.Timer1.tick()); // three seconds on: the viewer takes over
    EXPECT_TRUE(viewer.isShown());
    EXPECT_FALSE(splash.isShown());
    EXPECT_EQ(viewer.loads, 1);
}

// Only the green panel answers a click: the logo, the labels on it and the black margin
// around it do nothing.
TEST(Splash, AClickOnTheGreenPanelOpensTheViewerAndOtherClicksDoNothing)
{
    StandInViewer viewer;
    startup::LantraSplash splash(viewer);
    splash.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.window()));
    const std::pair<const char*, tk::Control*> ignored[] = { { "logo", &splash.imgLogo },
        { "product name", &splash.lblProductName }, { "company", &splash.lblCompanyProduct },
        { "version", &splash.lblVersion }, { "copyright", &splash.lblCopyright } };
    for (const auto& [what, control] : ignored) {
        SCOPED_TRACE(what);
        QWidget* widget = control->widget();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        EXPECT_FALSE(viewer.isShown());
        EXPECT_TRUE(splash.isShown());
    }
    ASSERT_EQ(splash.containerWidget()->childAt(2, 2), nullptr); // the margin
    QTest::mouseClick(splash.containerWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(viewer.isShown());

    QWidget* panel = splash.Frame1.widget();
    const std::optional<QPoint> bare = bareSpot(panel);
    ASSERT_TRUE(bare);
    QTest::mouseClick(panel, Qt::LeftButton, {}, *bare);
    EXPECT_TRUE(viewer.isShown());
    EXPECT_FALSE(splash.isShown());
    EXPECT_FALSE(splash.Timer1.Enabled());
}

// With a picture handed over, the splash stands half a second at least, then only until the
// viewer can show the picture, and never longer than without one.
TEST(Splash, WithAPictureHandedOverItStandsOnlyUntilTheViewerIsReady)
{
    struct Case
    {
        const char* what;
        int readyAfterChecks; // looks at readiness before it says yes; -1 for never
        int ticks; // ticks until the viewer shows
        long long shownFor; // milliseconds the ticks count
    };
    const Case cases[] = {
        { "ready at once", 0, 1, 500 },
        { "ready after three looks", 3, 4, 650 },
        { "never ready", -1, 51, 3000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInViewer viewer;
        startup::LantraSplash splash(viewer);
        int looks = 0;
        splash.viewerReady
            = [&] { return c.readyAfterChecks >= 0 && looks++ >= c.readyAfterChecks; };
        int handedOver = 0;
        splash.handedOver = [&] { ++handedOver; };
        splash.Show();
        EXPECT_EQ(splash.Timer1.Interval(), 500);
        int ticks = 0;
        long long counted = 0;
        while (splash.isShown() && ticks < 100) {
            counted += splash.Timer1.Interval();
            ASSERT_TRUE(splash.Timer1.tick());
            ++ticks;
            if (splash.isShown()) {
                EXPECT_FALSE(viewer.isShown());
                EXPECT_EQ(splash.Timer1.Interval(), 50);
            }
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(counted, c.shownFor);
        EXPECT_TRUE(viewer.isShown());
        EXPECT_FALSE(splash.Timer1.Enabled());
        EXPECT_EQ(handedOver, 1);
    }
}

// A key still opens the viewer at once while the splash waits for the picture.
TEST(Splash, AKeyOpensTheViewerAtOnceWhileItWaits)
{
    StandInViewer viewer;
    startup::LantraSplash splash(viewer);
    splash.viewerReady = [] { return false; };
    splash.Show();
    ASSERT_TRUE(splash.Timer1.tick());
    ASSERT_TRUE(splash.isShown());
    QTest::keyClick(splash.window(), Qt::Key_A);
    EXPECT_TRUE(viewer.isShown());
    EXPECT_FALSE(splash.isShown());
}

// What the splash shows once loaded: the version built from its three numbers in place of
// the design text, and the fixed lines of the panel.
TEST(Splash, ShowsItsLinesAndTheVersionFromItsThreeNumbers)
{
    StandInViewer viewer;
    startup::LantraSplash splash(viewer);
    EXPECT_EQ(splash.lblVersion.Caption(), QStringLiteral("Version 2.01"));
    splash.Show();
    const std::pair<const tk::Label*, const char*> lines[] = {
        { &splash.lblVersion, "2.0.101" },
        { &splash.lblCompanyProduct, "Brannock LTD" },
        { &splash.lblCompany, "Brannock LTD" },
        { &splash.lblProductName, "Lumivue Viewer" },
        { &splash.lblPlatform, "Windows 95/98/NT" },
        { &splash.lblCopyright, "Copyright Brannock LTD" },
        { &splash.lblLicenseTo, "Free for everyone to use and share" },
    };
    for (const auto& [label, text] : lines) {
        SCOPED_TRACE(text);
        EXPECT_EQ(label->Caption(), QLatin1String(text));
        EXPECT_TRUE(label->Visible());
    }
}

// Only a key that types a character opens the viewer: arrows, function keys, paging keys and
// lone modifiers leave the splash standing, and the timer still runs.
TEST(Splash, KeysThatTypeNoCharacterDoNothing)
{
    StandInViewer viewer;
    startup::LantraSplash splash(viewer);
    splash.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.window()));
    for (const int key : { Qt::Key_F1, Qt::Key_F11, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
             Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End,
             Qt::Key_Shift, Qt::Key_Control }) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyClick(splash.window(), Qt::Key(key));
        EXPECT_TRUE(splash.isShown());
        EXPECT_FALSE(viewer.isShown());
        EXPECT_TRUE(splash.Timer1.Enabled());
    }
    QTest::keyClick(splash.window(), Qt::Key_Return);
    EXPECT_TRUE(viewer.isShown());
    EXPECT_FALSE(splash.isShown());
}

} // namespace
