/*
 * Writes the pictures and files the tests open, and drives a viewer window over a temporary
 * folder. The fixture's constructor makes that folder current, and makeView() builds the window
 * there, so a test fills the folder first. The keys, the resizing and the checks all work on that
 * one window and need it to exist. Changes of size go through settle(), which takes the pending
 * events and ends the wait for the size before anything is measured.
 */
#include "support/viewer_fixture.h"

#include "support/icon_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

QString writePicture(
    const QString& folder, const QString& name, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QString path = QDir(folder).filePath(name);
    // The suffix picks the encoder in lower case: "a.BMP" is saved as "bmp", "b.JPEG" as "jpg".
    const QByteArray format = QFileInfo(name).suffix().toLower() == QLatin1String("jpeg")
        ? QByteArray("jpg")
        : QFileInfo(name).suffix().toLower().toLatin1();
    EXPECT_TRUE(image.save(path, format.constData())) << path.toStdString();
    return path;
}

void writePictureAt(const QByteArray& path, QColor colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    const QByteArray bmp = savedBytes(image, "BMP");
    // The path goes to the system as bytes, with no conversion through QString, so a name that is
    // not UTF-8 stays as given. O_EXCL makes an existing file a failure instead of overwriting it.
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(write(fd, bmp.constData(), size_t(bmp.size())), bmp.size());
    close(fd);
}

QColor colourIn(const tk::Picture& picture)
{
    return picture.isEmpty() ? QColor() : picture.image().pixelColor(0, 0);
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

ViewerTest::ViewerTest()
    : m_oldCurrent(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

ViewerTest::~ViewerTest()
{
    // The window goes while its folder is still current, and the current folder is restored before
    // m_dir, destroyed after this body, removes the temporary one.
    m_view.reset();
    QDir::setCurrent(m_oldCurrent);
}

void ViewerTest::setClientArea(int width, int height)
{
    QWidget* window = m_view->window();
    // A maximized or full-screen window is restored first, so that the frame below is measured in
    // the restored state.
    if (window->isVisible() && window->windowState() != Qt::WindowNoState) {
        window->showNormal();
        settle();
    }
    // What the window has beyond its client area: a 420 x 340 window with a 400 x 300 client area
    // gives 20 x 40, so a client area of 800 x 600 needs a window of 820 x 640.
    const QSize frame = window->size() - QSize(m_view->ScaleWidth(), m_view->ScaleHeight());
    window->resize(QSize(width, height) + frame);
    settle();
    ASSERT_EQ(m_view->ScaleWidth(), width);
    ASSERT_EQ(m_view->ScaleHeight(), height);
}

void ViewerTest::expectFitted(QSize size, QPoint place, const char* what)
{
    SCOPED_TRACE(what);
    const viewer::SlideView& v = *m_view;
    EXPECT_EQ(QSize(v.Picture2.Width(), v.Picture2.Height()), size);
    EXPECT_EQ(QPoint(v.Picture2.Left(), v.Picture2.Top()), place);
    EXPECT_EQ(v.Picture1.Width(), v.ScaleWidth());
    EXPECT_EQ(v.Picture1.Height(), v.ScaleHeight());
    // The range is picture less view, so it is negative for a smaller picture: 300 wide in a view
    // of 400 gives -100.
    EXPECT_EQ(v.HScroll1.Max(), size.width() - v.ScaleWidth());
    EXPECT_EQ(v.VScroll1.Max(), size.height() - v.ScaleHeight());
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
}

void ViewerTest::key(int code)
{
    QWidget* focus = m_view->window()->focusWidget();
    QTest::keyClick(focus ? focus : m_view->window(), Qt::Key(code));
}

void ViewerTest::type(char c)
{
    QWidget* focus = m_view->window()->focusWidget();
    QTest::keyClick(focus ? focus : m_view->window(), c);
}

void ViewerTest::settle()
{
    // Handling one event can post others, so a single round might leave some waiting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The tick ends the wait for the size by hand; before makeView() there is no window to tick.
    if (m_view)
        m_view->resizeSettle.tick();
}

viewer::SlideView& ViewerTest::makeView()
{
    // A second call replaces the window, and references to the earlier one are then dangling.
    m_view = std::make_unique<viewer::SlideView>();
    m_view->Hide();
    return *m_view;
}

viewer::SlideView& ViewerTest::makeShownView()
{
    auto& v = makeView();
    v.Show();
    // A fatal assertion needs a function returning void, so a window that stays inactive is
    // recorded as a failure and still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(v.window()));
    return v;
}

} // namespace testing_support
