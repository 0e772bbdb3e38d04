#include "toolkit/looks.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tk {

namespace {
constexpr double readableContrast = 4.5;

double luminance(const QColor& colour)
{
    const auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

// Text roles and the backgrounds they are drawn on.
constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> textOnBackground[] = {
    { QPalette::WindowText, QPalette::Window },
    { QPalette::Text, QPalette::Base },
    { QPalette::ButtonText, QPalette::Button },
    { QPalette::HighlightedText, QPalette::Highlight },
    { QPalette::ToolTipText, QPalette::ToolTipBase },
};

// Follows the desktop's colour changes, which replace the application's palette.
class PaletteKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_busy) {
            m_busy = true;
            const QPalette readable = readablePalette(QApplication::palette());
            if (readable != QApplication::palette())
                QApplication::setPalette(readable);
            m_busy = false;
        }
        return false;
    }

private:
    bool m_busy = false;
};
} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette readablePalette(QPalette palette)
{
    // Disabled text may stand out less, as it does on every desktop.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        for (const auto& [text, background] : textOnBackground) {
            const QColor back = palette.color(group, background);
            if (contrastRatio(palette.color(group, text), back) >= readableContrast)
                continue;
            const QColor black(Qt::black), white(Qt::white);
            palette.setColor(group, text,
                contrastRatio(black, back) >= contrastRatio(white, back) ? black : white);
        }
        // Lists draw their text on the alternate rows too. A desktop may darken the base and
        // keep a light alternate; those rows then take the base, so the text reads on both.
        if (contrastRatio(
                palette.color(group, QPalette::Text), palette.color(group, QPalette::AlternateBase))
            < readableContrast)
            palette.setColor(group, QPalette::AlternateBase, palette.color(group, QPalette::Base));
    }
    return palette;
}

QFont fittingFont(const QFont& font, const QString& text, int room)
{
    constexpr double smallestPoints = 6;
    const auto fits
        = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text) <= room; };
    QFont fitting = font;
    if (!fits(fitting)) {
        QFont narrow = font;
        narrow.setFamily(font.family() + QStringLiteral(" Narrow"));
        if (QFontInfo(narrow).family() == narrow.family())
            fitting = narrow;
    }
    while (!fits(fitting) && fitting.pointSizeF() > smallestPoints)
        fitting.setPointSizeF(fitting.pointSizeF() - 0.5);
    return fitting;
}

void applyProgramLooks()
{
    // Window descriptions name Arial; Liberation Sans has its metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    QApplication::setPalette(readablePalette(QApplication::palette()));
    static QPointer<PaletteKeeper> keeper;
    if (!keeper) {
        keeper = new PaletteKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
}

} // namespace tk
