// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/sr_drill.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/spoken_names.h"
#include "notation/answer_recording.h"
#include "notation/drill_framework.h"
#include "notation/played_keys.h"
#include "platform/answer_keys.h"
#include "platform/canvas.h"
#include "platform/labels.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/main_window.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// After the eighth note of a line, advance clears the page and starts the next line at position 1.
constexpr int notes_per_line = 8;
// A note's x on the line: engraved lines keep their first note clear of the clef.
int note_x(const Surface& s, int position) { return lesson_note_x(engraved(s), position, false, false); }
// The vertical place, in surface units, of the status text that write_bottom_line prints.
constexpr int bottom_line_y = 6300;

// Lifts a palette index below 8 by 8 and leaves others unchanged: 4 becomes 12, while 9 stays 9.
int bright(int colour) { return colour < 8 ? colour + 8 : colour; }


// A number as the program writes it in texts: a leading blank when not negative.
QString number_text(int n) { return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n); }

}  // namespace

// A frameless top-level window whose closing does not end the application. It is kept for reuse
// after the drill ends.
SightReadDrillWindow::SightReadDrillWindow(bool bass) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), bass_(bass) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(bass ? QStringLiteral("sr_drill_bass") : QStringLiteral("sr_drill_treble"));
    canvas_ = new Canvas(this);
    canvas_->surface().set_keep_proportions(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    // Before the first layout the controls are not placed, so resizes are ignored until lay_out
    // has run.
    connect(canvas_, &Canvas::resized, this, [this] {
        if (!needs_layout_) draw_page();
    });

    // Buttons 0 to 6 are the letters A to G, then 7 Help, 8 Skip, 9 Setup, 10 Reset and 11 Quit.
    const char* captions[] = {"A", "B", "C", "D", "E", "F", "G", "&Help", "&Skip", "Set&up", "&Reset", "&Quit"};
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), canvas_);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPointSizeF(i < 7 ? 34.5 : 12);
        b->setFont(f);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { on_button(i); });
        but.push_back(b);
    }
    but[11]->setDefault(true);
    answer_letters_with_played_keys(
        this, [this] { return note_.key; }, [this] { return note_.name.empty() ? ' ' : note_.name[0]; },
        [this](int letter) { return but[letter]; });
    // The keys A to G (and Alt with them) answer while the drill is in front.
    new AnswerKeys(*this, [this](int letter, bool) -> QWidget* { return but[letter]; });

    Command1 = new QPushButton(QStringLiteral("Co&ntinuous"), canvas_);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSizeF(12);
    Command1->setFont(f);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &SightReadDrillWindow::switch_mode);

    HScroll1 = new QScrollBar(Qt::Horizontal, canvas_);
    // The delay runs from 100 to 5000 milliseconds and starts at 1000; delay_changed makes it the
    // timer's interval.
    HScroll1->setRange(100, 5000);
    HScroll1->setSingleStep(100);
    HScroll1->setPageStep(500);
    HScroll1->setValue(1000);
    HScroll1->hide();
    connect(HScroll1, &QScrollBar::valueChanged, this, &SightReadDrillWindow::delay_changed);

    Label1 = text_label(canvas_, QStringLiteral("Delay: 1.0 sec."), QStringLiteral("black"), 10, true, QStringLiteral("Arial"));
    Label1->hide();
    Label2 = new QLabel(canvas_);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setStyleSheet(QStringLiteral("color: #0000ff; background: white;"));
    QFont best(QStringLiteral("Arial"));
    best.setBold(true);
    best.setPointSizeF(12);
    Label2->setFont(best);
    Label2->hide();

    // One tick a second counts down the timed drill; in continuous mode each tick moves to the
    // next note.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &SightReadDrillWindow::timer_tick);
}

Surface& SightReadDrillWindow::surface() { return canvas_->surface(); }

QString SightReadDrillWindow::caption() const {
    return (bass_ ? QStringLiteral("Bass ") : QStringLiteral("Treble ")) + QStringLiteral("Sight Reading") +
           QStringLiteral(" Speed Drill");
}

void SightReadDrillWindow::show_drill(QAction* menu_item) {
    // A later call with no menu item keeps the item remembered from an earlier call.
    if (menu_item) menu_item_ = menu_item;
    if (isHidden()) {
        // The window has no size of its own before the window system maximises it;
        // a window of no size would never be shown.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
        showMaximized();
    }
    raise();
    activateWindow();
    // Each call starts a new run, even when the window was already shown.
    start();
}

