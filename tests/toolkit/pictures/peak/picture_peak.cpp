// Reads pictures as the program does and prints how many it read and its own peak
// resident memory in KiB, for tests that measure what a read costs:
//   picture_peak WIDTH HEIGHT FILE...  one thumbnail page read together (0 0: each at full size)
#include "support/peak_reading.h"

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    std::vector<QString> paths;
    for (int i = 3; i < argc; ++i)
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    testing_support::readAndReport(QSize(std::atoi(argv[1]), std::atoi(argv[2])), paths);
    return 0;
}
