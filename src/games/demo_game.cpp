// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/demo_game.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/chord_staff.h"
#include "core/midi_answers.h"
#include "core/notation.h"
#include "notation/played_keys.h"
#include "platform/midi_input.h"
#include "notation/answer_recording.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {
// Sizes on the canvas. The pictures are loaded at three times these sizes. The car and the signs
// are kept above label_top, where the row of answer labels begins.
constexpr int car_size = 32;
constexpr int cloud_size = 32;
constexpr int sign_size = 32;
constexpr int intro_width = 64, intro_height = 32;
constexpr int label_top = 330, label_width = 64, label_height = 53;
// The opening drive moves 16 units a step; at this interval it crosses the
// window in about two seconds, with "carrun.mid" playing.
constexpr int intro_interval_ms = 45;
// The pause between the steps of the rescue, when the car pushes the note up and off the window.
constexpr double drive_away_step_seconds = 0.03;
// The field the signs and the car keep to, across the window.
constexpr int field_left = -1, field_right = 641;

// Turns a palette index into a "#rrggbb" colour name for the labels' style sheets.
QString colour_css(int palette_index) {
    const Rgb c = palette_colour(palette_index);
    return QColor(c.r, c.g, c.b).name();
}
}  // namespace

// Every widget is built hidden and no timer is started here; the opening drive that first_activate
// starts later shows the play controls and starts the game timers.
DemoGameWindow::DemoGameWindow(bool bass)
    : GameWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "), 9, bass) {
    AppSettings& settings = app_settings();
    setWindowTitle((bass ? QStringLiteral("Bass ") : QStringLiteral("Treble ")) + QStringLiteral("Note Drive Game"));
    setWindowIcon(load_picture(game_picture::drive_game_icon(bass), QSize(32, 32)));

    rocket = picture();
    rocket->setPixmap(load_picture(QString::fromLatin1(game_picture::race_car), QSize(car_size * 3, car_size * 3)));
    rocket->setCursor(Qt::OpenHandCursor);
    canvas()->place(rocket, answer_place_x, answer_place_y, car_size, car_size);
    move_rocket(answer_place_x, answer_place_y);
    cloud = picture();
    cloud->setPixmap(load_picture(QString::fromLatin1(game_picture::dust_cloud), QSize(cloud_size * 3, cloud_size * 3)));
    canvas()->place(cloud, answer_place_x, answer_place_y, cloud_size, cloud_size);
    drive_away = picture();
    drive_away->setPixmap(load_picture(QString::fromLatin1(game_picture::race_car_side), QSize(intro_width * 3, intro_height * 3)));
    canvas()->place(drive_away, -35, 70, intro_width, intro_height);
    watch(rocket);

    // The road signs, each with a picture of its own.
    obsticle_pic = arrange_obstacle_pictures(session().random);
    std::array<QPixmap, obstacle_total> signs;
    for (int i = 0; i < obstacle_total; ++i)
        signs[i] = load_picture(game_picture::obstacle(i), QSize(sign_size * 3, sign_size * 3));
    for (int i = 0; i < obstacle_total; ++i) {
        obstacle[i] = picture();
        obstacle[i]->setPixmap(signs[obsticle_pic[i]]);
        canvas()->place(obstacle[i], obstacle_left_bound, obstacle_top_bound, sign_size, sign_size);
    }

    // Seven answer labels, one for each letter from A to G, stay hidden until the opening drive
    // ends. Their text and font are set in first_activate.
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(canvas());
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setCursor(Qt::PointingHandCursor);
        l->hide();
        alphabet[i] = l;
        style_label(i, false);
        watch(l);
    }

    // The bars take no keyboard focus and start hidden.
    auto make_bar = [this](int lowest, int highest, int small, int large, bool inverted) {
        auto* b = new QScrollBar(Qt::Horizontal, canvas());
        b->setRange(lowest, highest);
        b->setSingleStep(small);
        b->setPageStep(large);
        b->setInvertedAppearance(inverted);
        b->setInvertedControls(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        if (inverted) {
            // Drawn from the highest value (left) to the lowest (right), a bar would
            // move its thumb against the arrow or the trough side clicked: its
            // steps are turned round so the thumb goes where the student points.
            connect(b, &QAbstractSlider::actionTriggered, b, [b](int action) {
                int step = 0;
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: step = -b->singleStep(); break;
                case QAbstractSlider::SliderSingleStepSub: step = b->singleStep(); break;
                case QAbstractSlider::SliderPageStepAdd: step = -b->pageStep(); break;
                case QAbstractSlider::SliderPageStepSub: step = b->pageStep(); break;
                default: return;
                }
                // The position is set from the value the bar had before the action, so the
                // reversed step replaces the action's own move; it is clamped to the bar's range.
                b->setSliderPosition(std::clamp(b->value() + step, b->minimum(), b->maximum()));
            });
        }
        return b;
    };
    // Obstacle speed 5000 (left) to 150 (right); note speed 1000 to 50.
    movement_speed = make_bar(150, 5000, 250, 1000, true);
    note_speed = make_bar(50, 1000, 50, 200, true);
    obstacle_number = make_bar(1, obstacle_total, 1, 3, false);
    movement_speed->setValue(settings.drive_movement_speed);
    note_speed->setValue(settings.drive_note_speed);
    obstacle_number->setValue(settings.drive_obstacle_count);
    // The sign count is kept in shown_ but applied only in show_play_controls, when the signs
    // first appear.
    shown_ = obstacle_number->value();
    // The timer is stopped and started again so the new interval counts from now; the value is
    // also saved in the settings.
    connect(movement_speed, &QScrollBar::valueChanged, this, [this](int v) {
        movment_timer.stop();
        movment_timer.setInterval(v);
        app_settings().drive_movement_speed = static_cast<std::int16_t>(v);
        movment_timer.start();
    });
    // Besides the new interval, the points and the speed label are set again for the new note
    // speed.
    connect(note_speed, &QScrollBar::valueChanged, this, [this](int v) {
        Timer1.stop();
        Timer1.setInterval(v);
        app_settings().drive_note_speed = static_cast<std::int16_t>(v);
        set_game_points(*this);
        draw_speed_label(*this, counters_visible);
        Timer1.start();
    });
    connect(obstacle_number, &QScrollBar::valueChanged, this, [this](int v) {
        app_settings().drive_obstacle_count = static_cast<std::int16_t>(v);
        set_obstacle_count(v);
    });

    Command2 = new QPushButton(QStringLiteral("Scramble"), canvas());
    Command2->setFocusPolicy(Qt::NoFocus);
    set_game_font(Command2, 10);
    Command2->hide();
    connect(Command2, &QPushButton::clicked, this, [this] { scramble_obstacles(); });
    for (int i = 7; i <= 10; ++i) connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });

    // Timer1 moves the notes, movment_timer moves the signs and Timer2 drives the opening car.
    // None of them runs yet.
    Timer1.setInterval(note_speed->value());
    movment_timer.setInterval(movement_speed->value());
    Timer2.setInterval(intro_interval_ms);
    connect(&Timer1, &QTimer::timeout, this, [this] { drive_game_tick(); });
    connect(&movment_timer, &QTimer::timeout, this, [this] { move_obstacles(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { drive_intro_tick(); });

    counters_visible = true;
    header = game_header_height;
    load_game_pictures(*this, false);
    // Both note faces and the hit picture share one size: note_face_width by 29 units, loaded at
    // three times that.
    const QSize note_pixels(note_face_width * 3, 29 * 3);
    const QPixmap note_picture = load_picture(QString::fromLatin1(game_picture::note_face), note_pixels);
    note_face->setPixmap(note_picture);
    note_face_orig->setPixmap(note_picture);
    note_hit->setPixmap(load_picture(QString::fromLatin1(game_picture::note_hit), note_pixels));
    reset_game(*this);

    // A played key names the travelling note as its letter label would.
    platform::take_played_keys(this, [this](int key) {
        if (state.letter < 'A' || state.letter > 'G') return;
        const int letter = state.letter - 'A';
        const bool right = played_key_answers(key, game_note_key(note.number), played_octave_must_match());
        label_clicked(right ? letter : (letter + 1) % 7);
    });
}

// An answered label swaps its colours: palette 12 behind text in 15, instead of 15 behind text in
// 12.
void DemoGameWindow::style_label(int i, bool answered) {
    QLabel* l = alphabet[i];
    const int back = answered ? 12 : 15;
    const int letter = answered ? 15 : 12;
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }").arg(colour_css(back), colour_css(letter)));
}

