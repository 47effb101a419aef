// Writes the program icon in the sizes a desktop's icon theme asks for:
//   mailvane-scale-icon <source.png> <output folder> <size>...
// giving <output folder>/<size>x<size>/mailvane.png for each size.
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s source.png folder size...\n", argv[0]);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString folder = QStringLiteral("%1/%2x%2").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (size <= 0 || !QDir().mkpath(folder)
            || !source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .save(folder + QStringLiteral("/mailvane.png"))) {
            std::fprintf(stderr, "cannot write size %d\n", size);
            return 1;
        }
    }
    return 0;
}
