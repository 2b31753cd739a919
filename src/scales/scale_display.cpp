// SPDX-License-Identifier: GPL-3.0-or-later
#include "scales/scale_display.h"

#include <QPushButton>
#include <span>
#include <QVBoxLayout>

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/scale_drawing.h"
#include "notation/keyboard.h"
#include "platform/canvas.h"
#include "platform/window_helpers.h"
#include "scales/scale_menu.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Positions in the page units set by set_scale_page_scale. The buttons end at 5100 + 435 = 5535,
// just above the keyboard strip at 5620.
constexpr double strip_top = 5620;
constexpr double button_top = 5100;
constexpr double button_width = 1215;
constexpr double button_height = 435;
// White staves on the page's colour; black ones on cream in the Paper look.
int staff_colour() { return colour_scheme() == ColourScheme::Paper ? 0 : 15; }
// draw_title scales this by the canvas font factor.
constexpr double title_points = 9.75;

QColor qcolour(int palette_index) { return to_qcolor(palette_colour(palette_index)); }

// The names on the keys take the colour of their notes, in its darker shade
// (palette 9..15 are the light shades of 1..7): the light colours of the notes
// cannot be read on a white key.
QColor key_name_colour(int note_colour) { return qcolour(note_colour >= 9 ? note_colour - 8 : note_colour); }

}  // namespace

// The three buttons start hidden; become_active and end_page decide which ones show. Timer1 drives
// the drawing one step per tick, and a resize redraws whatever has been drawn so far.
ScaleDisplayWindow::ScaleDisplayWindow(bool bass, QWidget* parent) : QDialog(parent), bass_(bass) {
    setObjectName(bass ? QStringLiteral("scale_d_bass") : QStringLiteral("scale_d_treb"));
    setWindowTitle(bass ? QStringLiteral("Scales / Chords - Bass") : QStringLiteral("Scales / Chords - Treble"));
    canvas_ = new Canvas(this);
    canvas_->surface().set_keep_proportions(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    set_scale_page_scale(canvas_->surface());

    strip_ = new KeyboardStrip(canvas_);
    strip_->press_look = false;

    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSizeF(9);
    Command1 = new QPushButton(QStringLiteral("&Quit"), canvas_);
    Command2 = new QPushButton(QStringLiteral("&Next Step"), canvas_);
    Command3 = new QPushButton(QStringLiteral("&Play Chords"), canvas_);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    // The scale file writer shows this button by its name.
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setFont(f);
        b->setAutoDefault(false);
        b->hide();
    }
    // autoDefault is off on every button and only Next Step is the default, so Enter always steps
    // on.
    Command2->setDefault(true);  // Enter steps on
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
    // Next Step only restarts the timer; the next tick draws, and in step mode it stops the timer
    // again.
    connect(Command2, &QPushButton::clicked, this, [this] { Timer1.start(); });
    connect(Command3, &QPushButton::clicked, this, [this] { play_chords_or_scale(); });

    // A 1 ms interval only lets the drawing start from the event loop. Without step mode, a single
    // tick draws the whole scale.
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, [this] { scale_draw_tick(); });
    connect(canvas_, &Canvas::resized, this, [this] { redraw(); });
    resize(1024, 768);
}

void ScaleDisplayWindow::prepare_for_showing() {
    Surface& s = canvas_->surface();
    // The page colour depends on the colour scheme and, outside the Paper scheme, on the clef.
    const int page = colour_scheme() == ColourScheme::Paper ? 15 : bass_ ? 13 : 1;
    s.set_back_colour(palette_colour(page));
    s.set_fore_colour(palette_colour(14));
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolour(page));
    setPalette(p);
    strip_->text_colour = qcolour(14);
    set_scale_page_scale(s);
    build_scale_keyboard(*strip_, bass_, strip_top);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void ScaleDisplayWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    become_active();
}

void ScaleDisplayWindow::become_active() {
    Surface& s = canvas_->surface();
    set_scale_page_scale(s);
    // The strip spans the page between its margins.
    const double left = session().wide_layout ? 925 : 0;
    strip_->width_units = scale_page_width - 2 * left;
    build_scale_keyboard(*strip_, bass_, strip_top);
    strip_->show();
    set_scale_page_scale(s);
    // Command2 and Command3 take the same rectangle. Resetting the press count makes Command3
    // begin with "Play Chords" again.
    canvas_->place(Command1, 5640, button_top, button_width, button_height);
    canvas_->place(Command2, 4080, button_top, button_width, button_height);
    canvas_->place(Command3, 4080, button_top, button_width, button_height);
    Command1->show();
    Command3->hide();
    Command3->setText(QStringLiteral("&Play Chords"));
    command3_presses_ = 0;
}

void ScaleDisplayWindow::reject() {
    Timer1.stop();
    QDialog::reject();
}

// Block 0 is the scale going up, block 1 the scale coming down and block 2 the chords. Only the
// chords' colour depends on the clef.
int ScaleDisplayWindow::block_colour(int block) const {
    if (block == 0) return 11;
    if (block == 1) return 10;
    return bass_ ? 9 : 12;
}

