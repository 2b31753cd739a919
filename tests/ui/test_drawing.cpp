// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing on a real window surface: staves, clefs and notes land where the scale
// puts them, keep their shape, and persist across repaints.
#include <QtTest>

#include "core/notation.h"
#include "core/notes.h"
#include "core/notation_style.h"
#include "core/title_art.h"
#include "platform/canvas.h"
#include "platform/music_font.h"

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

    // The rows and columns of the image where a colour is, in logical pixels.
    static QRectF ink_of(const platform::ImageSurface& s, QColor colour) {
        const QImage& img = s.image();
        const double k = img.devicePixelRatio();
        int top = img.height(), bottom = -1, left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == colour) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom < 0) return {};
        return QRectF(left / k, top / k, (right - left + 1) / k, (bottom - top + 1) / k);
    }

private slots:
    void cleanup() { set_notation_style(NotationStyle::Classic); }

    // The font's glyphs land where the classic shapes are: a head's ink centred
    // on its line or space, a sign's ink level with it, a clef's ink where the
    // placing of the font says.
    void engraved_glyphs_stand_on_their_lines() {
        set_notation_style(NotationStyle::Engraved);
        const QColor green = platform::to_qcolor(palette_colour(10));
        // Where the ink's middle stands from the note, in line spacings: a flat's
        // bowl is on the note, its stem rises half a spacing higher than the bowl reaches down.
        struct Case {
            const char* what;
            int y;
            const char* name;
            double middle;
        };
        const Case cases[] = {{"head on a line", 2310, "", 0},      {"head in a space", 2520, "", 0},
                              {"head below the staff", 3570, "", 0}, {"sharp", 2310, "F#", 0},
                              {"flat", 2520, "Bb", -0.5}};
        for (const Case& c : cases) {
            platform::ImageSurface s(QSize(1016, 708));
            QVERIFY(s.has_music_face(MusicFace::Symbols));
            s.set_back_colour(palette_colour(1));
            s.clear();
            set_activity_scale(s);
            draw_whole_note(s, 4000, c.y, c.name, 1, 10, 1, false);
            if (c.name[0]) draw_whole_note(s, 4000, c.y, "", 1, 1, 1, false);  // the sign alone
            const QRectF ink = ink_of(s, green);
            QVERIFY2(!ink.isEmpty(), c.what);
            const double want = s.to_pixels(4000, c.y + c.middle * staff_line_spacing).y();
            QVERIFY2(std::fabs(ink.center().y() - want) < 2.0,
                     qPrintable(QString("%1: ink middle %2, expected %3").arg(c.what).arg(ink.center().y()).arg(want)));
        }
        for (const bool bass : {false, true}) {
            platform::ImageSurface s(QSize(1016, 708));
            s.set_back_colour(palette_colour(1));
            s.clear();
            set_activity_scale(s);
            draw_clef(staff_top, 10, 0, 0, s, bass);
            const QRectF ink = ink_of(s, green);
            const int line_y = staff_top + (bass ? 1 : 3) * staff_line_spacing;
            const GlyphInk expected = clef_ink(bass, line_y, clef_em(staff_line_spacing, bass));
            const QString where = QString("%1 clef: ink %2..%3, expected %4..%5")
                                      .arg(bass ? "bass" : "treble")
                                      .arg(ink.top()).arg(ink.bottom())
                                      .arg(s.to_pixels(0, expected.top).y()).arg(s.to_pixels(0, expected.bottom).y());
            QVERIFY2(std::fabs(ink.top() - s.to_pixels(0, expected.top).y()) < 2.5, qPrintable(where));
            QVERIFY2(std::fabs(ink.bottom() - s.to_pixels(0, expected.bottom).y()) < 2.5, qPrintable(where));
        }
    }

    // Without the music font the engraved style draws the classic shapes, with
    // no harm done; a file that is not a font is refused the same way.
    void a_missing_music_font_falls_back_to_classic_drawing() {
        set_notation_style(NotationStyle::Engraved);
        const QString installed = platform::installed_music_font_file(MusicFace::Symbols);
        QTemporaryDir dir;
        QFile junk(dir.filePath("Euterpe.ttf"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a font");
        junk.close();
        for (const QString& file : {QString("/nonexistent/Euterpe.ttf"), junk.fileName(), QString()}) {
            QVERIFY(!platform::load_music_font(MusicFace::Symbols, file));
            QVERIFY(platform::music_font_family(MusicFace::Symbols).isEmpty());
            platform::ImageSurface s(QSize(640, 446));
            QVERIFY(!s.has_music_face(MusicFace::Symbols));
            s.set_back_colour(palette_colour(1));
            s.clear();
            set_activity_scale(s);
            draw_staff(staff_top, 15, 0, s, 0);
            draw_clef(staff_top, 14, 4, 0, s, false);
            draw_whole_note(s, 4000, 2520, "Bb", 1, 10, 15, false);
            // The classic head: a ring of the note colour round a hole of the back colour.
            QCOMPARE(pixel_at(s, 4000 - 300, 2520), platform::to_qcolor(palette_colour(10)));
            QCOMPARE(pixel_at(s, 4000, 2520), platform::to_qcolor(palette_colour(1)));
        }
        QVERIFY(platform::load_music_font(MusicFace::Symbols, installed));
        QVERIFY(!platform::music_font_family(MusicFace::Symbols).isEmpty());
    }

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