void DemoGameWindow::first_activate() {
    set_game_window_scale(*this);
    Canvas* c = canvas();
    // The four buttons are 104 units apart, with their left edges at 124, 228, 332 and 436.
    for (int i = 7; i <= 10; ++i) c->place(but[i], 24 * (i - 6) + 80 * (i - 7) + 100, 434, 80, 35);
    place_game_counters(*this);
    for (int i = 0; i < 7; ++i) {
        std::string name(1, char('A' + i));
        to_display_name(name, session().note_names);
        alphabet[i]->setText(QString::fromStdString(name));
        // A big letter filling the label; longer names get smaller.
        const double points = 50.0 * std::min(1.0, 1.6 / std::max<std::size_t>(1, name.size()));
        set_game_font(alphabet[i], points, true);
        // The labels are 73 units apart, so A's left edge is at 84 and G's at 522.
        c->place(alphabet[i], 84 + 73 * i, label_top, label_width, label_height);
    }
    c->place(movement_speed, 118, 407, 116, 14);
    c->place(note_speed, 262, 407, 116, 14);
    c->place(obstacle_number, 406, 407, 116, 14);
    scramble_obstacles();
    redraw();
    // Both in the header band beside the points: the road signs roam the field
    // and the notes pass everywhere above the answer labels.
    c->place(Command1, header_button_left, -game_header_height + 2, 80, 35);
    c->place(Command2, header_button_left + 92, -game_header_height + 2, 80, 35);
    // Only the opening drive runs now; the car picture is raised above everything else placed so
    // far.
    Timer1.stop();
    movment_timer.stop();
    drive_away->raise();
    drive_away->show();
    Timer2.start();
    show_normal_pointer();
}

