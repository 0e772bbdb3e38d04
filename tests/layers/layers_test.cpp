#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The viewer and the information windows speak only to the toolkit: no Qt widget, painting or
// platform header may appear in them, and the toolkit knows nothing of them.
class Layers : public ::testing::Test
{
protected:
    // Checks every source file under the folder, except those under `except`, against the
    // rule; counts what it read, so that a moved folder cannot pass by holding nothing.
    void scan(const QString& folder, const QRegularExpression& rule, const QString& except = {})
    {
        int checked = 0;
        const QString root = QStringLiteral(LUMIVUE_SOURCE_DIR "/");
        QDirIterator it(root + folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!except.isEmpty() && path.startsWith(root + except + QLatin1Char('/')))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            const auto match = rule.match(text);
            EXPECT_FALSE(match.hasMatch())
                << file.fileName().toStdString() << ": " << match.captured(0).toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 1) << folder.toStdString();
    }
};

// The viewer and the information windows speak only to the toolkit: no Qt widget, painting or
// platform header may appear in them, and the toolkit knows nothing of them.
TEST_F(Layers, OnlyTheToolkitIncludesQtWidgetAndPaintingHeaders)
{
    const QRegularExpression forbidden(QStringLiteral(
        R"(#include\s*<(QtWidgets/|QtGui/|QWidget|QApplication|QMainWindow|QDialog|QLabel|QPushButton|QToolButton|QListView|QListWidget|QComboBox|QScrollBar|QMenu|QMenuBar|QAction|QPainter|QPixmap|QImageReader|QProcess|QTimer|QSettings)\b)"));
    const QRegularExpression upward(QStringLiteral(R"(#include\s*"(viewer|info|startup)/)"));
    scan(QStringLiteral("viewer"), forbidden);
    scan(QStringLiteral("info"), forbidden);
    scan(QStringLiteral("toolkit"), upward);
}

// The decoders run on worker threads: no widget, and none of the toolkit's controls. They may
// use the platform services, which stand on Qt Core alone.
TEST_F(Layers, PicturesKnowNoWidgetNorControl)
{
    const QRegularExpression widgets(QStringLiteral(
        R"(#include\s*(<(QtWidgets/|QWidget|QApplication|QMainWindow|QDialog|QLabel|QPushButton|QAbstract|QListView|QComboBox|QScrollBar|QMenu|QAction|QStyle)|"toolkit/(?!pictures/|platform/)))"));
    scan(QStringLiteral("toolkit/pictures"), widgets);
}

// The work done ahead is the viewer's: no control, decoder or other window reaches it, so that
// what is read ahead and when it is dropped is decided in one place.
TEST_F(Layers, OnlyTheViewerIncludesTheWorkAhead)
{
    const QRegularExpression ahead(QStringLiteral(R"(#include\s*"toolkit/pictures/ahead/)"));
    scan(QStringLiteral("toolkit"), ahead, QStringLiteral("toolkit/pictures/ahead"));
    scan(QStringLiteral("info"), ahead);
    scan(QStringLiteral("startup"), ahead);
    scan(QStringLiteral("tools"), ahead);
}

// Platform services stand on Qt Core alone.
TEST_F(Layers, PlatformKnowsNoGuiNorWidget)
{
    const QRegularExpression gui(QStringLiteral(
        R"(#include\s*(<(QtGui/|QtWidgets/|QWidget|QApplication|QGuiApplication|QImage|QPixmap|QPainter|QColor|QFont|QIcon|QScreen)|"toolkit/(?!platform/)))"));
    scan(QStringLiteral("toolkit/platform"), gui);
}

} // namespace