void SightReadDrillWindow::lay_out() {
    Surface& s = surface();
    set_lesson_staff_scale(s);
    Canvas* c = canvas_;
    for (int i = 0; i <= 6; ++i) {
        // Letter buttons are 1295 wide and 1375 apart, from 40 for A to 8290 for G.
        c->place(but[i], 1375 * i + 40, lesson_answer_top(engraved(c->surface())), 1295, 1000);
        std::string name(1, char('A' + i));
        to_display_name(name, session().note_names);
        but[i]->setText(answer_caption(i, name));
    }
    // Quit, Skip, Setup, Help and Reset along the bottom, then the mode switch.
    const int lefts[5] = {120, 1440, 2760, 3960, 5280};
    const int index[5] = {11, 8, 9, 7, 10};
    for (int k = 0; k < 5; ++k) c->place(but[index[k]], lefts[k], 5900, 1150, 380);
    c->place(Command1, 6600, 5900, 1200, 380);
    c->place(Label1, 7920, 5760, 1600, 230);
    c->place(HScroll1, 7920, 6000, 1560, 250);
    c->place(Label2, 6300, 6350, 2600, 300);
    for (QPushButton* b : but) b->show();
    Command1->show();
    Label1->show();
    HScroll1->show();
    Label2->show();
    // From here on, resizes redraw the page through draw_page.
    needs_layout_ = false;
}

void SightReadDrillWindow::start() {
    Surface& s = surface();
    s.clear();
    if (needs_layout_) lay_out();
    // Timed mode puts the delay controls back to one second and shows the best score; continuous
    // mode keeps the delay the student chose.
    if (!continuous_) {
        HScroll1->setEnabled(false);
        Label1->setEnabled(false);
        Command1->setText(QStringLiteral("Co&ntinuous"));
        {
            // The blocker stops valueChanged from reaching delay_changed; the label and the
            // interval are set directly below.
            const QSignalBlocker quiet(HScroll1);
            HScroll1->setValue(1000);
        }
        Label1->setText(QStringLiteral("Delay: 1.0 sec."));
        Timer1.setInterval(1000);
        Label2->show();
        const int best = bass_ ? app_settings().drill_best_bass : app_settings().drill_best_treble;
        Label2->setText(QStringLiteral("Previous Best:") + number_text(best));
        // Buttons 0 to 10 are enabled again after continuous mode disabled them; Quit, at 11, is
        // never disabled.
        for (int i = 0; i <= 10; ++i) but[i]->setEnabled(true);
    }
    colours_ = scheme_colours(app_settings().colours[bass_ ? colours_bass_sight_reading : colours_treble_sight_reading]);
    // The bottom line uses bright versions of the staff and note colours: the staff's for
    // continuous mode, the note's for the timer.
    bright_staff_ = bright(colours_.staff);
    bright_note_ = bright(colours_.note);
    s.set_back_colour(palette_colour(colours_.background));
    s.set_fore_colour(palette_colour(colours_.foreground));
    // The delay text stands on the drawing, in its text colour.
    // On paper the greyed text stays dark enough to read (4.5:1 on the cream).
    Label1->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; } "
                                         "QLabel:disabled { color: %2; }")
                              .arg(to_qcolor(palette_colour(colours_.foreground)).name(),
                                   colour_scheme() == ColourScheme::Paper ? QStringLiteral("#666666")
                                                                          : QStringLiteral("#a0a0a0")));
    setWindowTitle(caption());
    // The first tick takes the count to 120 before it is shown, so a timed run lasts 120 ticks.
    countdown_ = 121;
    score_ = 0;
    answered_ = 0;
    note_position_ = 1;
    // Forgetting the old text keeps draw_page from writing it onto the new run's page.
    bottom_line_.clear();
    s.clear();
    draw_staff(staff_top, colours_.staff, 15, s, default_staff_width);
    draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    bool naturals_only = true;
    note_ = choose_lesson_note(bass_, app_settings().user_level, app_settings().note_type, naturals_only,
                               session().random);
    draw_current_note();
    mark_question_shown();
    // The timer runs in both modes; timer_tick decides what a tick does.
    Timer1.start();
    show_normal_pointer();
}

void SightReadDrillWindow::draw_current_note() {
    canvas_->setAccessibleDescription(QString::fromStdString(staff_question_text(bass_, note_.y, note_.name)));
    draw_whole_note_offset(surface(), note_x(surface(), note_position_), note_.y, "", colours_.background, colours_.note,
                           colours_.staff, false, 0);
}

// After a change of the window's size: the staff, the clef and the note that is
// asked (the names of the line's earlier notes are not kept).
void SightReadDrillWindow::draw_page() {
    Surface& s = surface();
    s.clear();
    draw_staff(staff_top, colours_.staff, 15, s, default_staff_width);
    draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    draw_current_note();
    if (!bottom_line_.isEmpty())
        write_bottom_line(bottom_line_, continuous_ ? bright_staff_ : bright_note_, !continuous_);
}

