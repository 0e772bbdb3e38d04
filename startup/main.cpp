#include "startup/program.h"
#include "toolkit/app.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tk::App::quietQtMessages();
    QApplication app(argc, argv);
    return startup::run();
}
