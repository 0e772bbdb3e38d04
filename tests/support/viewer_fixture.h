#pragma once

#include "support/scripted_dialogs.h"
#include "viewer/slide_view.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

/// Writes a picture of an exact size, filled with one colour, into a folder.
QString writePicture(const QString& folder, const QString& name, int width, int height,
    QColor color = QColor(200, 40, 40));

/// Writes a small BMP of one colour at a path given as bytes, which need not be UTF-8.
void writePictureAt(const QByteArray& path, QColor colour);

/// The colour of a picture's top-left pixel; no colour for an empty picture.
QColor colourIn(const tk::Picture& picture);

/// Writes raw bytes into a file.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

/// A viewer window over a fresh folder. The folder is the program's current folder when the
/// window is made, as at program start; call makeView() after filling it.
class ViewerTest : public ::testing::Test
{
protected:
    ViewerTest();
    ~ViewerTest() override;

    /// Makes the window in the current folder and loads it, as the splash does.
    viewer::SlideView& makeView();
    /// Makes the window as makeView() does, shows it and waits until it is active.
    viewer::SlideView& makeShownView();
    QString folder() const { return m_dir.path(); }
    QString picture(const QString& name, int width, int height)
    {
        return writePicture(folder(), name, width, height);
    }
    viewer::SlideView& view() { return *m_view; }
    /// Gives the window a restored client area of this size and lets the change settle, as
    /// when the user has resized the window.
    void setClientArea(int width, int height);
    /// Lets a change of the window's size or state settle: the events it brings are taken and
    /// the wait for the size to settle ends.
    void settle();
    /// A picture fitted while fitting: its size and place in the client area, which is the
    /// viewing area the overhang rule then measures against, so that no scroll bar shows.
    void expectFitted(QSize size, QPoint place, const char* what);
    /// A key or a character typed where the keyboard focus is, as a user types it.
    void key(int code);
    void type(char c);
    ScriptedDialogs& boxes() { return dialogs(); }

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    std::unique_ptr<viewer::SlideView> m_view;
};

} // namespace testing_support
