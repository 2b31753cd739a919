// SPDX-License-Identifier: GPL-3.0-or-later
// The scale menu " Scales": the dialog that picks one of the 38 scales (tonic
// letter and scale type), the clef (print mode) and "Step On" (display mode).
// It is made once and afterwards only hidden and shown, so its choices last for
// the whole run. The scales display runs it in display mode; the print command
// runs it in print mode, where "&Print" hands the choice to the printing code.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace cn {

// What the menu chose, shared with the display windows and the print command.
extern bool current_scale_bass;    // the current clef (bass = left hand)
extern QString current_scale_code;  // "A", "A m", "BbmM", ...
extern QString current_scale_title; // the title when "&Display" or "&Print" was pressed
// Set by "&Cancel" (and the close box); the commands that run the menu clear it.
extern bool scale_menu_cancelled;

// The print command's part of print mode: "&Print" stores the title, hides the
// menu and then calls this with the clef, code and title (nothing is called
// while it is empty). "&Setup" calls the printer setup action with the menu as
// parent, then gives the focus back to the button.
using ScalePrintAction = std::function<void(bool bass, const QString& code, const QString& title)>;
void set_scale_print_action(ScalePrintAction action);
using ScalePrinterSetupAction = std::function<void(QWidget* parent)>;
void set_scale_printer_setup_action(ScalePrinterSetupAction action);

class ScaleMenu : public QDialog {
    Q_OBJECT
public:
    explicit ScaleMenu(QWidget* parent = nullptr);

    // Caption "Display Scale / Chords" or "Print Scale / Chords" with the suffix;
    // "&Display" or "&Print"; "Step On" only in display mode, the clef options
    // and "&Setup" only in print mode.
    void prepare(bool display_mode, const QString& suffix);
    bool display_mode() const { return display_mode_; }

    // Chooses a tonic letter 0..6 (A..G): fills the type options and selects the first.
    void choose_letter(int letter);
    // Chooses type option 0..5 of the present letter.
    void choose_type(int option);
    // Chooses the clef (the print mode's Treble / Bass options).
    void choose_clef(bool bass);

    // True when the last showing ended with "&Display" or "&Print".
    bool started() const { return started_; }

    QLabel* Label1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    std::array<QRadioButton*, 7> scal{};
    std::array<QRadioButton*, 6> scal_type{};
    std::array<QRadioButton*, 2> bttype{};
    QCheckBox* Check1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // What becoming active does: the normal pointer, the letter options in the
    // note-name language, and the display mode flag.
    void activate();
    void fill_types();
    void start();
    void cancel();

    bool display_mode_ = true;
    bool started_ = false;
    int letter_ = 0;
    int type_ = 0;
};

// The one scale menu (made on first use: "A Major", Treble, "Step On" off).
ScaleMenu& scale_menu();
// Prepares the menu for display or print mode.
void prepare_scale_menu(bool display_mode, const QString& caption_suffix);

// The "S&cales / Chords" command of the Treble and Bass menus: the menu and the
// display window of the clef in turn until the menu is cancelled.
void open_scales_display(bool bass);

}  // namespace cn
