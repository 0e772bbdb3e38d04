#include "support/viewer_fixture.h"
#include "toolkit/app.h"

using testing_support::ViewerTest;

namespace {

class PictureDisplay : public ViewerTest
{
};

TEST_F(PictureDisplay, LoadHandlerLeavesTheStartState)
{
    picture(QStringLiteral("a.bmp"), 10, 10);
    auto& v = makeView();
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_EQ(v.Picture2.Left(), 20);
    EXPECT_EQ(v.Picture2.Top(), 20);
    EXPECT_TRUE(v.Picture2.AutoSize());
    EXPECT_EQ(v.File1.ListCount(), 1);
    EXPECT_EQ(v.File1.ListIndex(), -1);
    EXPECT_TRUE(v.Frame1.Visible());
    EXPECT_TRUE(v.Frame2.Visible());
    EXPECT_EQ(v.Picture1.Width(), 753);
    EXPECT_EQ(v.Picture1.Height(), 513);
}

struct OverhangCase
{
    int width, height;
    bool hBar, vBar;
};

TEST_F(PictureDisplay, ScrollBarsFollowTheOverhang)
{
    const OverhangCase cases[] = { { 752, 512, false, false }, { 753, 513, false, false },
        { 754, 513, true, false }, { 753, 514, false, true }, { 754, 514, true, true } };
    for (const auto& c : cases)
        picture(QStringLiteral("p%1x%2.bmp").arg(c.width).arg(c.height), c.width, c.height);
    auto& v = makeView();
    for (const auto& c : cases) {
        const QString name = QStringLiteral("p%1x%2.bmp").arg(c.width).arg(c.height);
        int index = -1;
        for (int i = 0; i < v.File1.ListCount(); ++i) {
            if (v.File1.List(i) == name)
                index = i;
        }
        ASSERT_TRUE(v.File1.setSelected(index));
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(v.Picture2.Width(), c.width);
        EXPECT_EQ(v.HScroll1.Visible(), c.hBar);
        EXPECT_EQ(v.VScroll1.Visible(), c.vBar);
        EXPECT_EQ(v.HScroll1.Max(), c.width - 753);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + name);
    }
}

TEST_F(PictureDisplay, ExitEndsTheProgram)
{
    auto& v = makeView();
    v.ExitOut.trigger();
    EXPECT_TRUE(tk::programEnded());
}

} // namespace
