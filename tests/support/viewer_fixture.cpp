#include "support/viewer_fixture.h"

#include <QDir>
#include <QFile>

namespace testing_support {

QString writePicture(
    const QString& folder, const QString& name, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QString path = QDir(folder).filePath(name);
    const QByteArray format = QFileInfo(name).suffix().toLower() == QLatin1String("jpeg")
        ? QByteArray("jpg")
        : QFileInfo(name).suffix().toLower().toLatin1();
    EXPECT_TRUE(image.save(path, format.constData())) << path.toStdString();
    return path;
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
    m_view.reset();
    QDir::setCurrent(m_oldCurrent);
}

viewer::SlideView& ViewerTest::makeView()
{
    m_view = std::make_unique<viewer::SlideView>();
    m_view->Hide();
    return *m_view;
}

} // namespace testing_support
