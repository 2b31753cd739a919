// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/rhythm.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <cmath>

#include "core/notation.h"
#include "notation/answer_recording.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// One line holds five answers: position_ runs 1 to 5, and after the fifth right answer or skip
// right_answer returns position_ to 1 and increments lines_done_.
constexpr int notes_per_line = 5;
constexpr int last_line = 4;
// The same palette index serves as the surface's back colour and as the colour handed to
// load_progress_pictures.
constexpr int background = 7;  // light grey
// question draws pattern indexes from first_pattern to first_pattern + pattern_choices - 1, that
// is 25 to 34, so four rows always find four distinct patterns among the ten.
constexpr int first_pattern = 25, pattern_choices = 10;
// Every picture is loaded at this pixel height; the width follows from its layout units, and the
// label scales it down to the placed size.
constexpr int picture_pixels = 144;  // drawn this high, shown smaller

// The window's measures, from its scale width W and height H.
constexpr double W = activity_scale_width, H = activity_scale_height;
// All row and button measures are fractions of the scale width W and height H, so the layout
// follows the activity scale set in first_activate.
const double row_height = 0.15 * H;
const double row_width = 0.63 * W;
const double row_left = 0.01 * W;
// Rows start 0.075 H down and sit H / 4.5 apart: row 0 at 0.075 H, row 3 at about 0.742 H, whose
// bottom edge falls near 0.892 H.
double row_top(int r) { return H / 4.5 * r + 0.075 * H; }
// The spacing handed to lay_out_rhythm_row: three percent of the row width, rounded to whole
// units.
const int gap = static_cast<int>(std::lround(row_width * 0.03));
// Offsets each picture inside its row; dividing the spare height by 2.1 instead of 2 puts it a
// little above the centre.
const int picture_top = static_cast<int>(std::lround((row_height - rhythm_picture_height) / 2.1));
const double button_height = std::floor(0.05872 * H);
const double selection_left = 0.65 * W, selection_width = 1450;
const double column_left = 0.82 * W, column_width = 1600;
constexpr double tick_width = 400, tick_height = 330;
// Centres a selection button on the middle of row r; right_answer reuses it to find the answer
// button.
double selection_top(int r) { return row_top(r) + row_height / 2 - button_height / 2; }

// Keeps the picture's proportion: its width in pixels is picture_pixels times width_units over
// rhythm_picture_height, rounded, so a picture as wide as it is high in layout units loads at 144
// by 144.
QPixmap picture(const char* name, int width_units) {
    const int width = static_cast<int>(std::lround(double(picture_pixels) * width_units / rhythm_picture_height));
    return load_picture(QString::fromLatin1(name), QSize(width, picture_pixels));
}

// Every note, time signature and bar picture is one of these labels; it stays hidden until
// place_picture gives it a pixmap and a place.
QLabel* picture_label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->hide();
    return l;
}

// value is a note value index from 0 to rhythm_value_count - 1; it indexes both the width table
// and note_picture_.
int width_of_value(int value) { return rhythm_picture_widths.notes[static_cast<std::size_t>(value)]; }

}  // namespace

