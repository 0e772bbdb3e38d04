#include "startup/splash.h"
#include "toolkit/dispatch.h"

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

} // namespace
