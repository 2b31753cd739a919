// SPDX-License-Identifier: GPL-3.0-or-later
// The environment dialog "Environment": the palette colours of the drawing items
// of six lesson windows, and the two start-up options. The user makes one of the
// sixteen palette colours the active colour, then clicks an item (its label or its
// swatch) to give it that colour. Every change goes straight into the settings.
// The dialog is made once and afterwards only hidden.
#pragma once

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>

#include "core/colour_scheme.h"
#include "core/notation_style.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace cn {

// The drawing items of one window's colour set, in the order the dialog lists them.
enum ColourItem : int {
    item_background = 0,
    item_foreground = 1,
    item_note = 2,
    item_staff = 3,
    item_clef = 4,
    item_clef_indicator = 5,
};

// The active colour of the dialog: 15 when the program starts, kept for the run.
int environment_active_colour();

class Environn : public QDialog {
    Q_OBJECT
public:
    explicit Environn(QWidget* parent = nullptr);

    // Palette swatch k (0..15) and the swatch of the active colour.
    QLabel* palette_swatch(int k) const { return image1_[k]; }
    QLabel* active_swatch() const { return image3_; }
    // The label and the swatch of one item of a colour set (ColourSet, ColourItem).
    QLabel* item_label(int set, int item) const { return item_label_[set][item]; }
    QLabel* item_swatch(int set, int item) const { return item_swatch_[set][item]; }
    QFrame* set_frame(int set) const { return frame_[set]; }
    QLabel* set_title(int set) const { return frame_title_[set]; }
    QPushButton* reset_button(int set) const { return reset_[set]; }
    QLabel* hint_label() const { return label3_; }
    QLabel* warning_label() const { return title4_; }
    QCheckBox* music_entry_box() const { return check1_; }
    QCheckBox* piano_box() const { return check2_; }
    QPushButton* ok_button() const { return command1_; }
    // The notation style: staves engraved with a music font, or classic line drawings.
    QRadioButton* engraved_button() const { return engraved_; }
    QRadioButton* classic_button() const { return classic_; }
    QRadioButton* colour_sets_button() const { return colour_sets_; }
    QRadioButton* paper_button() const { return paper_; }

    // The palette index a swatch shows.
    static int shown_index(const QLabel* swatch);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // What loading the dialog shows: the stored options and colours.
    void load_values();
    void palette_click(int k);
    void item_click(int set, int item);
    void reset_click(int set);
    void piano_click(bool checked);
    void notation_click(NotationStyle style);
    void scheme_click(ColourScheme scheme);

    std::array<QLabel*, 16> image1_{};
    QLabel* label1_;
    QLabel* image3_;
    std::array<std::array<QLabel*, 6>, 6> item_label_{};
    std::array<std::array<QLabel*, 6>, 6> item_swatch_{};
    std::array<QFrame*, 6> frame_{};
    std::array<QLabel*, 6> frame_title_{};
    std::array<QPushButton*, 6> reset_{};
    QLabel* label3_;
    QLabel* title4_;
    QCheckBox* check1_;
    QCheckBox* check2_;
    QPushButton* command1_;
    QLabel* notation_label_;
    QRadioButton* engraved_;
    QRadioButton* classic_;
    QLabel* scheme_label_;
    QRadioButton* colour_sets_;
    QRadioButton* paper_;
    QHash<QObject*, std::function<void()>> click_actions_;
};

// The one environment dialog of the program (made on first use).
Environn& environment_dialog();
// Shows the environment dialog modally with the busy pointer; its activation
// restores the normal pointer.
void show_environment_dialog();

}  // namespace cn