void ScaleDisplayWindow::use_block_colour(int block) {
    Surface& s = canvas_->surface();
    s.set_fore_colour(palette_colour(block_colour(block)));
    s.set_fill_colour(palette_colour(block_colour(block)));
    s.set_fill_style(FillStyle::Solid);
}

// ---- drawing ----------------------------------------------------------------------------------

std::string ScaleDisplayWindow::page_title() const {
    // The title stays empty until start_page has run.
    return page_started_ ? scale_page_title(title_.toStdString(), lists_.code) : std::string();
}

void ScaleDisplayWindow::draw_title() {
    FontSpec font;
    font.point_size = title_points * canvas_->font_factor();
    draw_scale_page_title(canvas_->surface(), page_title(), font);
}

// Resets every progress counter and flag for a new page. It loads the lists for the current scale
// code and writes the scale's files, which this window later plays by name, then sets up the first
// block. Clearing first_draw makes later ticks continue the page instead of restarting it.
void ScaleDisplayWindow::start_page() {
    first_draw = false;
    scale_finished_ = false;
    chord_staff_pending_ = false;
    top_key_marked_ = false;
    tonic_key_marked_ = false;
    page_done_ = false;
    notes_drawn_ = 0;
    groups_drawn_ = 0;
    block1_set_up_ = false;
    chord_staff_set_up_ = false;
    ring_index_ = 0;
    ring_used_ = false;
    page_started_ = true;
    title_ = current_scale_title;

    Surface& s = canvas_->surface();
    s.clear();
    lists_ = scale_lists(bass_, current_scale_code.toStdString());
    draw_title();
    s.set_fill_style(FillStyle::Solid);
    show_normal_pointer();
    write_scale_files(current_scale_code, bass_, lists_.keys.up, lists_.keys.down, this);
    set_up_block(0);
}

// Draws the block's staff and leaves its colour selected. The flags tell redraw which staves to
// draw again.
void ScaleDisplayWindow::set_up_block(int block) {
    Surface& s = canvas_->surface();
    draw_scale_block(s, block, bass_, lists_.code, staff_colour());
    use_block_colour(block);
    if (block == 1) block1_set_up_ = true;
    if (block == 2) chord_staff_set_up_ = true;
}

// Each tick moves the page on: it starts the page, then draws 29 scale notes (15 up, 14 down),
// then the chord groups. In step mode one note is drawn and the timer stops until Next Step;
// otherwise the loop draws every note in this tick.
void ScaleDisplayWindow::scale_draw_tick() {
    // The page waits until the window is on the screen.
    if (!isVisible()) return;
    if (page_done_ && !first_draw) {
        Timer1.stop();
        return;
    }
    if (first_draw) {
        start_page();
    } else if (scale_finished_) {
        if (tonic_key_marked_) {
            tonic_key_marked_ = false;
            // The key marked when the scale ended (keys.down[13], the last note coming down) is
            // released before the chords begin.
            unmark_key(*strip_, lists_.keys.down[13]);
        }
        chord_draw_tick();
        return;
    }
    if (!page_started_) {
        Timer1.stop();
        return;
    }
    while (notes_drawn_ < 29) {
        if (notes_drawn_ == 15 && !block1_set_up_) set_up_block(1);
        draw_next_note();
        if (step_on) Timer1.stop();
        if (notes_drawn_ == 29) {
            scale_finished_ = true;
            chord_staff_pending_ = true;
            tonic_key_marked_ = true;
            // tonic_key_marked_ records this key so the next tick releases it.
            strip_->repaint_key(lists_.keys.down[13]);
            return;
        }
        if (step_on) return;
    }
}

// Turns the counter into a block and a note: counts 0 to 14 give block 0, notes 1 to 15; counts 15
// to 28 give block 1, notes 1 to 14. Example: a count of 20 is block 1, note 6.
void ScaleDisplayWindow::draw_next_note() {
    const int block = notes_drawn_ < 15 ? 0 : 1;
    const int note = block == 0 ? notes_drawn_ + 1 : notes_drawn_ - 14;
    use_block_colour(block);
    draw_scale_page_note(canvas_->surface(), lists_, block, note);
    // The top key of the scale going up (keys.up[14]) stays marked until the first note coming
    // down has been drawn.
    if (top_key_marked_) {
        top_key_marked_ = false;
        unmark_key(*strip_, lists_.keys.up[14]);
    }
    if (step_on) mark_scale_key(block, note);
    ++notes_drawn_;
    if (notes_drawn_ == 15) top_key_marked_ = true;
}

