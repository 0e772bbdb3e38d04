// The start of every target that reads pictures through Qt or draws them: fonts and Qt's
// readers need the application object; the offscreen platform needs no display.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
