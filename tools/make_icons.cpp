// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program icon (an SVG) as the PNG sizes of the desktop's icon theme:
// make_icons icon.svg out_folder  ->  out_folder/NxN/apps/clavenote.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons icon.svg out_folder\n");
        return 2;
    }
    // Set before QGuiApplication is constructed, since the platform plugin is chosen then;
    // offscreen lets the tool run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "make_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it is cleared; whatever the SVG leaves
        // unpainted stays transparent.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p);
        }
        // Both %2 take the size: folder "out" and size 48 give "out/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // mkpath also succeeds when the folder exists; a failure exits with 1, leaving the sizes
        // already written.
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/clavenote.png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