// Plays the note's own file and releases the previous key of the same block. It then marks the key
// with its letter and the sounding character, in the dark shade of the block's colour. For bass
// the file number is the key minus 12, so key 60 plays nottmp48.mid.
void ScaleDisplayWindow::mark_scale_key(int block, int note) {
    const auto& keys = block == 0 ? std::span<const int>(lists_.keys.up) : std::span<const int>(lists_.keys.down);
    const auto& letters = block == 0 ? std::span<const char>(lists_.letters.up) : std::span<const char>(lists_.letters.down);
    const auto& sounding =
        block == 0 ? std::span<const char>(lists_.sounding.up) : std::span<const char>(lists_.sounding.down);
    const int key = keys[note - 1];
    play_midi(QStringLiteral("midi_tmp\\nottmp%1.mid").arg(bass_ ? key - 12 : key));
    if (note > 1) unmark_key(*strip_, keys[note - 2]);
    strip_->text_colour = key_name_colour(block_colour(block));
    mark_key(*strip_, key, QString(QChar(letters[note - 1])) + QChar(sounding[note - 1]));
}

void ScaleDisplayWindow::chord_draw_tick() {
    // Melodic minor pages have no chords, so the page ends as soon as the scale does.
    if (lists_.kind == ScaleKind::MelodicMinor) {
        end_page();
        return;
    }
    if (chord_staff_pending_) {
        chord_staff_pending_ = false;
        set_up_block(2);
        groups_drawn_ = 0;
        ring_index_ = 0;
        ring_used_ = false;
    }
    // Eight chord groups. In step mode each group is played and its keys marked, and the timer
    // stops after each of the first seven.
    while (groups_drawn_ < 8) {
        const int group = groups_drawn_ + 1;
        if (step_on) play_midi(QStringLiteral("midi_tmp\\b_chrd%1.mid").arg(group));
        draw_group(group);
        if (step_on) {
            // Each note's key is marked, the previous group's keys restored.
            if (ring_used_)
                for (int key : ring_) unmark_key(*strip_, key);
            strip_->text_colour = key_name_colour(block_colour(2));
            for (const ChordNote& n : chord_group_notes(lists_, group)) {
                const int key = lists_.keys.up[n.degree - 1];
                mark_key(*strip_, key,
                         QString(QChar(lists_.letters.up[n.degree - 1])) + QChar(lists_.sounding.up[n.degree - 1]));
                // ring_ keeps the three keys marked last, and ring_index_ wraps at 3, so the next
                // group releases exactly those keys.
                ring_[ring_index_] = key;
                ring_index_ = (ring_index_ + 1) % 3;
                ring_used_ = true;
            }
        }
        groups_drawn_ = group;
        if (step_on) {
            Timer1.stop();
            if (groups_drawn_ < 8) return;
        }
    }
    end_page();
}

void ScaleDisplayWindow::draw_group(int group) {
    use_block_colour(2);
    draw_chord_group(canvas_->surface(), lists_, group);
}

// In step mode each note has already sounded; otherwise the whole scale file plays once the page
// is done. Next Step is hidden because nothing is left to step through.
void ScaleDisplayWindow::end_page() {
    if (!step_on) play_midi(QStringLiteral("midi_tmp\\scl_file.mid"));
    Timer1.stop();
    Command2->hide();
    page_done_ = true;
}

// Draws the page again from the counters, in the order it was first drawn, and then selects the
// current block's colour. Example: with 20 notes drawn, block 1's colour is left selected.
void ScaleDisplayWindow::redraw() {
    if (!page_started_) return;
    Surface& s = canvas_->surface();
    s.clear();
    draw_title();
    draw_scale_block(s, 0, bass_, lists_.code, staff_colour());
    if (block1_set_up_) draw_scale_block(s, 1, bass_, lists_.code, staff_colour());
    for (int i = 0; i < notes_drawn_; ++i) {
        const int block = i < 15 ? 0 : 1;
        use_block_colour(block);
        draw_scale_page_note(s, lists_, block, block == 0 ? i + 1 : i - 14);
    }
    if (chord_staff_set_up_) draw_scale_block(s, 2, bass_, lists_.code, staff_colour());
    for (int g = 1; g <= groups_drawn_; ++g) draw_group(g);
    use_block_colour(notes_drawn_ < 15 ? 0 : notes_drawn_ < 29 ? 1 : 2);
}

void ScaleDisplayWindow::play_chords_or_scale() {
    ++command3_presses_;
    // Odd presses play the chords and relabel the button "Play Scale"; even presses play the scale
    // and relabel it "Play Chords".
    if (command3_presses_ % 2) {
        play_midi(QStringLiteral("midi_tmp\\b_chrd.mid"));
        Command3->setText(QStringLiteral("&Play Scale"));
    } else {
        play_midi(QStringLiteral("midi_tmp\\scl_file.mid"));
        Command3->setText(QStringLiteral("&Play Chords"));
    }
}

ScaleDisplayWindow& scale_d_treb() {
    // Made on first use and never deleted, so each clef has one window for the whole run.
    static ScaleDisplayWindow* w = new ScaleDisplayWindow(false);
    return *w;
}

ScaleDisplayWindow& scale_d_bass() {
    static ScaleDisplayWindow* w = new ScaleDisplayWindow(true);
    return *w;
}

}  // namespace cn
