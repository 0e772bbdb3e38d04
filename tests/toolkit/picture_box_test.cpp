/*
 * Checks by its pixels what a picture box paints. One form with a blue, borderless box is shown,
 * and three images of the same size are put into it in turn; after each the box is grabbed, and
 * one pixel within the picture and one outside it are compared.
 */
#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/picture_box.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class BoxForm final : public tk::Form
{
public:
    // The box can take the form in the initializer list because the tk::Form base is complete
    // before members are built.
    BoxForm()
        : tk::Form(tk::FormStyle::FixedDialog)
        , box(*this, tk::Rect { 10, 10, 60, 40 })
    {
    }
    tk::PictureBox box;
};

// The box paints its back colour around its picture and through the picture's transparent
// pixels, and the picture's own pixels where they are opaque.
TEST(PictureBox, PaintsItsBackColourAroundThePictureAndThroughItsTransparentPixels)
{
    QImage opaque(20, 10, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    QImage clear(20, 10, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QImage half(20, 10, QImage::Format_ARGB32_Premultiplied);
    half.fill(QColor(255, 0, 0, 128));
    const struct
    {
        const char* what;
        QImage image;
        // Expected over the blue box: at alpha 128, red gives 255 * 128 / 255 = 128 and the blue
        // behind it 255 * 127 / 255 = 127.
        QColor inside;
    } cases[] = { { "opaque", opaque, Qt::red }, { "transparent", clear, Qt::blue },
        { "half transparent", half, QColor(128, 0, 127) } };
    BoxForm form;
    form.box.setBorder(false);
    form.box.setBackColor(tk::Color { 0, 0, 255 });
    form.Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.box.setPicture(tk::Picture(c.image));
        const QImage shot = form.box.widget()->grab().toImage();
        // The point (5, 5) lies within the 20 x 10 picture, while (40, 30) is past both its edges.
        const QColor inside = shot.pixelColor(5, 5);
        // Two levels either way allow for rounding in the blend.
        EXPECT_NEAR(inside.red(), c.inside.red(), 2);
        EXPECT_EQ(inside.green(), 0);
        EXPECT_NEAR(inside.blue(), c.inside.blue(), 2);
        EXPECT_EQ(shot.pixelColor(40, 30), QColor(Qt::blue)); // beyond the picture
    }
}

} // namespace