// The window runs under the "Treble " tag, and finished() reads treble_finished_.
RhythmWindow::RhythmWindow() : DrillWindow(QStringLiteral("Treble ")) {
    setWindowTitle(QStringLiteral("Rhythm"));
    // Buttons 0 to 3 answer with their row; the others map through the Button enum in the handler
    // below.
    make_buttons(9);
    const char* captions[9] = {"<Selection &1", "<Selection &2", "<Selection &3", "<Selection &4", "&Play Rhythm",
                               "&Repeat Rhythm", "&Skip", "&Setup", "&Quit"};
    for (int i = 0; i < 9; ++i) {
        but[i]->setText(QString::fromLatin1(captions[i]));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        f.setBold(true);
        but[i]->setFont(f);
        connect(but[i], &QPushButton::clicked, this, [this, i] {
            if (i <= 3) selection(i);
            else if (i == play_rhythm) question();
            else if (i == repeat_rhythm) play_midi(answer_file_);
            else if (i == skip) {
                // Skip is disabled at once so it cannot count twice. It records a wrong answer
                // with no selection, shows the right row numbered from 1, and goes through
                // right_answer so the tick and the progress move on as for a right answer.
                but[skip]->setEnabled(false);
                record_item_answer("Rhythm", answer_kind_rhythm, "", -1, answer_file_.toStdString(), "", false);
                message_box(QStringLiteral("Rhythm = Selection") + QStringLiteral(" ") + QString::number(answer_row_ + 1));
                right_answer();
            } else if (i == setup) show_setup_dialog();
            else if (i == quit) unload();
        });
    }

    Canvas* c = canvas();
    // The four white frames are the backgrounds of the rhythm rows; first_activate places them and
    // lowers them beneath the pictures.
    for (QFrame*& row : rhythm) {
        row = new QFrame(c);
        row->setFrameStyle(QFrame::Box | QFrame::Plain);
        row->setStyleSheet(QStringLiteral("QFrame { background: white; color: #808080; }"));
        row->hide();
    }
    // time_sig, bar_line and bar_end are indexed from 1, so slot 0 of each stays null.
    for (int i = 1; i <= 4; ++i) time_sig[i] = picture_label(c);
    for (QLabel*& n : rhythm_note) n = picture_label(c);
    for (int i = 1; i <= 12; ++i) bar_line[i] = picture_label(c);
    for (int i = 1; i <= 4; ++i) bar_end[i] = picture_label(c);
    check_icon = picture_label(c);

    time_frame = new QGroupBox(QStringLiteral("Time"), c);
    QFont frame_font(QStringLiteral("Arial"));
    frame_font.setPointSizeF(10);
    frame_font.setBold(true);
    time_frame->setFont(frame_font);
    // While a rhythm waits for its answer the options are greyed, but still read.
    QPalette greyed = time_frame->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        greyed.setColor(QPalette::Disabled, role, QColor(112, 112, 112));
    time_frame->setPalette(greyed);
    time_frame->hide();
    // Entry i captions t_sig_option[i]; entry 0 is blank because the options are indexed from 1.
    const char* options[5] = {"", "6 / 8", "2 / 4", "3 / 4", "4 / 4"};
    for (int i = 1; i <= 4; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(options[i]), time_frame);
        o->setFont(frame_font);
        t_sig_option[i] = o;
        // Option 1 (6/8) gives a measure length of 6 and options 2 to 4 their own index.
        // measure_length_ thus takes only 2, 3, 4 or 6, the slots load_pictures fills in
        // t_sig_picture_.
        connect(o, &QRadioButton::clicked, this, [this, i] { measure_length_ = i == 1 ? 6 : i; });
    }

    load_progress_pictures(true, *this, background);
}

void RhythmWindow::load_pictures() {
    const char* notes[rhythm_value_count] = {"rhythm_eighth",        "rhythm_beamed_pair", "rhythm_quarter",
                                             "rhythm_dotted_quarter", "rhythm_half",        "rhythm_dotted_half"};
    // note_picture_ is indexed by the same value numbers that lay_out_rhythm_row returns in
    // row.notes.
    for (int v = 0; v < rhythm_value_count; ++v) note_picture_[v] = picture(notes[v], width_of_value(v));
    // Only slots 2, 3, 4 and 6 receive pictures, matching the measure lengths the options can set.
    t_sig_picture_[2] = picture("time_sig_2_4", rhythm_picture_widths.time_signature);
    t_sig_picture_[3] = picture("time_sig_3_4", rhythm_picture_widths.time_signature);
    t_sig_picture_[4] = picture("time_sig_4_4", rhythm_picture_widths.time_signature);
    t_sig_picture_[6] = picture("time_sig_6_8", rhythm_picture_widths.time_signature);
    bar_line_picture_ = picture("bar_line", rhythm_picture_widths.bar_line);
    bar_end_picture_ = picture("bar_end", rhythm_picture_widths.end_bar);
    check_icon->setPixmap(load_picture(QStringLiteral("tick"), QSize(96, 79)));
}

