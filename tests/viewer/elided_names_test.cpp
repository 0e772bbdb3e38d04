#include "support/viewer_fixture.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <string>

using testing_support::ViewerTest;

namespace {

// Photos of one day, whose names differ only towards their ends.
const QString sameDay[] = { QStringLiteral("IMG_20230714_182231_HDR.bmp"),
    QStringLiteral("IMG_20230714_190517_HDR.bmp"),
    QStringLiteral("PXL_20230714_182231123.MP.bmp") };

class ElidedNames : public ViewerTest
{
protected:
    viewer::SlideView& longNamesView()
    {
        for (const QString& name : sameDay)
            picture(name, 30, 20);
        picture(QStringLiteral("a.bmp"), 30, 20);
        auto& v = makeShownView();
        return v;
    }

    static QString drawnText(const tk::Label& label)
    {
        return static_cast<const QLabel*>(label.widget())->text();
    }
};

TEST_F(ElidedNames, CaptionsKeepBothEndsOfALongNameAndTheirWholeText)
{
    auto& v = longNamesView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    for (std::size_t k = 0; k < v.captions.size(); ++k) {
        const tk::Label& caption = *v.captions[k];
        const QString name = caption.Caption();
        SCOPED_TRACE(name.toStdString() + " in slot " + std::to_string(k + 1));
        const QString drawn = drawnText(caption);
        const QFontMetrics metrics(caption.widget()->font());
        EXPECT_LE(metrics.horizontalAdvance(drawn), caption.Width());
        if (metrics.horizontalAdvance(name) <= caption.Width()) {
            EXPECT_EQ(drawn, name);
        } else {
            EXPECT_NE(drawn, name);
            EXPECT_TRUE(drawn.contains(QChar(0x2026)));
            // The start and the end both show: the day, and the number and type.
            EXPECT_TRUE(drawn.startsWith(name.left(5))) << drawn.toStdString();
            EXPECT_TRUE(drawn.endsWith(name.right(6))) << drawn.toStdString();
        }
        EXPECT_EQ(caption.widget()->accessibleName(), name);
        EXPECT_EQ(v.images[k]->ToolTipText(), name);
    }
    // The long names do not fit: the test shows the cut.
    const QFontMetrics metrics(v.TL1.widget()->font());
    EXPECT_GT(metrics.horizontalAdvance(sameDay[2]), v.TL1.Width());
}

// Two names that differ only at their very end (the type) look alike when the list cuts
// them at its right edge, and differ when they are cut in the middle.
TEST_F(ElidedNames, ListEntriesKeepTheEndsOfTheirNames)
{
    const QString bitmap = QStringLiteral("IMG_20230714_182231_HDR.bmp");
    const QString photo = QStringLiteral("IMG_20230714_182231_HDR.jpg");
    picture(bitmap, 30, 20);
    picture(photo, 30, 20);
    auto& v = makeShownView();
    auto* list = static_cast<QAbstractItemView*>(v.File1.widget());
    const QAbstractItemModel* model = list->model();
    ASSERT_EQ(v.File1.List(0), bitmap);
    ASSERT_EQ(v.File1.List(1), photo);
    // The entries' texts stay the whole names.
    EXPECT_EQ(model->index(0, 0).data().toString(), bitmap);
    EXPECT_EQ(model->index(1, 0).data().toString(), photo);
    const QRect first = list->visualRect(model->index(0, 0));
    const QRect second = list->visualRect(model->index(1, 0));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_LE(first.right(), list->viewport()->rect().right());
    ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(bitmap), list->viewport()->width());
    const QImage drawn = list->viewport()->grab().toImage();
    EXPECT_NE(drawn.copy(first), drawn.copy(second))
        << "two names that differ at their ends look alike in the list";
}

} // namespace
