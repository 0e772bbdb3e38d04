#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The viewer and the information windows speak only to the toolkit: no Qt widget, painting or
// platform header may appear in them, and the toolkit knows nothing of them.
TEST(Layers, OnlyTheToolkitIncludesQtWidgetAndPaintingHeaders)
{
    const QRegularExpression forbidden(QStringLiteral(
        R"(#include\s*<(QtWidgets/|QtGui/|QWidget|QApplication|QMainWindow|QDialog|QLabel|QPushButton|QToolButton|QListView|QListWidget|QComboBox|QScrollBar|QMenu|QMenuBar|QAction|QPainter|QPixmap|QImageReader|QProcess|QTimer|QSettings)\b)"));
    const QRegularExpression upward(QStringLiteral(R"(#include\s*"(viewer|info|startup)/)"));
    int checked = 0;
    auto scan = [&](const QString& folder, const QRegularExpression& rule) {
        QDirIterator it(QStringLiteral(LUMIVUE_SOURCE_DIR "/") + folder,
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            const auto match = rule.match(text);
            EXPECT_FALSE(match.hasMatch())
                << file.fileName().toStdString() << ": " << match.captured(0).toStdString();
            ++checked;
        }
    };
    scan(QStringLiteral("viewer"), forbidden);
    scan(QStringLiteral("info"), forbidden);
    scan(QStringLiteral("toolkit"), upward);
    EXPECT_GT(checked, 10);
}

} // namespace