void SightReadDrillWindow::write_bottom_line(const QString& text, int colour, bool opaque) {
    Surface& s = surface();
    // The font size follows the surface's width in twips, with 6 as the smallest size.
    const double width_twips = 9600.0 / s.units_per_pixel_x() * twips_per_pixel;
    s.set_font(FontSpec{"Arial", std::max(6.0, width_twips * 0.00177), true, false});
    const std::string utf8 = text.toStdString();
    // In opaque mode a background-coloured box as wide as the new text is painted first, to cover
    // what was printed there before.
    if (opaque) {
        const Rgb fore = s.fore_colour();
        s.set_fore_colour(s.back_colour());
        s.box(0, bottom_line_y, s.text_width(utf8), bottom_line_y + s.text_height(), true);
        s.set_fore_colour(fore);
    }
    s.set_fore_colour(palette_colour(colour));
    s.set_current(0, bottom_line_y);
    s.print(utf8);
    // Kept so that draw_page can write the line again after a resize.
    bottom_line_ = text;
}

void SightReadDrillWindow::timer_tick() {
    if (continuous_) {
        // Continuous mode shows each note's name and moves on by itself, once per tick.
        advance();
        write_bottom_line(QStringLiteral("Continuous Mode"), bright_staff_, false);
        return;
    }
    if (countdown_ <= 0) return;  // the time-up question is being answered
    --countdown_;
    // The trailing blanks widen the opaque box, so a shorter count such as " 99" also covers the
    // end of a longer one such as " 100".
    write_bottom_line(QStringLiteral("Timer:") + number_text(countdown_) + QStringLiteral("   "), bright_note_, true);
    if (countdown_ == 0) time_up();
}

void SightReadDrillWindow::time_up() {
    // The clock stands still while the question is open: the countdown never goes below zero.
    Timer1.stop();
    QApplication::beep();
    const int answer = message_box(QStringLiteral("Your Time Has Expired!") + two_line_breaks + QStringLiteral("Quit ") +
                                       caption() + QStringLiteral("?"),
                                   Buttons::ok_cancel, Icon::information, QStringLiteral("Quit ") + caption());
    // The score is reported whichever button closes the question. OK ends the drill, and Cancel
    // starts a new timed run.
    report_best_score(score_, bass_);
    if (answer == answer_ok) end_drill();
    else start();
}

bool SightReadDrillWindow::pause_timer() {
    // Reports whether the timer was running, so that resume_timer restarts it only in that case.
    const bool running = Timer1.isActive();
    Timer1.stop();
    return running;
}

void SightReadDrillWindow::resume_timer(bool was_running) {
    // The timer is not restarted while the window is hidden.
    if (was_running && isVisible()) Timer1.start();
}

void SightReadDrillWindow::on_button(int index) {
    if (index <= 6) {
        count_attempt(bass_);
        // answered_ counts every letter answer and skip; switch_mode reports a score only when it
        // is above zero.
        ++answered_;
        const bool right = char('A' + index) == note_.name[0];
        record_note_answer("Sight Reading Drill", bass_, note_, std::string(1, char('A' + index)), right);
        mark_lesson_answer(surface(), note_x(surface(), note_position_), note_.y, right, palette_colour(colours_.staff));
        // A wrong letter only beeps; the note stays until it is named right or skipped.
        if (!right) {
            QApplication::beep();
            return;
        }
        count_correct(bass_);
        ++score_;
        advance();
    } else if (index == 8) {
        count_attempt(bass_);
        ++answered_;
        record_note_answer("Sight Reading Drill", bass_, note_, "", false);
        advance();
    } else if (index == 7) {
        // The clock stands still while help, setup or the reset question is open.
        const bool running = pause_timer();
        show_note_help_centred(bass_);
        resume_timer(running);
    } else if (index == 9) {
        const bool running = pause_timer();
        show_setup_dialog();
        resume_timer(running);
    } else if (index == 10) {
        const bool running = pause_timer();
        if (message_box(QStringLiteral("This will reset the previous best score to zero."), Buttons::ok_cancel) ==
            answer_ok) {
            (bass_ ? app_settings().drill_best_bass : app_settings().drill_best_treble) = 0;
            start();
        } else {
            resume_timer(running);
        }
    } else if (index == 11) {
        quit();
    }
}

void SightReadDrillWindow::quit() {
    const bool running = pause_timer();
    // A cancelled quit resumes the clock only if it was running.
    if (confirm_quit(caption()) != answer_ok) {
        resume_timer(running);
        return;
    }
    // Continuous mode answers nothing, so it has no score to report; a timed
    // run left for it was reported at the switch.
    if (!continuous_) report_best_score(score_, bass_);
    end_drill();
}