void RhythmWindow::first_activate() {
    Surface& s = surface();
    set_activity_scale(s);
    s.set_back_colour(palette_colour(background));
    s.clear();
    load_faces(*this);
    load_pictures();
    Canvas* c = canvas();

    // setChecked does not emit clicked, so measure_length_ is set by hand to match the checked 4/4
    // option.
    t_sig_option[4]->setChecked(true);
    measure_length_ = 4;
    c->place(face_right, column_left, 0.05 * H, 480, 480);
    c->place(face_left, column_left + 48, 0.05 * H, 480, 480);
    c->place(time_frame, column_left, 0.15 * H, column_width, 2150);
    lay_out_options();

    for (int r = 0; r < 4; ++r) {
        c->place(rhythm[r], row_left, row_top(r), row_width, row_height);
        // The row frame goes to the back, and place_picture raises each picture, so the notes are
        // drawn over the white row.
        rhythm[r]->lower();
        c->place(but[r], selection_left, selection_top(r), selection_width, button_height);
    }
    // Play, Repeat, Skip, Setup and Quit stack in the right-hand column, one step apart, starting
    // level with the third row's selection button.
    const double step = std::floor(0.085 * H);
    for (int i = play_rhythm; i <= quit; ++i)
        c->place(but[i], column_left, selection_top(2) + step * (i - play_rhythm), column_width, button_height);
    // Only the tick's horizontal place is fixed here, centred over the selection buttons;
    // right_answer moves it down to the answered row.
    c->place(check_icon, selection_left + selection_width / 2 - tick_width / 2, 0, tick_width, tick_height);

    for (QFrame* row : rhythm) row->show();
    show_buttons(0, quit, *this);
    time_frame->show();
    show_normal_pointer();
    // Read once, at first activation; selection uses it to treat answers as guesses when no sound
    // can be heard.
    sound_off_ = tell_when_sound_off();
}

void RhythmWindow::redraw() {
    surface().clear();
    // The pictures and buttons are widgets and survive a clear; only the radio buttons need
    // placing again, because they follow the frame's current size.
    lay_out_options();
}

// The options inside the frame, top to bottom 2/4, 3/4, 4/4, 6/8, follow its size.
void RhythmWindow::lay_out_options() {
    const QRect frame = time_frame->rect();
    // Options sit top to bottom as 2/4, 3/4, 4/4, 6/8: k = 0 puts option 2 at 0.2 of the frame's
    // height, and k = 3 puts option 1 at 0.77.
    const int order[4] = {2, 3, 4, 1};
    for (int k = 0; k < 4; ++k) {
        QRadioButton* o = t_sig_option[order[k]];
        o->setGeometry(frame.width() / 8, int(frame.height() * (0.2 + 0.19 * k)), frame.width() * 3 / 4,
                       frame.height() / 7);
        o->setFont(time_frame->font());
    }
}

void RhythmWindow::activate() {
    DrillWindow::activate();
    // Every activation before the lesson finishes draws and plays a new set of rhythms.
    if (!finished()) question();
}

void RhythmWindow::place_picture(QLabel* p, const QPixmap& source, int row, int left, int width) {
    p->setPixmap(source);
    // left is measured from the row's left edge; vertically the picture sits picture_top below the
    // top of its row.
    canvas()->place(p, row_left + left, row_top(row) + picture_top, width, rhythm_picture_height);
    p->show();
    p->raise();
}

void RhythmWindow::draw_row(int r, std::string_view pattern) {
    const RhythmRowLayout row = lay_out_rhythm_row(pattern, measure_length_, gap);
    place_picture(time_sig[r + 1], t_sig_picture_[measure_length_], r, row.time_signature_left,
                  rhythm_picture_widths.time_signature);
    // Each row owns seven note labels. Slots past the pattern's notes are hidden so a longer
    // earlier rhythm leaves nothing behind.
    for (int k = 0; k < 7; ++k) {
        QLabel* n = rhythm_note[7 * r + k];
        if (k < int(row.notes.size()))
            place_picture(n, note_picture_[row.notes[k].value], r, row.notes[k].left, width_of_value(row.notes[k].value));
        else
            n->hide();
    }
    // At most three bar lines show per row. Unused ones are not hidden here; question hides all
    // twelve before drawing the rows.
    for (int b = 0; b < 3 && b < int(row.bar_lines.size()); ++b)
        place_picture(bar_line[3 * r + 1 + b], bar_line_picture_, r, row.bar_lines[b], rhythm_picture_widths.bar_line);
    place_picture(bar_end[r + 1], bar_end_picture_, r, row.end_bar_left, rhythm_picture_widths.end_bar);
}

int RhythmWindow::bar_lines_shown(int r) const {
    int shown = 0;
    // isVisible is true only while the window itself is shown, so the count is zero while the
    // window is hidden.
    for (int b = 1; b <= 3; ++b) shown += bar_line[3 * r + b]->isVisible() ? 1 : 0;
    return shown;
}

