// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/key_lessons.h"

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/spoken_names.h"
#include "notation/played_keys.h"
#include "notation/answer_recording.h"
#include "notation/window_tag.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/help_form.h"
#include "sound/middle_c_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Vertical place of the keyboard strip in canvas units (the canvas is 9600 wide); the wide Note
// Identification layout also puts Quit and Setup at this height.
constexpr double strip_top = 4630;
// Every lesson button gets this one size through place_button.
constexpr double button_width = 735, button_height = 495;
// The hint arrows and the question mark are loaded at this pixel size; their labels scale the
// picture to whatever rectangle they are placed in.
constexpr int picture_pixels = 128;

// Buttons of both lessons.
enum Button { help = 0, skip = 1, setup = 2, quit = 3, hint = 4, play = 5, middle_c = 6 };

}  // namespace

// ---- shared ------------------------------------------------------------------

KeyLessonWindow::KeyLessonWindow(const QString& tag, int button_count, bool wide_spacing)
    : DrillWindow(tag), wide_(wide_spacing) {
    // The paper colour scheme gets its own window colour; every other scheme uses a plain grey
    // background.
    QPalette p = palette();
    p.setColor(QPalette::Window, colour_scheme() == ColourScheme::Paper ? to_qcolor(paper::window) : QColor(192, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
    // Both numbers are derived from the spacing. Wide lines hold five notes and narrow ones eight.
    // reveal() ends the lesson when lines_done_ reaches notes_per_line_, so a wide lesson lasts
    // five lines and a narrow one eight. last_line_ only goes to advance_progress.
    notes_per_line_ = wide_ ? 5 : 8;
    last_line_ = wide_ ? 4 : 7;

    // A strip click reaches answer() with the key's index. answer() treats every index of 11 or
    // more as a key.
    strip_ = new KeyboardStrip(canvas());
    connect(strip_, &KeyboardStrip::key_clicked, this, [this](int key) { answer(key); });
    answer_strip_with_played_keys(this, strip_);

    // The captions follow the Button enum order, so button_count must not exceed the seven
    // captions. Piano keys takes the first four; note identification takes all seven.
    make_buttons(button_count);
    const char* captions[] = {"&Help", "&Skip", "Set&up", "&Quit", "&Hi&nt", "&Play", "&MC"};
    for (int i = 0; i < button_count; ++i) {
        but[i]->setText(QString::fromUtf8(captions[i]));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPointSizeF(10);
        but[i]->setFont(f);
        // Button clicks pass their index, which is below 11, so answer() handles them as buttons
        // and not as keys.
        connect(but[i], &QPushButton::clicked, this, [this, i] { answer(i); });
    }
    // Enter presses Quit.
    but[quit]->setDefault(true);
}

// Rebuilds the page from state. It draws the staff, then the clef with its progress mark, then
// each revealed note of the current line with its name at positions 1, 2, ... Last comes the
// pending question note, unless the lesson is over or the subclass keeps it hidden until answered.
void KeyLessonWindow::redraw() {
    Surface& s = surface();
    s.clear();
    draw_staff(staff_top, colours_.staff, 0, s, 0);
    draw_clef_progress();
    for (std::size_t i = 0; i < line_.size(); ++i) {
        const int position = int(i) + 1;
        draw_whole_note(s, note_x(position), line_[i].y, line_[i].name, colours_.background, colours_.note,
                        colours_.staff, wide_);
        print_name(position, line_[i]);
    }
    if (!finished() && draws_note_before_answer()) draw_note();
}

// The name sits 185 units above the note's y and is centred for the note's x. The fore colour is
// then set back to the note colour for the drawing that follows.
void KeyLessonWindow::print_name(int position, const ChosenNote& note) {
    print_note_name(*this, lesson_name_x(note_x(position)), note.y - 185, note.name,
                    colours_.foreground);
    surface().set_fore_colour(palette_colour(colours_.note));
}

void KeyLessonWindow::place_button(int i, double left, double top) {
    canvas()->place(but[i], left, top, button_width, button_height);
}

// surface() is not const, hence the const_cast. The x also depends on whether the surface is
// engraved and on the wide spacing.
int KeyLessonWindow::note_x(int position) const {
    // Engraved lines keep their first note (and its sign) clear of the clef.
    return lesson_note_x(engraved(const_cast<KeyLessonWindow*>(this)->surface()), position, wide_, true);
}

// Runs once, when the window first comes to the front. The strip stays hidden while it is built
// and sized. The colour set is chosen by clef. The page is drawn with a plain clef. Then both
// counters start again at the first note of the first line, and the subclass's first_note shows or
// plays the first question.
void KeyLessonWindow::first_activate() {
    strip_->hide();
    bass_ = is_bass_window(*this);
    Surface& s = surface();
    set_lesson_staff_scale(s);
    // The strip spans the room between the buttons (the whole width without the wide layout).
    strip_->width_units = session().wide_layout ? 8850 - 925 - 75 : 9600;
    build_keyboard(*strip_, bass_, false, false, strip_top);
    lay_out_buttons();
    show_buttons(0, int(but.size()) - 1, *this);

    // Bass and treble each have their own stored colour setting.
    colours_ = scheme_colours(app_settings().colours[bass_ ? colours_bass_piano_keys : colours_treble_piano_keys]);
    s.set_back_colour(palette_colour(colours_.background));
    s.set_fore_colour(palette_colour(colours_.foreground));
    strip_->text_colour = QColor(palette_colour(colours_.foreground).r, palette_colour(colours_.foreground).g,
                                 palette_colour(colours_.foreground).b);
    setWindowTitle(window_tag(*this) + lesson_name());
    load_faces(*this);
    load_progress_pictures(bass_, *this, colours_.background);

    s.clear();
    draw_staff(staff_top, colours_.staff, 0, s, 0);
    draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    strip_->show();
    // The counters are reset before the first note is chosen so the progress marks start from an
    // empty line.
    note_position_ = 1;
    lines_done_ = 0;
    choose_next_note();
    first_note();
    show_normal_pointer();
}

// Picks the next question from the user's level and note type with the session's shared random
// source. Sharps and flats are allowed here, because naturals_only is passed as false.
void KeyLessonWindow::choose_next_note() {
    bool naturals_only = false;
    note_ = choose_note(bass_, app_settings().user_level, app_settings().note_type, naturals_only, 0,
                        session().random);
    mark_question_shown();
}

// The accessible description carries the question as text, so a screen reader gets the note that
// is drawn at the current position.
void KeyLessonWindow::draw_note() {
    canvas()->setAccessibleDescription(QString::fromStdString(staff_question_text(bass_, note_.y, note_.name)));
    draw_whole_note(surface(), note_x(note_position_), note_.y, note_.name, colours_.background, colours_.note,
                    colours_.staff, wide_);
}

void KeyLessonWindow::show_help() {
    // Every white key's name shows until the note help window closes.
    show_white_labels(*strip_, true);
    show_note_help_at(bass_, 700);
    show_white_labels(*strip_, false);
}

// Indexes 11 and above are keys, and each one counts as an attempt. A wrong key calls the
// wrong_key hook and stays on the same note. A right key calls reveal(), which moves on. When
// counts_answers() is false, nothing is counted or recorded and no wrong signal is given. Keys
// pressed after the lesson has finished are ignored.
void KeyLessonWindow::answer(int index) {
    const bool counted = counts_answers();
    if (index >= 11) {
        if (finished()) return;  // the session is over: keys only sound their press
        if (counted) {
            count_attempt(bass_);
            record_item_answer(lesson_name().toStdString(), answer_kind_key, bass_ ? "Bass" : "Treble", note_.key,
                               note_.name, key_name(index), index == note_.key);
        }
        if (index != note_.key) {
            wrong_key(index);
            if (counted) signal_wrong_answer(*this);
            return;
        }
        if (counted) count_correct(bass_);
        reveal();
        return;
    }
    // The subclass sees the buttons first, so Hint, Play and MC in note identification never reach
    // the switch.
    if (handle_button(index)) return;
    switch (index) {
    // Skip is recorded as a failed attempt with an empty answer. It then reveals the note exactly
    // as a right answer would, so the line still advances.
    case skip:
        if (counted) {
            count_attempt(bass_);
            record_item_answer(lesson_name().toStdString(), answer_kind_key, bass_ ? "Bass" : "Treble", note_.key,
                               note_.name, "", false);
        }
        reveal();
        break;
    case setup: show_setup_dialog(); break;
    case quit: unload(); break;
    case help: show_help(); break;
    default: break;
    }
}

// In the narrow layout the stage equals the number of lines done, from 0 to 8. The wide layout
// spreads its five lines over the same range. For example, 3 lines done gives stages[3], which is
// 6. std::min keeps the index within the six entries.
int KeyLessonWindow::clef_stage() const {
    if (!wide_) return lines_done_;
    static constexpr int stages[] = {0, 2, 4, 6, 7, 8};
    return stages[std::min(lines_done_, 5)];
}

// The plain clef is drawn first, then the indicator for the reached stage over it; at stage 0 the
// indicator is left out.
void KeyLessonWindow::draw_clef_progress() {
    draw_clef(staff_top, colours_.clef, 0, 0, surface(), bass_);
    if (clef_stage() > 0) draw_clef(staff_top, colours_.clef_indicator, clef_stage(), 0, surface(), bass_);
}

// before_reveal runs first, so note identification can draw the hidden note before its name is
// printed. The note is kept in line_ so redraw() can repeat it.
void KeyLessonWindow::reveal() {
    before_reveal();
    play_note_tune_if_enabled(note_.key);
    Surface& s = surface();
    print_name(note_position_, note_);
    line_.push_back(note_);

    // advance_progress gets the position of the note just answered, before it is moved on.
    advance_progress(*this, note_position_, lines_done_, false, 0, 2, wide_, notes_per_line_, last_line_, true);
    if (note_position_ == notes_per_line_) {
        note_position_ = 1;
        ++lines_done_;
        line_.clear();
        // After the last line the page is not cleared, so the final line stays on screen beside
        // the finished clef.
        if (lines_done_ < notes_per_line_) {
            s.clear();
            draw_staff(staff_top, colours_.staff, 0, s, 0);
        }
        draw_clef_progress();
        // The finished flag belongs to the clef being drilled. The method returns without choosing
        // a new note, so no further question is asked.
        if (lines_done_ == notes_per_line_) {
            (bass_ ? bass_finished_ : treble_finished_) = true;
            after_last_line();
            return;
        }
    } else {
        ++note_position_;
    }
    choose_next_note();
    next_note();
}

// ---- piano keys ----------------------------------------------------------------

PianoKeysWindow::PianoKeysWindow(const QString& tag)
    : KeyLessonWindow(tag, 4, app_settings().note_type != note_type_natural) {}

// In the wide layout the buttons stand in two columns at x 0 and 8850, and the strip fills the
// width between them. Otherwise all four buttons stand down the left edge.
void PianoKeysWindow::lay_out_buttons() {
    if (session().wide_layout) {
        place_button(quit, 0, 4500);
        place_button(skip, 0, 5500);
        place_button(setup, 8850, 4500);
        place_button(help, 8850, 5500);
    } else {
        place_button(quit, 0, 120);
        place_button(skip, 0, 3625);
        place_button(setup, 0, 4120);
        place_button(help, 0, 6195);
    }
}

// Piano keys shows every note on the staff, both the first one and each after a reveal.
void PianoKeysWindow::first_note() { draw_note(); }
void PianoKeysWindow::next_note() { draw_note(); }

// Closing goes ahead unless the student cancels the confirmation.
bool PianoKeysWindow::query_unload() {
    bool cancel = false;
    confirm_window_quit(cancel, window_tag(*this) + lesson_name());
    return !cancel;
}

// ---- note identification -----------------------------------------------------------

NoteIdWindow::NoteIdWindow(const QString& tag) : KeyLessonWindow(tag, 7, true) {
    // The labels pass mouse events through, so a picture over the strip never blocks a key click.
    // Each stays hidden until it is placed.
    auto picture = [this](const char* name) {
        auto* l = new QLabel(canvas());
        l->setScaledContents(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setPixmap(load_picture(QString::fromLatin1(name), QSize(picture_pixels, picture_pixels)));
        l->hide();
        return l;
    };
    hint_up_ = picture("hint_up");
    hint_down_ = picture("hint_down");
    question_ = picture("question");
    // While the timer runs, the question mark blinks by toggling its visibility every 400 ms.
    question_timer_.setInterval(400);
    connect(&question_timer_, &QTimer::timeout, this, [this] { question_->setVisible(!question_->isVisible()); });
}

void NoteIdWindow::lay_out_buttons() {
    // With note names other than letters, the MC button takes the session's middle C caption.
    if (app_settings().note_language != language_letters)
        but[middle_c]->setText(QString::fromStdString(session().note_names.middle_c_caption));
    if (session().wide_layout) {
        place_button(quit, 0, strip_top);
        place_button(setup, 8850, strip_top);
        place_button(skip, 0, 5500);
        place_button(help, 8850, 5500);
    } else {
        place_button(quit, 0, 120);
        place_button(skip, 0, 3625);
        place_button(setup, 0, 4120);
        // The 0.252 to 0.815 fractions of the 9600-unit width give left edges of about 2419, 4224,
        // 6019 and 7824. Help, Play, Hint and MC form one row at 4120 in the narrow layout; the
        // last three keep that row in the wide layout too.
        place_button(help, 0.252 * 9600, 4120);
    }
    place_button(hint, 0.627 * 9600, 4120);
    place_button(play, 0.44 * 9600, 4120);
    place_button(middle_c, 0.815 * 9600, 4120);
}

void NoteIdWindow::first_note() {
    // Without sound the student is told so once; the middle C that nobody would
    // hear is not offered.
    sound_off_ = tell_when_sound_off();
    // The reference middle C is played in a modal window before the first note, and only when
    // sound is on.
    if (!sound_off_) {
        MiddleCWindow reference(this);
        run_modal(reference);
    }
    play_note(note_.key);
    // The first question mark is centred at 1635 + 240 = 1875. put_question takes away 240 again,
    // so its left edge is 1635.
    put_question(1635 + 240);
}

// x is the centre of a 480-unit square at height 2000. The square is raised above the canvas
// drawing, and its blinking starts.
void NoteIdWindow::put_question(double x) {
    canvas()->place(question_, x - 240, 2000, 480, 480);
    question_->show();
    question_->raise();
    question_timer_.start();
}

// A busy pointer is shown for as long as the call plays the key's MIDI file and waits for it.
void NoteIdWindow::play_note(int key) {
    show_busy_pointer();
    play_midi_and_wait(QStringLiteral("midi_tmp\\nottmp%1.mid").arg(key));
    show_normal_pointer();
}

// Returning true tells answer() the press has been handled.
bool NoteIdWindow::handle_button(int index) {
    switch (index) {
    case hint: show_hint(); return true;
    case play: play_note(note_.key); return true;
    case middle_c: play_note(middle_c_key); return true;
    default: return false;
    }
}

// A wrong key only hides any old arrow and remembers the key. No arrow appears until Hint is
// pressed.
void NoteIdWindow::wrong_key(int key) {
    hint_up_->hide();
    hint_down_->hide();
    last_wrong_key_ = key;
}

// last_wrong_key_ is 0 until a wrong key has been pressed since the note was asked; next_note sets
// it back to 0. The arrow points down when the asked note's key number is lower than the wrong
// key's, and up otherwise. Nothing is shown if the strip has no picture for that key.
void NoteIdWindow::show_hint() {
    if (last_wrong_key_ == 0) {
        message_box(QStringLiteral("Please make an attempt before getting a hint!"), Buttons::ok, Icon::exclamation);
        return;
    }
    QLabel* arrow = note_.key < last_wrong_key_ ? hint_down_ : hint_up_;
    KeyPicture* key = strip()->key(last_wrong_key_);
    if (!key) return;
    // 30 points below the strip's top, centred on the wrong key.
    const double per_point = strip()->units_per_point();
    const QRectF strip_place = strip()->property("clavenotePlace").toRectF();
    const double arrow_width = 16 * per_point, arrow_height = 24 * per_point;
    // The arrow is lined up 11.25 points into a white key, or 6 points into a black key, from the
    // key's left edge inside the strip's place. The left edge is then half of the 16-point arrow
    // width to the left of that line.
    const double centre = strip_place.left() + strip()->key_left_units(last_wrong_key_) +
                          (strip()->index_is_white(last_wrong_key_) ? 11.25 : 6) * per_point;
    canvas()->place(arrow, std::round(centre - arrow_width / 2), strip_place.top() + 30 * per_point, arrow_width,
                    arrow_height);
    arrow->show();
    arrow->raise();
}

// The note was never drawn while it was the question, so it is drawn now. The question mark and
// its blinking stop.
void NoteIdWindow::before_reveal() {
    hint_up_->hide();
    hint_down_->hide();
    draw_note();
    question_->hide();
    question_timer_.stop();
}

// Once the lesson is over, Hint, Play and MC are turned off.
void NoteIdWindow::after_last_line() {
    but[hint]->setEnabled(false);
    but[play]->setEnabled(false);
    but[middle_c]->setEnabled(false);
}

// note_position_ has already moved on in reveal(), so the question mark appears where the new note
// will be drawn.
void NoteIdWindow::next_note() {
    last_wrong_key_ = 0;
    play_note(note_.key);
    put_question(note_x(note_position()));
}

}  // namespace cn
