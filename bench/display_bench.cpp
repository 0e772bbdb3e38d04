// Full-size display of a 24-megapixel JPEG, from the list click to the picture set, against
// Qt's own reader into a fresh image and against the entropy-decoding floor (1/8 scale); and
// the same display fitted into the view, against a 1/4-scale decode on one thread; and, in a
// window on the screen, how soon the picture's top rows are painted, before the rest is decoded.

#include "bench/photo.h"
#include "bench/timing.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <jpeglib.h>
#include <vector>

namespace {
constexpr int runs = 9;

// libjpeg at a reduced scale on one thread. At 1/8 every coefficient is still entropy-decoded,
// but only the DC terms go through the inverse transform.
void decodeScaled(const QByteArray& bytes, unsigned int eighths)
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = eighths;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// The time from its start to the first paint of a widget, in milliseconds.
class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~FirstPaint() override { m_widget->removeEventFilter(this); }
    FirstPaint(const FirstPaint&) = delete;
    FirstPaint& operator=(const FirstPaint&) = delete;

    void start()
    {
        m_ms = -1;
        m_timer.start();
    }
    double ms() const { return m_ms; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_ms < 0)
            m_ms = double(m_timer.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    QWidget* m_widget;
    QElapsedTimer m_timer;
    double m_ms = -1;
};
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList names { QStringLiteral("photo1.jpg"), QStringLiteral("photo2.jpg") };
    for (int i = 0; i < names.size(); ++i)
        bench::photoLike(6000, 4000, quint32(i + 1)).save(dir.filePath(names[i]), "jpg", 92);
    QFile file(dir.filePath(names[0]));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();

    QDir::setCurrent(dir.path());
    viewer::SlideView view;
    view.Hide();
    int next = 0;
    // Every click shows the photo not on screen, with nothing read ahead or kept from before.
    const auto clickTheOther = [&] {
        view.File1.setSelected(next);
        next = 1 - next;
    };
    const auto nothingAhead = [&] { view.ahead.drop(tk::Drop::Ahead); };
    const double display = bench::medianMs(runs, clickTheOther, nothingAhead);
    view.FitPicture();
    const double fitted = bench::medianMs(runs, clickTheOther, nothingAhead);
    const QSize fittedSize(view.Picture2.Width(), view.Picture2.Height());
    view.ActualSize();
    view.Show();
    QCoreApplication::processEvents();
    std::vector<double> firstRows;
    const double shown = [&] {
        FirstPaint paint(view.Picture2.widget());
        return bench::medianMs(
            runs,
            [&] {
                paint.start();
                clickTheOther();
                firstRows.push_back(paint.ms());
            },
            nothingAhead);
    }();
    std::sort(firstRows.begin(), firstRows.end());
    view.Hide();
    const double qt = bench::medianMs(runs, [&] { QImageReader(dir.filePath(names[0])).read(); });
    const double floor = bench::medianMs(runs, [&] { decodeScaled(bytes, 1); });
    const double quarter = bench::medianMs(runs, [&] { decodeScaled(bytes, 2); });

    std::printf("Display of a 6000x4000 JPEG (%.1f MB, quality 92, photo-like gradients and "
                "grain), median of %d runs, offscreen platform\n",
        double(bytes.size()) / 1e6, runs);
    std::printf("  list click to picture set (File1.setSelected): %8.1f ms, shown %dx%d\n", display,
        view.Picture2.Width(), view.Picture2.Height());
    std::printf("  the same, fitted into the view (F):            %8.1f ms, shown %dx%d\n", fitted,
        fittedSize.width(), fittedSize.height());
    std::printf("  in a window shown: list click to picture set:  %8.1f ms\n", shown);
    std::printf("  in a window shown: its top rows painted:       %8.1f ms\n",
        firstRows[firstRows.size() / 2]);
    std::printf("  QImageReader::read() into a fresh QImage:      %8.1f ms\n", qt);
    std::printf("  libjpeg at 1/8 scale (entropy-decoding floor): %8.1f ms\n", floor);
    std::printf("  libjpeg at 1/4 scale, one thread (what fitting reads): %.1f ms\n", quarter);
    std::printf("  display / Qt reader: %.2f (goal <= 0.70)\n", display / qt);
    std::printf("  display / 1/8 floor: %.2f (goal <= 1.7)\n", display / floor);
    std::printf("  fitted / own size: %.2f (goal < 1)\n", fitted / display);
    std::printf("  fitted / 1/8 floor: %.2f\n", fitted / floor);
    std::printf("  top rows painted / display: %.2f (goal <= 0.4)\n",
        firstRows[firstRows.size() / 2] / display);
    std::printf("  shown window's display / display: %.2f (goal <= 1.15)\n", shown / display);
    return 0;
}
