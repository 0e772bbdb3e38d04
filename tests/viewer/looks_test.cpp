/*
 * Holds the viewer to readable captions and colours once tk::applyProgramLooks() has set the
 * application's font and palette. Font and palette belong to QApplication and outlive a single
 * test, so the fixture saves them before the change and puts them back afterwards. Caption tests
 * measure text in the widget's own font and compare it with the room the widget or its style
 * leaves. The dark-style test hands over a desktop palette by two routes, then reads the colours
 * back from a viewer built after each one.
 */
#include "support/viewer_fixture.h"
#include "toolkit/looks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <functional>

using testing_support::ViewerTest;

namespace {

// The viewer with the program's font and colours; the test's own are put back afterwards.
class Looks : public ViewerTest
{
protected:
    // The members are initialised before the body runs, so they hold the font and palette as they
    // were before applyProgramLooks() replaced them.
    Looks()
        : m_font(QApplication::font())
        , m_palette(QApplication::palette())
    {
        tk::applyProgramLooks();
    }
    // Runs even when an ASSERT ended the test early, so the next test in the process doesn't
    // inherit the program's looks.
    ~Looks() override
    {
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }

    // Uses the widget's own font, which may differ from the application's; the result is in
    // pixels, like the widths it is compared with.
    static int textWidth(const QWidget* w, const QString& text)
    {
        return QFontMetrics(w->font()).horizontalAdvance(text);
    }

private:
    QFont m_font;
    QPalette m_palette;
};

TEST_F(Looks, NoCaptionIsCut)
{
    auto& v = makeView();
    v.Show();
    for (const tk::CheckBox* box : { &v.chkAll, &v.chkJPEG, &v.chkGIF, &v.chkBMP, &v.chkIco,
             &v.chkMeta, &v.chkEMF, &v.chkOther }) {
        SCOPED_TRACE(box->Caption().toStdString());
        auto* w = box->widget();
        QStyleOptionButton option;
        option.initFrom(w);
        // The contents rectangle leaves out the check mark's square, so the caption is measured
        // against the space beside it and not the whole widget.
        const int room
            = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w).width();
        EXPECT_LE(textWidth(w, box->Caption()), room);
        // Without a lower bound, a caption could be made to fit simply by shrinking its font until
        // nobody can read it.
        EXPECT_GE(w->font().pointSizeF(), 7);
    }
    for (const tk::Button* button : { &v.cmdThumbs, &v.cmdType, &v.cmdChDir, &v.cmdHide, &v.cmdExit,
             &v.cmdPrevious, &v.cmdStop, &v.cmdShow, &v.cmdPause, &v.cmdNext }) {
        SCOPED_TRACE(button->Caption().toStdString());
        // Four pixels of the width stay free of text: on a button 60 wide, a caption may take up
        // to 56.
        EXPECT_LE(textWidth(button->widget(), button->Caption()), button->Width() - 4);
    }
    // The drive box shows a drive's short name in the room its arrow leaves.
    tk::setDriveTable({ { QStringLiteral("Computer"), QStringLiteral("/") },
        { QStringLiteral("Home"), QStringLiteral("/home/someone") },
        { QStringLiteral("USB STICK"), QStringLiteral("/media/me/USB STICK") } });
    // A second viewer is built after the drive table is replaced, so that its drive box is checked
    // with these three drives.
    auto& again = makeView();
    again.Show();
    auto* drives = static_cast<QComboBox*>(again.Drive1.widget());
    QStyleOptionComboBox option;
    option.initFrom(drives);
    const QRect field = drives->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, drives);
    for (int i = 0; i < drives->count(); ++i) {
        drives->setCurrentIndex(i);
        // Each item carries its short name as UserRole data, apart from its text, which is the
        // full name tested below.
        const QString shown = drives->itemData(i, Qt::UserRole).toString();
        SCOPED_TRACE(shown.toStdString());
        // An empty name is zero pixels wide and would pass the width check without showing
        // anything.
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(textWidth(drives, shown), field.width());
    }
    // The drop-down names each drive in full.
    EXPECT_EQ(drives->itemText(0), QStringLiteral("Computer (/)"));
}

