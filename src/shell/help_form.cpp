// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_form.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/notation.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The window's scale: the drawing keeps one unit as wide as it is high, so the
// client area has the scale's shape (plus a pixel each side for the staff's end bars).
constexpr double scale_left = 15, scale_top = -120, scale_right = 9600, scale_bottom = 7200;
// The scale spans 9585 by 7320 units (9600 - 15 across, 7200 + 120 down). With square units, 375
// pixels of height leaves about 491 pixels across for the drawing.
constexpr int client_width = 494;   // pixels
constexpr int client_height = 375;

// Places of the controls in the scale's units, in the band under the drawing.
struct Place {
    double left, top, width, height;
};
// Two caption slots, lines above and spaces below. The bass pair and the treble pair share them
// through i % 2, and show_sentences shows only one pair at a time.
constexpr Place caption_place[2] = {{950, 5650, 5000, 450}, {950, 6250, 5000, 450}};
// The face lies at the left end of the lower caption slot, beside the treble spaces sentence.
constexpr Place face_place{1010, 6250, 450, 450};
constexpr Place image2_place{150, 5500, 700, 1300};
constexpr Place image1_place{6150, 5450, 1900, 1350};
constexpr Place ok_place{8200, 5900, 1250, 560};

// Ordered bass lines, bass spaces, treble lines, treble spaces, the same order as label1_.
const char* const design_sentences[4] = {
    " LINES: Good Boys Do Fine Always",
    " SPACES: All Cows Eat Grass",
    " LINES: Every Good Boy Does Fine",
    " SPACES: F A C E",
};

// Letter indices (0 = A) of the lines and spaces of each clef, bottom to top.
const std::vector<int> bass_lines{6, 1, 3, 5, 0}, bass_spaces{0, 2, 4, 6};
const std::vector<int> treble_lines{4, 6, 1, 3, 5}, treble_spaces{5, 0, 2, 4};

// The rest of the word that a letter of the ladder starts, for letter names.
const char* word_ending(bool bass, int k) {
    // k is the ladder step, 0 at the top; steps 6 to 14 lie on the staff. For bass every step in
    // that range has an ending, for example k = 6 is A with "lways" and k = 7 is G with "rass".
    // For treble only the even steps (the lines) get one. Every other step returns an empty
    // string.
    if (bass) {
        static const char* const endings[] = {"lways", "rass", "ine", "at", "o", "ows", "oys", "ll", "ood"};
        return k >= 6 && k <= 14 ? endings[k - 6] : "";
    }
    switch (k) {
        case 6: return "ine";
        case 8: return "oes";
        case 10: return "oy";
        case 12: return "ood";
        case 14: return "very";
        default: return "";
    }
}

// Looks up each letter index in the session's display names and joins them with two spaces, so
// five letters give five names.
std::string joined_names(const std::vector<int>& letters) {
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i) text += "  ";
        text += session().note_names.display[letters[i]];
    }
    return text;
}