void SightReadDrillWindow::advance() {
    Surface& s = surface();
    const double width_twips = 9600.0 / s.units_per_pixel_x() * twips_per_pixel;
    s.set_font(FontSpec{"Arial", std::max(6.0, width_twips * 0.00177), true, false});
    s.set_fore_colour(palette_colour(colours_.foreground));
    // The name of the note just answered is printed over it; the paper scheme asks paper_name_top
    // for its height, the others use 185 above the note.
    s.set_current(lesson_name_x(note_x(surface(), note_position_)),
                  colour_scheme() == ColourScheme::Paper ? paper_name_top(s, note_.y) : note_.y - 185);
    std::string name = note_.name;
    to_display_name(name, session().note_names);
    s.print(name);

    if (note_position_ == notes_per_line) {
        note_position_ = 1;
        // In continuous mode the full line stays in view for 0.3 seconds before the page is
        // cleared.
        if (continuous_) pause_seconds(0.3);
        s.clear();
        draw_staff(staff_top, colours_.staff, 15, s, default_staff_width);
        draw_clef(staff_top, colours_.clef, 0, 0, s, bass_);
    } else {
        ++note_position_;
    }
    bool naturals_only = true;
    note_ = choose_lesson_note(bass_, app_settings().user_level, app_settings().note_type, naturals_only,
                               session().random);
    draw_current_note();
    mark_question_shown();
}

void SightReadDrillWindow::end_drill() {
    // The next show_drill starts in timed mode and lays the controls out again.
    continuous_ = false;
    Timer1.stop();
    // Also makes resizes of the hidden window skip drawing.
    needs_layout_ = true;
    hide();
    // Gives back the menu command that open_sight_read_drill disabled.
    if (menu_item_) menu_item_->setEnabled(true);
}

void SightReadDrillWindow::switch_mode() {
    // Leaving the timed drill ends its run: the notes answered in it are
    // reported as at Quit (not when none was answered), before continuous mode
    // starts afresh.
    if (!continuous_ && answered_ > 0) {
        Timer1.stop();
        report_best_score(score_, bass_);
    }
    continuous_ = !continuous_;
    surface().clear();
    // start resets the run for the new mode; leaving continuous mode also resets the delay and the
    // best-score line.
    start();
    // Twenty background-coloured blanks, printed opaque, wipe the old bottom text before the new
    // mode writes its own.
    write_bottom_line(QString(20, QLatin1Char(' ')), colours_.background, true);
    if (continuous_) {
        Command1->setText(QStringLiteral("&Timer"));
        HScroll1->setEnabled(true);
        Label1->setEnabled(true);
        Label2->hide();
        write_bottom_line(QStringLiteral("Continuous Mode"), bright_staff_, false);
        // In continuous mode only Quit and the mode switch stay enabled; the letters, Help, Skip,
        // Setup and Reset are disabled.
        for (int i = 0; i <= 10; ++i) but[i]->setEnabled(false);
    } else {
        HScroll1->setEnabled(false);
        Label1->setEnabled(false);
        Label2->show();
        Timer1.setInterval(1000);
    }
}

void SightReadDrillWindow::delay_changed(int value) {
    // value is in milliseconds: 1500 shows "Delay: 1.5 sec." and gives a timer interval of 1.5
    // seconds.
    Label1->setText(QStringLiteral("Delay: ") + QString::number(value / 1000.0, 'f', 1) + QStringLiteral(" sec."));
    Timer1.setInterval(value);
}

void SightReadDrillWindow::closeEvent(QCloseEvent* e) {
    // The window is never destroyed; closing it is the same as "&Quit".
    e->ignore();
    if (isVisible()) quit();
}

SightReadDrillWindow& sr_drill_bass() {
    // Built on first use and never deleted, so each clef has one drill window that is shown and
    // hidden again.
    static auto* w = new SightReadDrillWindow(true);
    return *w;
}

SightReadDrillWindow& sr_drill_treble() {
    static auto* w = new SightReadDrillWindow(false);
    return *w;
}

void open_sight_read_drill(bool bass) {
    show_busy_pointer();
    QAction* item = nullptr;
    if (MainWindow* m = main_window()) {
        item = m->menu_item(bass ? QStringLiteral("bass_sight_read_drill") : QStringLiteral("treble_sight_read_drill"));
        // The command stays disabled while the drill is shown; end_drill enables it again.
        if (item) item->setEnabled(false);
    }
    (bass ? sr_drill_bass() : sr_drill_treble()).show_drill(item);
}

}  // namespace cn