// Captions for the three bars, printed at y 388 just above the bars at 407.
void DemoGameWindow::draw_own_labels() {
    Surface& s = surface();
    s.set_font(FontSpec{"Arial", drawn_points(9.75), true, false});
    s.set_fore_colour(palette_colour(15));
    const std::pair<double, const char*> captions[3] = {
        {120, "Obstacle Speed"}, {279, "Note Speed"}, {414, "# Of Obstacles"}};
    for (const auto& [x, text] : captions) {
        s.set_current(x, 388);
        s.print(text);
    }
}

void DemoGameWindow::activate() {
    const bool first = !initialised_;
    GameWindow::activate();
    // The first activation restarts nothing, because its opening drive starts the timers itself.
    // Later activations restart the sign and opening timers only if they were running when the
    // window was last deactivated.
    if (!first) {
        if (was_running_[1]) movment_timer.start();
        if (was_running_[2]) Timer2.start();
    }
    draw_speed_label(*this, counters_visible);
    set_game_points(*this);
}

// Records which of the two timers were running before stopping them, so activate can restart the
// same ones.
void DemoGameWindow::deactivate() {
    GameWindow::deactivate();
    was_running_[1] = movment_timer.isActive();
    was_running_[2] = Timer2.isActive();
    movment_timer.stop();
    Timer2.stop();
}

bool DemoGameWindow::query_unload() {
    return game_query_unload(*this);
}

