// Drawing on a real window surface: staves, clefs and notes land where the scale
// puts them, keep their shape, and persist across repaints.
#include <QtTest>

#include "core/notation.h"
#include "core/notes.h"
#include "core/title_art.h"
#include "platform/canvas.h"

using namespace cn;

class DrawingTest : public QObject {
    Q_OBJECT

    static QColor pixel_at(platform::ImageSurface& s, double x, double y) {
        const QPointF p = s.to_pixels(x, y);
        return s.image().pixelColor(QPoint(int(p.x()), int(p.y())));
    }

    // A lesson page: staff, treble clef and a few notes, saved for a look when
    // CLAVENOTE_SHOT_DIR names a folder.
    static void draw_lesson_page(platform::ImageSurface& s, bool bass) {
        s.set_back_colour(palette_colour(1));
        s.clear();
        set_activity_scale(s);
        draw_staff(staff_top, 15, 0, s, 0);
        draw_clef(staff_top, 15, 0, 120, s, bass);
        const struct { int key; const char* name; } notes[] = {
            {39, "C"}, {43, "E"}, {45, "F#"}, {49, "Bb"}, {56, "F"}, {60, "A"}, {67, "E"}, {32, "F"}};
        int x = 1800;
        for (const auto& n : notes) {
            const int written = n.name[1] == 'b' ? n.key + 1 : (n.name[1] == '#' ? n.key - 1 : n.key);
            draw_whole_note(s, x, note_staff_y(bass, written), n.name, 1, 2, 15, false);
            x += 950;
        }
    }

private slots:
    void notes_keep_their_shape_on_any_window_size() {
        for (QSize size : {QSize(640, 446), QSize(1280, 500), QSize(500, 700)}) {
            platform::ImageSurface s(size);
            draw_lesson_page(s, false);
            // Head colour left and right of the hole, background in the hole.
            const int y = note_staff_y(false, 43);  // E4 on the bottom line
            QCOMPARE(pixel_at(s, 2750 - 300, y - 30), QColor(0, 128, 0));
            QCOMPARE(pixel_at(s, 2750, y - 40), QColor(0, 0, 128));
            // The head is twice as wide as high, in pixels, whatever the window's proportions.
            const QPointF c = s.to_pixels(2750, y);
            const double rx_px = s.to_pixels(2750 + 390, y).x() - c.x();
            int top = int(c.y());
            while (s.image().pixelColor(int(c.x() - rx_px * 0.6), top - 1) == QColor(0, 128, 0)) --top;
            int bottom = int(c.y());
            while (s.image().pixelColor(int(c.x() - rx_px * 0.6), bottom + 1) == QColor(0, 128, 0)) ++bottom;
            // At 0.6 of the radius the head is 0.8 of its half height high on each side.
            const double half_height = (bottom - top) / 2.0 / 0.8;
            QVERIFY2(std::abs(half_height - rx_px * 0.5) <= 2.0,
                     qPrintable(QString("%1x%2: %3 vs %4").arg(size.width()).arg(size.height())
                                    .arg(half_height).arg(rx_px * 0.5)));
            if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
                s.image().save(QString("%1/notes_%2x%3.png").arg(QString(dir)).arg(size.width()).arg(size.height()));
        }
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty()) {
            platform::ImageSurface s(QSize(640, 446));
            draw_lesson_page(s, true);
            s.image().save(QString("%1/notes_bass.png").arg(QString(dir)));
        }
    }

    void drawing_persists_and_grows_with_the_canvas() {
        platform::Canvas canvas;
        canvas.resize(300, 200);
        canvas.show();
        auto& s = canvas.surface();
        s.set_back_colour(Rgb{255, 255, 255});
        s.clear();
        s.set_fore_colour(Rgb{255, 0, 0});
        s.box(0, 0, 600, 600, true);  // twips: 40 x 40 pixels
        canvas.resize(400, 300);
        QCOMPARE(s.image().pixelColor(10, 10), QColor(255, 0, 0));
        QCOMPARE(s.image().pixelColor(350, 250), QColor(255, 255, 255));
        QCOMPARE(s.scale().right, 400 * 15.0);  // the default scale follows the size
        set_activity_scale(s);
        canvas.resize(800, 600);
        QCOMPARE(s.scale().right, 9600.0);  // a user scale keeps its numbers
        QCOMPARE(s.to_pixels(9600, 6690).toPoint(), QPoint(800, 600));
    }

    void text_moves_the_current_position() {
        platform::ImageSurface s(QSize(400, 300));
        s.set_font(FontSpec{"Arial", 10, false, false});
        s.print("Incorrect");
        const double after = s.current_x();
        QVERIFY(after > 0);
        s.next_column();
        QCOMPARE(s.current_x(), s.column_width());
        s.print(std::string(30, 'W'));
        const double end_of_text = s.current_x();
        s.next_column();  // on to the next column start after the text
        const double columns = s.current_x() / s.column_width();
        QVERIFY(s.current_x() > end_of_text && s.current_x() - end_of_text <= s.column_width());
        QCOMPARE(columns, std::round(columns));
        s.print("x", true);
        QCOMPARE(s.current_x(), 0.0);
        QVERIFY(s.current_y() > 0);
    }

    void music_entry_title_is_red_on_top() {
        platform::ImageSurface s(QSize(640, 480));
        s.set_back_colour(Rgb{0, 0, 0});
        s.clear();
        s.set_scale(0, 0, 319, 199);
        s.set_draw_width(3);
        draw_title_art(s, "Music");
        int red = 0, dark = 0;
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2) {
                const QColor c = s.image().pixelColor(x, y);
                if (c.red() > 240 && c.green() < 20) ++red;
                else if (c.red() > 0 && c.red() < 200) ++dark;
            }
        QVERIFY(red > 200);   // the front pass
        QVERIFY(dark > 50);   // the shaded passes behind it
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
            s.image().save(QString("%1/music_entry.png").arg(QString(dir)));
    }
};

QTEST_MAIN(DrawingTest)
#include "test_drawing.moc"
