// SPDX-License-Identifier: GPL-3.0-or-later
#include "scales/scale_identify.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "core/notation.h"
#include "core/scales.h"
#include "notation/answer_recording.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Palette index used by the window background, the drill surface and the progress pictures, so all
// three share one colour.
constexpr int background = 7;
// Positions in but. The first three are also the scale kinds that answer() compares with
// scale_kind(), so their order must stay major, harmonic, melodic.
enum Button { major = 0, harmonic = 1, melodic = 2, quit = 3 };

QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

// The controls are built hidden; first_activate places and shows them once the drill surface
// exists. The answer buttons start disabled and play_scale enables them.
ScaleIdentifyWindow::ScaleIdentifyWindow() : DrillWindow(QStringLiteral("Treble ")) {
    setWindowTitle(QStringLiteral("Identify Scale"));
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(palette_colour(background)));
    setPalette(p);
    setAutoFillBackground(true);

    make_buttons(4);
    const char* captions[] = {"M&ajor", "Minor &Harmonic", "Minor &Melodic", "&Quit"};
    for (int i = 0; i < 4; ++i) {
        but[i]->setText(QString::fromUtf8(captions[i]));
        but[i]->setFont(arial(12, true));
        // Each lambda captures its own index, so one handler serves all four buttons: index 3
        // closes the drill, and 0..2 are passed on as the guessed kind.
        connect(but[i], &QPushButton::clicked, this, [this, i] {
            if (i == quit) unload();
            else answer(i);
        });
    }
    // No question yet: nothing to answer.
    for (int i = major; i <= melodic; ++i) but[i]->setEnabled(false);

    const char* big[] = {"&Play Scale", "&Repeat Scale"};
    const char* pictures[] = {"scale_play", "scale_repeat"};
    for (int i = 0; i < 2; ++i) {
        but2[i] = new QPushButton(QString::fromUtf8(big[i]), canvas());
        but2[i]->setFont(arial(14, true));
        // The picture is loaded at 192 x 96 and drawn as an icon at half that size.
        but2[i]->setIcon(QIcon(load_picture(QString::fromLatin1(pictures[i]), QSize(192, 96))));
        but2[i]->setIconSize(QSize(96, 48));
        but2[i]->hide();
    }
    // Repeating has nothing to play until play_scale has chosen a scale and written its files.
    but2[1]->setEnabled(false);
    connect(but2[0], &QPushButton::clicked, this, [this] { play_scale(); });
    connect(but2[1], &QPushButton::clicked, this, [this] { repeat_scale(); });

    Label1 = new QLabel(canvas());
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setFont(arial(24, true));
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(lp);
    Label1->hide();

    load_progress_pictures(true, *this, background);
}

void ScaleIdentifyWindow::first_activate() {
    Surface& s = surface();
    set_activity_scale(s);
    s.set_back_colour(palette_colour(background));
    s.clear();
    load_faces(*this);
    // Positions are in the activity units set by set_activity_scale. The answer label is centred:
    // its left edge is half of the width left over after its 5775 units.
    canvas()->place(Label1, (activity_scale_width - 5775) / 2, 2554, 5775, 595);
    canvas()->place(but2[0], 600, 929, 3015, 1175);
    canvas()->place(but2[1], 6000, 929, 3015, 1175);
    canvas()->place(but[major], 360, 4644, 2655, 595);
    canvas()->place(but[harmonic], 3480, 4644, 2655, 595);
    canvas()->place(but[melodic], 6600, 4644, 2655, 595);
    canvas()->place(but[quit], 3600, 5456, 2415, 478);
    Label1->show();
    for (QPushButton* b : but2) b->show();
    show_buttons(0, 3, *this);
    show_normal_pointer();
    // Read once per opening. From then on it decides whether answers are recorded and what a wrong
    // answer does.
    sound_off_ = tell_when_sound_off();
}