void DemoGameWindow::drive_intro_tick() {
    // The sounds start on the first tick only.
    if (opening_sounds_due_) {
        play_wave(QStringLiteral("car.wav"));
        play_midi(QStringLiteral("carrun.mid"));
        opening_sounds_due_ = false;
    }
    // Starting from −35, the car passes 641 after 43 ticks, which is about 1.9 seconds at 45 ms a
    // tick. Then the game timers start and the controls appear.
    intro_left_ += 16;
    canvas()->move_to(drive_away, intro_left_, 70);
    drive_away->repaint();
    if (intro_left_ <= 641) return;
    Timer2.stop();
    drive_away->hide();
    Timer1.start();
    movment_timer.start();
    show_play_controls();
}

void DemoGameWindow::show_play_controls() {
    Command2->show();
    Command1->show();
    set_obstacle_count(shown_);
    movement_speed->show();
    note_speed->show();
    obstacle_number->show();
    for (int i = 7; i <= 10; ++i) but[i]->show();
    show_game_counters(*this, counters_visible);
    for (QLabel* l : alphabet) l->show();
}

// n is clamped to 1..obstacle_total, and the car is raised so it stays above any sign shown again.
void DemoGameWindow::set_obstacle_count(int n) {
    shown_ = std::clamp(n, 1, obstacle_total);
    for (int i = 0; i < obstacle_total; ++i) obstacle[i]->setVisible(i < shown_);
    if (rocket->isVisible()) rocket->raise();
}

// Every sign gets a new place, hidden ones too, so signs shown later already have places.
void DemoGameWindow::scramble_obstacles() {
    for (int i = 0; i < obstacle_total; ++i) {
        obstacle_places[i] = scrambled_obstacle(session().random);
        canvas()->move_to(obstacle[i], obstacle_places[i].left, obstacle_places[i].top);
    }
}

void DemoGameWindow::move_obstacles() {
    // Only the visible signs move.
    for (int i = 0; i < shown_; ++i) {
        Obstacle& o = obstacle_places[i];
        move_obstacle(o);
        // A sign turns only after it has passed a bound; it never leaves the
        // field all the same (a sign turned twice in a corner would run on into
        // the header band, and one past the right bound over the window's edge).
        o.left = std::clamp(o.left, field_left, field_right - sign_size);
        o.top = std::clamp(o.top, 0, label_top - sign_size);
        canvas()->move_to(obstacle[i], o.left, o.top);
    }
}

void DemoGameWindow::put_car(int left, int top) {
    // Below the header band and above the answer labels.
    move_rocket(left, std::clamp(top, 0, label_top - car_size));
}

// Each tick runs in order: set up a new note if one is wanted, count down the clock, move the
// note, then settle the note once it has been rescued or lost.
void DemoGameWindow::drive_game_tick() {
    if (ending) return;
    GameState& g = state;
    if (g.new_note_wanted) {
        cloud->hide();
        hide_indicators(*this);
        start_new_note(*this, last_answer >= 0 ? alphabet[last_answer] : nullptr);
        play_midi(QStringLiteral("carrun.mid"));
        // The label answered last gets its plain colours back, and answers_allowed_ lets the new
        // note take one scored answer.
        if (last_answer >= 0) style_label(last_answer, false);
        car_at_note_ = false;
        movment_timer.start();
        answers_allowed_ = true;
        last_outcome_ = 0;
    }
    tick_game_clock(*this);
    // When time runs out, ending makes any tick during the end-of-game step return at once. A
    // false result means the window is closing, so nothing more is touched; otherwise play
    // resumes.
    if (g.clock.seconds_left == 0) {
        Timer1.stop();
        movment_timer.stop();
        ending = true;
        if (!end_game_on_time(*this, game_title(), fame_table())) return;  // the window is closing
        ending = false;
        Timer1.start();
        movment_timer.start();
        return;
    }

    note_x -= note_step_x;
    step_indicators(*this);
    move_note(*this, note.face_top + resolution_offset);
    // The note keeps travelling until the car has reached it or it has passed note_lost_x.
    if (!car_at_note_ && note_x > note_lost_x) return;

    hide_indicators(*this);
    if (car_at_note_) {
        // Driven away: the car pushes the rescued note up and off the window.
        last_outcome_ = 1;
        note_face->setPixmap(note_hit->pixmap());
        hide_ledger_images(*this);
        const int car_left = rocket_left;
        int car_top = rocket_top;
        canvas()->move_to(cloud, car_left, car_top);
        cloud->show();
        for (QLabel* l : alphabet) l->hide();
        for (QLabel* o : obstacle) o->hide();
        // Up to the top of the field, and gone: the band above holds the points and the clock.
        for (int n = car_top; n >= 0 && car_top - 64 >= 0; n -= 30) {
            canvas()->move_to(note_face, car_left + (car_size - note_face_width) / 2, car_top - 64);
            move_rocket(car_left, n);
            car_top = n;
            canvas()->repaint();
            pause_seconds(drive_away_step_seconds);
        }
        note_face->hide();
        rocket->hide();
        for (QLabel* l : alphabet) l->show();
        set_obstacle_count(shown_);
    } else {
        last_outcome_ = 2;
        if (shown_full()) {
            note_face->hide();
            hide_ledger_images(*this);
            play_wave(QStringLiteral("hit.wav"));
        }
    }
    // The next tick sets up a new note.
    g.new_note_wanted = true;
}