// A dark desktop style as the desktop hands it over: grey text on dark grey. Qt's reader of
// desktop colour settings darkens the base and leaves the alternate rows light, Qt's default.
QPalette darkStyle(const QColor& alternateBase)
{
    QPalette dark;
    const QColor darkGrey(43, 43, 43), grey(128, 128, 128);
    // Setting a role without naming a colour group sets it for the active, inactive and disabled
    // groups alike.
    for (auto role : { QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase })
        dark.setColor(role, darkGrey);
    dark.setColor(QPalette::AlternateBase, alternateBase);
    for (auto role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText })
        dark.setColor(role, grey);
    // This pair is too close as well, with a contrast of about 1.9, so selected text needs
    // correcting just as plain text does.
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(200, 230, 250));
    return dark;
}

TEST_F(Looks, ADarkDesktopStyleStaysReadable)
{
    for (const QColor& alternateBase : { QColor(43, 43, 43), QColor(247, 247, 247) }) {
        SCOPED_TRACE(alternateBase.name().toStdString());
        const QPalette dark = darkStyle(alternateBase);
        // Makes sure the input really is hard to read: grey 128 on grey 43 gives about 0.266 /
        // 0.074, or 3.6. Above 4.5 the test would prove nothing.
        ASSERT_LT(tk::contrastRatio(dark.color(QPalette::Text), dark.color(QPalette::Base)), 4.5);
        const std::function<void()> handOvers[] = {
            // At start, from the desktop's settings.
            [&] {
                QApplication::setPalette(dark);
                tk::applyProgramLooks();
            },
            // While the program runs: Qt then tells the application that its colours changed.
            [&] {
                QApplication::setPalette(dark);
                QEvent changed(QEvent::ApplicationPaletteChange);
                // sendEvent() returns after the event has been handled, so the colours are settled
                // before the viewer is built. applyProgramLooks() is not called on this route; the
                // reaction has to come from what its earlier calls left in place.
                QApplication::sendEvent(qApp, &changed);
            },
        };
        for (const auto& handOver : handOvers) {
            handOver();
            auto& v = makeView();
            for (const tk::Control* c :
                std::initializer_list<const tk::Control*> { &v.Dir1, &v.Drive1 }) {
                const QPalette p = c->widget()->palette();
                for (const auto& [text, back] : { std::pair { QPalette::Text, QPalette::Base },
                         { QPalette::ButtonText, QPalette::Button },
                         { QPalette::HighlightedText, QPalette::Highlight } }) {
                    EXPECT_GE(tk::contrastRatio(p.color(text), p.color(back)), 4.5);
                    // The backgrounds stay the desktop's.
                    EXPECT_EQ(p.color(back), dark.color(back));
                }
                // AlternateBase is not required to stay the desktop's. Greys 43 and 247 have a
                // contrast of about 13.2 between them, less than 4.5 times 4.5, so no single text
                // colour can reach 4.5 on both.
                EXPECT_GE(
                    tk::contrastRatio(p.color(QPalette::Text), p.color(QPalette::AlternateBase)),
                    4.5);
            }
        }
    }
}

// The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance. Grey 128 has a
// luminance of about 0.216, so against black it gives 0.266 / 0.05 = 5.32.
TEST_F(Looks, ContrastRatiosAreThoseOfRelativeLuminance)
{
    const struct
    {
        QColor a, b;
        double ratio;
    } cases[] = {
        { Qt::black, Qt::white, 21 },
        { Qt::white, Qt::white, 1 },
        { QColor(128, 128, 128), Qt::black, 5.32 },
        { QColor(255, 0, 0), Qt::white, 4.0 },
        { QColor(0, 192, 0), Qt::black, 8.54 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(tk::contrastRatio(c.a, c.b), c.ratio, 0.01);
        // The lighter colour goes on top whichever argument it is, so swapping the two must not
        // change the result.
        EXPECT_NEAR(tk::contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

} // namespace
