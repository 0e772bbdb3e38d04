// The start of every target that reads pictures through Qt or draws them: fonts and Qt's
// readers need the application object; the offscreen platform needs no display.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit its destructor would run Qt's clean-up routines after the exit
    // handlers had already destroyed the caches they clean (a hatched brush's pattern images).
    static const QGuiApplication* const app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}
