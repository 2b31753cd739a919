// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the start-up benchmark compares against: the smallest Qt Widgets program
// with a main window and a menu bar.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
