// SPDX-License-Identifier: GPL-3.0-or-later
// At device pixel ratio 2 the pictures and the drawing surfaces are made at device
// pixels, not drawn at 1x and enlarged.
#include <QApplication>
#include <QtTest>

#include "lessons/sight_read.h"
#include "notation/keyboard.h"
#include "lessons/key_lessons.h"
#include "platform/canvas.h"
#include "platform/pictures.h"
#include "settings/settings_store.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// True when every 2x2 block of the image is one colour: a 1x picture made bigger.
bool looks_enlarged(const QImage& image) {
    // Converting to ARGB32 first makes pixel() return plain 32-bit colours whatever the source
    // format, so pixels in a block can be compared directly.
    const QImage im = image.convertToFormat(QImage::Format_ARGB32);
    // Only whole 2x2 blocks are checked. With an odd width or height the last column or row is
    // skipped, and an image with no complete block (such as 1x1) counts as enlarged.
    for (int y = 0; y + 1 < im.height(); y += 2)
        for (int x = 0; x + 1 < im.width(); x += 2) {
            const QRgb p = im.pixel(x, y);
            // One pixel that differs in any block is enough to show the image was drawn at full
            // device resolution.
            if (im.pixel(x + 1, y) != p || im.pixel(x, y + 1) != p || im.pixel(x + 1, y + 1) != p) return false;
        }
    return true;
}

}  // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from program state reset by the shared support helper, so settings changed
    // by one test cannot carry into the next.
    void init() {
        test::reset_program_state(3);
    }

    // This guards the other tests. Without QT_SCALE_FACTOR set in main the ratio would be 1, and
    // every doubled-size comparison below would check nothing.
    void screen_is_at_twice_the_pixels() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void pictures_are_drawn_at_device_pixels() {
        test::UiFixture fx;
        // Each name is paired with the logical size asked for. For example, piano.grf at 234x289
        // must come back as a 468x578 pixmap with ratio 2.
        const std::pair<const char*, QSize> cases[] = {
            {"piano.grf", QSize(234, 289)}, {"app_icon", QSize(64, 64)}, {"tb_exit", QSize(35, 51)},
            {"face_l.grf", QSize(32, 32)}, {"sr_mgn.gra", QSize(32, 32)}};
        for (const auto& [name, size] : cases) {
            const QPixmap pm = platform::load_picture(QString::fromLatin1(name), size);
            QVERIFY2(!pm.isNull(), name);
            QCOMPARE(pm.devicePixelRatio(), 2.0);
            QCOMPARE(pm.deviceIndependentSize().toSize(), size);
            QCOMPARE(pm.size(), size * 2);
            QVERIFY2(!looks_enlarged(pm.toImage()), name);
        }
    }

    // A picture is drawn once for each size a window shows it at; another program
    // folder's drawing is never mistaken for the one drawn before.
    void pictures_are_kept_per_size_and_folder() {
        test::UiFixture fx;
        const QSize big(100, 120), small(50, 60);
        const QPixmap first = platform::load_picture("piano.grf", big);
        QVERIFY(!first.isNull());
        // Asking again for the same name and size must return the pixmap already made, which an
        // equal cacheKey shows.
        QCOMPARE(platform::load_picture("piano.grf", big).cacheKey(), first.cacheKey());
        const QPixmap smaller = platform::load_picture("piano.grf", small);
        QCOMPARE(smaller.deviceIndependentSize().toSize(), small);
        QVERIFY(!looks_enlarged(smaller.toImage()));

        // A second data folder holds a piano.svg that is all red. If drawings were kept only by
        // name and size, the earlier piano would come back instead.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath("pictures"));
        QFile red(other.path() + "/pictures/piano.svg");
        QVERIFY(red.open(QIODevice::WriteOnly));
        red.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='12'>"
                  "<rect width='10' height='12' fill='#ff0000'/></svg>");
        red.close();
        // The old value is saved and put back right after the load, so the rest of the run sees
        // the original data folder.
        const QByteArray saved = qgetenv("CLAVENOTE_DATA_DIR");
        qputenv("CLAVENOTE_DATA_DIR", other.path().toLocal8Bit());
        const QImage shown = platform::load_picture("piano.grf", big).toImage();
        qputenv("CLAVENOTE_DATA_DIR", saved);
        // A pure red centre pixel proves the picture was drawn from the new folder and not taken
        // from the earlier drawing.
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    }

    void drawing_surface_and_keys_are_device_pixel_sized() {
        test::UiFixture fx;
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        w.resize(800, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        platform::Canvas* c = w.canvas();
        const QImage& backing = c->surface().image();
        // The backing image must be exactly twice the canvas's logical size in each direction.
        QCOMPARE(backing.size(), c->size() * 2);
        // The staff lines and the note head were drawn at device pixels.
        QVERIFY(!looks_enlarged(backing));

        PianoKeysWindow keys("Treble ");
        keys.open_in_main_window();
        keys.resize(800, 560);
        keys.show();
        KeyboardStrip* strip = keys.findChild<KeyboardStrip*>();
        QVERIFY(strip);
        KeyPicture* k = strip->key(strip->indices().front());
        // QTRY_VERIFY keeps processing events until the key's pixmap exists, so the check does not
        // depend on when the key is first painted.
        QTRY_VERIFY(!k->pixmap().isNull());
        QCOMPARE(k->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(k->pixmap().size(), k->size() * 2);
    }
};

int main(int argc, char** argv) {
    // The scale factor must be in the environment before QApplication is constructed, because Qt
    // reads it at start-up.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_high_dpi.moc"
