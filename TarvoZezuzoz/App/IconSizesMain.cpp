// Draws the app's mark (an SVG file) into the PNG sizes of the desktop's icon theme, one file a size:
//   TarvoZezuzozIconSizes <mark.svg> <folder> <size>...
// writes <folder>/<size>/tarvo-zezuzoz.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: TarvoZezuzozIconSizes <mark.svg> <folder> <size>...\n");
        return 2;
    }
    QSvgRenderer mark(arguments.at(1));
    if (!mark.isValid()) {
        std::fprintf(stderr, "TarvoZezuzozIconSizes: %s is no SVG image\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString& text : arguments.mid(3)) {
        bool number = false;
        const int side = text.toInt(&number);
        if (!number || side <= 0) {
            std::fprintf(stderr, "TarvoZezuzozIconSizes: %s is no size\n", qPrintable(text));
            return 2;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        mark.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        const QString folder = QDir(arguments.at(2)).filePath(text);
        if (!QDir().mkpath(folder) || !image.save(QDir(folder).filePath(QStringLiteral("tarvo-zezuzoz.png")))) {
            std::fprintf(stderr, "TarvoZezuzozIconSizes: couldn't write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