void DemoGameWindow::on_label_click(QLabel* label) {
    for (int i = 0; i < 7; ++i)
        if (alphabet[i] == label) label_clicked(i);
}

// Clicks count only while a note is visible. Only the first answer to a note is recorded; a wrong
// letter, or any click after the right one, costs the wrong-answer points. A right answer is
// remembered in last_answer so the next note can restore that label's colours.
void DemoGameWindow::label_clicked(int i) {
    if (!note_face->isVisible()) return;  // no note on its way yet
    count_attempt(bass());
    if (answers_allowed_)
        record_item_answer("Drive Game", answer_kind_note, bass() ? "Bass" : "Treble", -1,
                           std::string(1, state.letter), std::string(1, char('A' + i)), i == state.letter - 'A');
    if (i != state.letter - 'A' || !answers_allowed_) {
        add_points(*this, state.points.wrong);
        signal_wrong_answer(*this);
        return;
    }
    style_label(i, true);
    alphabet[i]->repaint();
    last_answer = i;
    answers_allowed_ = false;
    play_wave(QStringLiteral("car.wav"));
    right_answer(*this);
}

// Dragging over the canvas arms a bump. The first visible sign entered after that sets the car at
// the sign's centre, beeps and costs points, then disarms until the drag crosses the canvas again,
// so each pass over a sign is charged once.
void DemoGameWindow::on_drag_over(QWidget* target, QPointF) {
    if (target == canvas()) {
        bump_armed_ = true;
        return;
    }
    for (int i = 0; i < shown_; ++i) {
        if (target != obstacle[i] || !bump_armed_) continue;
        put_car(obstacle_places[i].left + 16, obstacle_places[i].top + 16);
        QApplication::beep();
        add_points(*this, state.points.obstacle_or_help);
        bump_armed_ = false;
    }
}

void DemoGameWindow::on_drop(QWidget* target, QPointF at) {
    // Drops count only after the right answer and before the car has reached the note. A drop on
    // the canvas centres the 32-unit car on the pointer; a drop on the note places the car under
    // it, scores the answer and stops the signs, and the next tick runs the rescue.
    if (!state.answered || car_at_note_) return;
    if (target == canvas()) {
        put_car(int(std::lround(at.x())) - 16, int(std::lround(at.y())) - 16);
        return;
    }
    if (target != note_face) return;
    put_car(note_x + 11, note.face_top + resolution_offset + 32);
    play_wave(QStringLiteral("car.wav"));
    score_event(*this, state.points.correct);
    movment_timer.stop();
    car_at_note_ = true;
}

// Buttons 7 to 10 run the shared game commands.
void DemoGameWindow::on_button(int index) {
    run_game_command(*this, index);
}

}  // namespace cn
