// Writes seed inputs of the metafile targets into the folder given: small pictures whose text
// the font engine could not rasterise, the WMF ones into wmf/ and the EMF ones into emf/.
#include "support/hostile_text_metafiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: metafile_seeds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    for (const auto& file : support::unrasterisableTextMetafiles()) {
        const bool emf = file.bytes.startsWith(QByteArray("\x01\0\0\0", 4));
        const QString format = emf ? QStringLiteral("emf") : QStringLiteral("wmf");
        if (!folder.mkpath(format))
            return 1;
        QString name = file.name;
        name.replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','));
        QFile out(folder.filePath(format + QLatin1Char('/') + name + QLatin1Char('.') + format));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return 1;
        ++written;
    }
    std::printf("%d seeds\n", written);
    return 0;
}