QLabel* make_caption(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    // Yellow bold text on black. Each caption starts hidden and only show_sentences makes it
    // visible.
    l->setStyleSheet(QStringLiteral("color: #ffff00; background: #000000;"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    l->setFont(f);
    l->hide();
    return l;
}

QLabel* make_picture(QWidget* parent, const QString& name, const QRect& r) {
    auto* l = new QLabel(parent);
    l->setGeometry(r);
    // A translucent background lets the pictures sit over the drawing without covering it with a
    // box.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    l->setPixmap(load_picture(name, r.size()));
    return l;
}

}  // namespace

HelpForm::HelpForm(QWidget* parent) : QDialog(parent) {
    trim_system_menu(*this);
    setFixedSize(client_width, client_height);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    canvas_ = new Canvas(this);
    canvas_->setGeometry(rect());
    ImageSurface& s = canvas_->surface();
    // The surface takes the window's size and device pixel ratio, so the drawing stays sharp on
    // high-density screens.
    s.resize(size(), devicePixelRatioF());
    s.set_keep_proportions(true);
    s.set_scale(scale_left, scale_top, scale_right, scale_bottom);
    s.set_fill_style(FillStyle::Solid);

    // Turns a Place in scale units into a pixel rectangle. It depends on set_scale above, so every
    // control is placed after the scale is set.
    const auto at = [&s](const Place& p) { return s.to_pixels(p.left, p.top, p.width, p.height); };
    image1_ = make_picture(canvas_, QStringLiteral("help_notes"), at(image1_place));
    image2_ = make_picture(canvas_, QStringLiteral("help_quaver"), at(image2_place));
    for (int i = 0; i < 4; ++i) {
        label1_[i] = make_caption(canvas_);
        label1_[i]->setText(QString::fromLatin1(design_sentences[i]));
        label1_[i]->setGeometry(at(caption_place[i % 2]));
    }
    image3_ = make_picture(canvas_, QStringLiteral("help_face"), at(face_place));
    image3_->hide();

    command1_ = new QPushButton(QStringLiteral("&OK"), canvas_);
    command1_->setGeometry(at(ok_place));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
}

void HelpForm::clear_drawing() {
    surface().clear();
    printed_.clear();
}

void HelpForm::print(const std::string& utf8, bool line_end) {
    Surface& s = surface();
    // The position is taken before print, because print moves it. Empty texts are not recorded but
    // still go to print, so a line_end still moves the cursor.
    if (!utf8.empty())
        printed_.push_back({utf8, s.current_x(), s.current_y(), s.fore_colour(), s.font().point_size});
    s.print(utf8, line_end);
}

void HelpForm::show_sentences(bool bass) {
    // first is the index of the clef's lines caption (0 for bass, 2 for treble); its spaces
    // caption follows at first + 1.
    const int first = bass ? 0 : 2;
    // In any other naming language the letter sentences do not apply, so the captions list the
    // names of the lines and of the spaces instead.
    if (app_settings().note_language != language_letters) {
        label1_[first]->setText(QString::fromStdString(joined_names(bass ? bass_lines : treble_lines)));
        label1_[first + 1]->setText(
            QString::fromStdString(joined_names(bass ? bass_spaces : treble_spaces)));
    } else {
        label1_[first]->setText(QString::fromLatin1(design_sentences[first]));
        label1_[first + 1]->setText(QString::fromLatin1(design_sentences[first + 1]));
        if (!bass) image3_->show();
    }
    label1_[first]->show();
    label1_[first + 1]->show();
    // raise keeps the face above the caption it overlaps whenever it is shown.
    image3_->raise();
}

void HelpForm::hide_sentences() {
    image3_->hide();
    for (QLabel* l : label1_) l->hide();
}

void HelpForm::done(int result) {
    // The captions are hidden after the base done, so the next showing, perhaps for the other
    // clef, starts with none visible; closed is emitted last.
    QDialog::done(result);
    hide_sentences();
    emit closed();
}

HelpForm& help_form() {
    // The QPointer turns null if the form is destroyed, and the next call then makes a new one.
    static QPointer<HelpForm> form;
    if (!form) form = new HelpForm;
    return *form;
}

int show_note_help(HelpForm& w, bool bass) {
    show_busy_pointer();
    Surface& s = w.surface();
    // The scale is set again on each showing, so the drawing below is always in the window's
    // units.
    s.set_scale(scale_left, scale_top, scale_right, scale_bottom);
    s.set_back_colour(palette_colour(bass ? 13 : 9));
    w.clear_drawing();
    w.setWindowTitle(QString::fromLatin1(bass ? "Bass " : "Treble ") + QStringLiteral("Help - Notes"));
    // The top step starts at G for bass and E for treble (letter index, 0 = A).
    const int first_letter = bass ? 6 : 4;

    w.show_sentences(bass);

    draw_clef(staff_top, 15, 0, 0, s, bass);
    draw_staff(staff_top, 15, 15, s, default_staff_width);

    // The ladder: one name per staff position from three ledger lines above the
    // staff to three below, alternately in a right and a left column.
    const bool letters = app_settings().note_language == language_letters;
    const FontSpec letter_font{"MS Sans Serif", 13.5, true, false};
    const FontSpec ending_font{"MS Sans Serif", 8.25, true, false};
    int letter = first_letter;
    // Even steps go in the right column starting at 9000 and odd steps in the left starting at
    // 4875. Each cursor moves 375 left before use, so the names slant: k = 0 at 8625, k = 1 at
    // 4500, k = 2 at 8250.
    double even_x = 9000, odd_x = 4875;
    for (int k = 0; k <= 21; ++k) {
        // y grows by one staff_step per step, from k = 0 at the top to k = 21 at the bottom.
        const double y = staff_step * k;
        double& cursor = k % 2 == 0 ? even_x : odd_x;
        cursor -= 375;
        const double x = cursor;
        // Names on the staff (steps 6 to 14) take one palette colour and names off the staff
        // another.
        const int colour = k >= 6 && k <= 14 ? 14 : 10;

        // A short ledger line under, through or over the name outside the staff.
        s.set_fore_colour(palette_colour(15));
        // Off the staff, even steps get a stroke at y + 210. Odd steps get one at y + 420 above
        // the staff and at y below it. Steps 5 and 15 get none.
        if (k % 2 == 0 && (k < 5 || k > 15)) s.line(x - 210, y + 210, x + 420, y + 210);
        else if (k % 2 == 1 && k < 5) s.line(x - 210, y + 420, x + 420, y + 420);
        else if (k % 2 == 1 && k > 15) s.line(x - 210, y, x + 420, y);

        s.set_fore_colour(palette_colour(colour));
        s.set_current(x, y - 85);
        s.set_font(letter_font);
        w.print(letters ? std::string(1, static_cast<char>('A' + letter))
                        : session().note_names.display[letter]);
        // The word ending is printed 225 units lower in the smaller font, and its line_end moves
        // the cursor to the next line.
        s.set_current(s.current_x(), s.current_y() + 225);
        s.set_font(ending_font);
        w.print(letters ? word_ending(bass, k) : "", true);

        // Letters run down the alphabet and wrap from A to G: from E the ladder goes 4, 3, 2, 1,
        // 0, 6, 5 and on.
        letter = letter == 0 ? 6 : letter - 1;
    }

    // On screens wider than 640 pixels the captions are set to 9.75 points.
    if (screen_size().width() > 640)
        for (int i = 0; i < 4; ++i) {
            QFont f = w.sentence_label(i)->font();
            f.setPointSizeF(9.75);
            w.sentence_label(i)->setFont(f);
        }

    show_normal_pointer();
    return run_modal(w);
}

int show_note_help_centred(bool bass) {
    HelpForm& w = help_form();
    centre_on_screen(w);
    return show_note_help(w, bass);
}

int show_note_help_at(bool bass, int top_twips) {
    HelpForm& w = help_form();
    // Top and centring in one move: a hidden window reads its position back
    // without the frame, so moving it twice would let it creep.
    w.move((screen_size().width() - w.frameGeometry().width()) / 2, px(top_twips));
    return show_note_help(w, bass);
}

}  // namespace cn
