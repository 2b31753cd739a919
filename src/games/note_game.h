// SPDX-License-Identifier: GPL-3.0-or-later
// The note game: a note travels along the staff towards the clef; naming it
// brings out a rocket that the student slides along its launch line and fires
// with the right mouse button. A rocket close enough to the note blasts it up
// and off the window; the game lasts two minutes at one of four speeds.
#pragma once

#include "games/game_common.h"

namespace cn {

class NoteGameWindow : public GameWindow {
    Q_OBJECT
public:
    // interval: 300, 400, 500 or 600 ms.
    NoteGameWindow(bool bass, int interval);

    QString game_title() const override { return QStringLiteral("Note Game"); }
    int fame_table() const override { return bass() ? fame_note_bass : fame_note_treble; }

    // One step of Timer1.
    void note_game_tick();
    // A letter button (0 = A .. 6 = G) or a command button (7 Quit .. 10 Help).
    void on_button(int index);
    // The right mouse button: fires the rocket when it is ready.
    void fire();

    // How the last note ended: 1 blasted off, 2 lost, 0 still travelling.
    int last_outcome() const { return last_outcome_; }

    void activate() override;
    bool query_unload() override;

protected:
    void first_activate() override;
    void on_drop(QWidget* target, QPointF at) override;
    void on_right_press() override { fire(); }

private:
    void end_of_note(bool detonated);
    bool smoke_due_ = false;
    bool ready_tick_due_ = false;
    bool flying_tick_due_ = false;
    int last_outcome_ = 0;
};

}  // namespace cn