void ScaleIdentifyWindow::activate() {
    DrillWindow::activate();
    // Each return to the front asks a fresh question, even if the last one was not answered. Once
    // five lines are done, nothing plays.
    if (!treble_finished_) play_scale();
}

void ScaleIdentifyWindow::play_scale() {
    Label1->clear();
    Random& r = session().random;
    // An even draw from 0..9999 gives the right hand and an odd one the left; for example, 4 gives
    // the right hand and 7 the left.
    left_hand_ = r.between(0, 9999) % 2 == 1;
    // Any of the scale_count codes, each with equal chance. The code is the question, and
    // scale_kind of it is the answer.
    const std::string_view code = scale_codes()[static_cast<std::size_t>(r.between(0, scale_count - 1))];
    const UpDown<int> keys = scale_key_lists(left_hand_, code);
    current_ = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    write_scale_files(current_, left_hand_, keys.up, keys.down, this);
    mark_question_shown();
    for (int i = major; i <= melodic; ++i) but[i]->setEnabled(true);
    // Both the answer kinds and "&Repeat Scale" become usable only from here, after a scale has
    // been chosen and its files written.
    but2[1]->setEnabled(true);
}

void ScaleIdentifyWindow::repeat_scale() { play_midi(QStringLiteral("midi_tmp\\scl_file.mid")); }

void ScaleIdentifyWindow::answer(int kind) {
    static const char* const kinds[3] = {"Major", "Harmonic Minor", "Melodic Minor"};
    // asked is both the index into kinds and the value the pressed button is compared with.
    const int asked = static_cast<int>(scale_kind(current_.toStdString()));
    // A guess at a scale that cannot be heard is not kept in the history.
    if (!sound_off_)
        record_item_answer("Identify Scale", answer_kind_scale, "", -1, current_.toStdString() + " " + kinds[asked],
                           kind >= 0 && kind < 3 ? kinds[kind] : "", asked == kind);
    // On a wrong answer, the other kinds stay enabled so the same scale can be tried again. With
    // sound off, the wrong button is also disabled, so the choices narrow.
    if (static_cast<int>(scale_kind(current_.toStdString())) != kind) {
        // Without sound the scale is guessed: a wrong guess only takes its
        // button away until the next scale.
        if (sound_off_) but[kind]->setEnabled(false);
        else signal_wrong_answer(*this);
        return;
    }
    // A right answer shows the scale's name, in the session's note names, in the red label.
    Label1->setText(QString::fromStdString(scale_answer(current_.toStdString(), session().note_names)));
    // Called before position_ and lines_done_ move, so it sees the position of the answer just
    // given.
    advance_progress(*this, position_, lines_done_, false, major, melodic, true, 5, 4);
    // Five right answers make a line. Position 5 goes back to 1 and counts one more line; when the
    // count reaches 5, both play buttons are disabled and the drill is finished.
    if (position_ == 5) {
        position_ = 1;
        ++lines_done_;
        if (lines_done_ == 5) {
            but2[0]->setEnabled(false);
            but2[1]->setEnabled(false);
            treble_finished_ = true;
            return;
        }
    } else {
        ++position_;
    }
    // After a right answer the kinds wait for the next scale, and play_scale enables them again.
    for (int i = major; i <= melodic; ++i) but[i]->setEnabled(false);
}

void ScaleIdentifyWindow::closeEvent(QCloseEvent* e) {
    DrillWindow::closeEvent(e);
    // The timer and the music stop only for a close the base class accepted. A refused close
    // leaves the scale playing.
    if (e->isAccepted()) {
        Timer1.stop();
        stop_music();
    }
}

void open_scale_identify() {
    show_busy_pointer();
    auto* w = new ScaleIdentifyWindow();
    if (MainWindow* m = main_window()) {
        if (QAction* item = m->menu_item(QStringLiteral("scale_identification"))) {
            // The menu command stays disabled while this window is open; enable_on_close turns it
            // back on when the window closes.
            item->setEnabled(false);
            w->enable_on_close(item);
        }
    }
    w->open_in_main_window();
}

}  // namespace cn