void RhythmWindow::question() {
    check_icon->hide();
    // draw_row shows only the bar lines a pattern needs, so every bar line is hidden first.
    for (int i = 1; i <= 12; ++i) bar_line[i]->hide();
    Random& rng = session().random;
    answer_row_ = rng.between(0, 3);
    const int group = rhythm_group(measure_length_);
    for (int r = 0; r < 4; ++r) {
        int index = 0;
        bool repeated = true;
        // Redraws the pattern index until it differs from the indexes of rows 0 to r - 1. If rows
        // 0 to 2 hold 27, 31 and 25, a draw of 31 for row 3 is thrown away and drawn again.
        while (repeated) {
            index = first_pattern + rng.between(0, pattern_choices - 1);
            repeated = std::find(row_patterns_.begin(), row_patterns_.begin() + r, index) != row_patterns_.begin() + r;
        }
        row_patterns_[r] = index;
        // Only the answer row's pattern gives the file that is played and recorded.
        if (r == answer_row_) answer_file_ = QString::fromStdString(rhythm_file_name(group, index));
        draw_row(r, rhythm_pattern(group, index));
    }
    // The rows are painted before playback starts.
    repaint();
    play_midi(answer_file_);
    mark_question_shown();
    but[repeat_rhythm]->setEnabled(true);
    but[skip]->setEnabled(true);
    // From here until a right answer or a skip, the selections answer, and Play and the time
    // signature are locked.
    set_choosing(true);
}

// While a rhythm waits for its answer the selections work; otherwise "&Play Rhythm"
// and the time signature do.
void RhythmWindow::set_choosing(bool choosing) {
    for (int k = 0; k <= 3; ++k) but[k]->setEnabled(choosing);
    but[play_rhythm]->setEnabled(!choosing);
    time_frame->setEnabled(!choosing);
    for (int i = 1; i <= 4; ++i) t_sig_option[i]->setEnabled(!choosing);
}

void RhythmWindow::selection(int k) {
    // A guess at a rhythm that cannot be heard is not kept in the history.
    if (!sound_off_)
        record_item_answer("Rhythm", answer_kind_rhythm, "", -1, answer_file_.toStdString(),
                           "Selection " + std::to_string(k + 1), k == answer_row_);
    // A wrong answer leaves the rhythm and the choosing state as they are, so the student can try
    // another row.
    if (k != answer_row_) {
        // Without sound the rhythm is guessed: a wrong guess only takes its
        // selection away until the next rhythm.
        if (sound_off_) but[k]->setEnabled(false);
        else signal_wrong_answer(*this);
        return;
    }
    right_answer();
}

void RhythmWindow::right_answer() {
    const QRectF answer(selection_left, selection_top(answer_row_), selection_width, button_height);
    // Centres the tick over the answer button and lifts it clear of the button by 0.3 of a button
    // height.
    canvas()->move_to(check_icon, answer.center().x() - tick_width / 2,
                      answer.top() - std::floor(0.3 * button_height) - tick_height);
    check_icon->show();
    check_icon->raise();
    but[skip]->setEnabled(false);
    advance_progress(*this, position_, lines_done_, false, 0, 7, true, notes_per_line, last_line);
    // Example: the fifth answer of the fifth line makes lines_done_ 5, which passes last_line, so
    // the lesson is marked finished.
    if (position_ == notes_per_line) {
        position_ = 1;
        ++lines_done_;
        if (lines_done_ > last_line) {
            treble_finished_ = true;
            // Returning here skips set_choosing(false), so the buttons keep the choosing state
            // they had while the rhythm waited.
            return;
        }
    } else {
        ++position_;
    }
    // Opens the next round: the selections are disabled, and Play and the time signature can be
    // used again.
    set_choosing(false);
}

bool RhythmWindow::query_unload() {
    // Stops any rhythm still playing; the window may always close.
    stop_music();
    return true;
}

void open_rhythm() {
    show_busy_pointer();
    QAction* item = main_window() ? main_window()->menu_item(QStringLiteral("rhythm")) : nullptr;
    // The menu command stays disabled while the lesson is open, and enable_on_close turns it back
    // on. With no main window there is no item to disable.
    if (item) item->setEnabled(false);
    auto* w = new RhythmWindow();
    if (item) w->enable_on_close(item);
    w->open_in_main_window();
}

}  // namespace cn
