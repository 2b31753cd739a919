// SPDX-License-Identifier: GPL-3.0-or-later
#include "scales/scale_menu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/notation.h"
#include "core/scales.h"
#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "scales/scale_display.h"
#include "shell/common_routines.h"
#include "sound/midi_files.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

// The menu's choices are kept in these globals so the display windows and the print command can
// read them. They start as A Major, Treble.
bool current_scale_bass = false;
QString current_scale_code = QStringLiteral("A");
QString current_scale_title = QStringLiteral("A Major");
bool scale_menu_cancelled = false;

namespace {

// Function-local statics are built on first use, so a setter called early never meets an unbuilt
// object. An empty function means no action is taken.
ScalePrintAction& print_action() {
    static ScalePrintAction a;
    return a;
}

ScalePrinterSetupAction& printer_setup_action() {
    static ScalePrinterSetupAction a;
    return a;
}

// The display name of a letter 0..6, or empty with letter names.
std::string display_name(int letter) {
    // With letter names no display name is given. Otherwise the name comes from the session's
    // table, so letter must be 0..6.
    if (app_settings().note_language == language_letters) return {};
    return session().note_names.display[static_cast<std::size_t>(letter)];
}

QFont bold_font(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

}  // namespace

// The stored action replaces any earlier one; start() calls it only in print mode.
void set_scale_print_action(ScalePrintAction action) { print_action() = std::move(action); }
void set_scale_printer_setup_action(ScalePrinterSetupAction action) { printer_setup_action() = std::move(action); }

ScaleMenu::ScaleMenu(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral(" Scales"));
    setObjectName(QStringLiteral("scale_menu"));
    trim_system_menu(*this);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(bold_font(24));
    {
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, to_qcolor(palette_colour(1)));
        Label1->setPalette(p);
    }
    Label1->setMinimumHeight(64);

    Frame1 = new QGroupBox(QStringLiteral("Scale For"), this);
    auto* letters = new QVBoxLayout(Frame1);
    for (int i = 0; i < 7; ++i) {
        // These captions are replaced in activate() by names in the note-name language. Here 'A' +
        // i gives A..G.
        scal[i] = new QRadioButton(QString(QChar('A' + i)), Frame1);
        scal[i]->setFont(bold_font(10));
        letters->addWidget(scal[i]);
        connect(scal[i], &QRadioButton::clicked, this, [this, i] { choose_letter(i); });
    }

    Frame2 = new QGroupBox(QStringLiteral("Scale Type"), this);
    auto* types = new QVBoxLayout(Frame2);
    for (int k = 0; k < 6; ++k) {
        scal_type[k] = new QRadioButton(Frame2);
        scal_type[k]->setFont(bold_font(10));
        types->addWidget(scal_type[k]);
        connect(scal_type[k], &QRadioButton::clicked, this, [this, k] { choose_type(k); });
    }
    types->addStretch();

    Frame3 = new QGroupBox(QStringLiteral("Treble / Bass"), this);
    auto* clefs = new QVBoxLayout(Frame3);
    bttype[0] = new QRadioButton(QStringLiteral("Treble"), Frame3);
    bttype[1] = new QRadioButton(QStringLiteral("Bass"), Frame3);
    for (int i = 0; i < 2; ++i) {
        clefs->addWidget(bttype[i]);
        connect(bttype[i], &QRadioButton::clicked, this, [this, i] { choose_clef(i == 1); });
    }

    Check1 = new QCheckBox(QStringLiteral("Step On"), this);
    Check1->setFont(bold_font(10));
    // The box writes the shared step_on flag directly; start() reads it to decide whether the
    // display window shows "&Next Step".
    connect(Check1, &QCheckBox::toggled, this, [](bool on) { step_on = on; });

    Command1 = new QPushButton(QStringLiteral("&Display"), this);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command3 = new QPushButton(QStringLiteral("&Setup"), this);
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setFont(bold_font(10));
        b->setMinimumHeight(32);
    }
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { start(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
    // "&Setup" does nothing until a printer setup action has been set. The focus goes back to the
    // button after the action returns.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (printer_setup_action()) printer_setup_action()(this);
        Command3->setFocus();
    });

    auto* side = new QVBoxLayout;
    side->addWidget(Frame3);
    side->addWidget(Check1);
    side->addStretch();
    side->addWidget(Command1);
    side->addWidget(Command2);
    side->addWidget(Command3);

    auto* row = new QHBoxLayout;
    row->addWidget(Frame1, 2);
    row->addWidget(Frame2, 5);
    row->addLayout(side, 2);

    auto* all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addLayout(row);
    setFixedSize(640, 420);

    // First creation: A, its first type (A Major), Treble, "Step On" off.
    scal[0]->setChecked(true);
    // Checks A and fills the type options, then selects option 0, which sets the title and
    // current_scale_code.
    choose_letter(0);
    bttype[0]->setChecked(true);
    choose_clef(false);
    Check1->setChecked(false);
    // A new check box is already unchecked, so setChecked(false) emits no toggled signal; step_on
    // is therefore set here to match.
    step_on = false;
}

void ScaleMenu::prepare(bool display_mode, const QString& suffix) {
    display_mode_ = display_mode;
    setWindowTitle((display_mode ? QStringLiteral("Display") : QStringLiteral("Print")) +
                   QStringLiteral(" Scale / Chords") + suffix);
    Command1->setText(display_mode ? QStringLiteral("&Display") : QStringLiteral("&Print"));
    Check1->setVisible(display_mode);
    Frame3->setVisible(!display_mode);
    Command3->setVisible(!display_mode);
    // In print mode the clef is the one the options show.
    if (!display_mode) choose_clef(bttype[1]->isChecked());
}

void ScaleMenu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every showing runs activate, so the names follow any change of note-name language.
    activate();
}

void ScaleMenu::activate() {
    // Cleared on each showing, so a close without "&Display" or "&Print" counts as not started.
    started_ = false;
    show_normal_pointer();
    for (int i = 0; i < 7; ++i)
        scal[i]->setText(QString::fromStdString(scale_letter_name(static_cast<char>('A' + i), "", display_name(i))));
    // The type titles follow the note-name language too (it may have changed
    // since the menu was last shown); the chosen type stays.
    fill_types();
    // Reselects the remembered type; choose_type falls back to option 0 if that option's title is
    // now empty.
    choose_type(type_);
    scale_display_mode = true;
}

void ScaleMenu::fill_types() {
    const std::array<std::string, 6> titles = scale_type_titles(static_cast<char>('A' + letter_), display_name(letter_));
    for (int k = 0; k < 6; ++k) {
        scal_type[k]->setText(QString::fromStdString(titles[k]));
        // Options with empty titles (letters with fewer types) are hidden instead of being shown
        // blank.
        scal_type[k]->setVisible(!titles[k].empty());
    }
}

void ScaleMenu::choose_letter(int letter) {
    // A letter out of range is ignored and leaves the choice as it was.
    if (letter < 0 || letter > 6) return;
    letter_ = letter;
    scal[letter]->setChecked(true);
    fill_types();
    choose_type(0);
}

void ScaleMenu::choose_type(int option) {
    // An option out of range, or one whose title is empty for this letter, becomes 0. For example,
    // type 4 of a letter with only three titles selects type 0.
    if (option < 0 || option > 5 || scal_type[option]->text().isEmpty()) option = 0;
    type_ = option;
    scal_type[option]->setChecked(true);
    const QString title = scal_type[option]->text();
    Label1->setText(title);
    // The code is derived from the title text and option number, so it must follow the title being
    // set.
    current_scale_code = QString::fromStdString(scale_code_from_title(title.toStdString(), option));
}

void ScaleMenu::choose_clef(bool bass) {
    current_scale_bass = bass;
    bttype[bass ? 1 : 0]->setChecked(true);
}

void ScaleMenu::start() {
    // The title is stored before accept() hides the menu, so the display and print code see it as
    // chosen.
    current_scale_title = Label1->text();
    started_ = true;
    accept();
    if (display_mode_) {
        show_busy_pointer();
        ScaleDisplayWindow& w = scale_display_window(current_scale_bass);
        w.Command2->setVisible(step_on);
        // first_draw makes the next timer run begin a new page. The timer is started here, before
        // open_scales_display runs the window.
        w.first_draw = true;
        w.Timer1.start();
    } else if (print_action()) {
        print_action()(current_scale_bass, current_scale_code, current_scale_title);
    }
}

void ScaleMenu::cancel() {
    // scale_display_mode is cleared, undoing activate(), and the cancelled flag ends
    // open_scales_display's loop.
    scale_display_mode = false;
    scale_menu_cancelled = true;
    QDialog::reject();
}

// The close box and Escape go through cancel, so they end the loop just as "&Cancel" does.
void ScaleMenu::reject() { cancel(); }

ScaleMenu& scale_menu() {
    // Made once and kept for the whole run, like the other dialogs.
    static ScaleMenu* menu = [] {
        auto* m = new ScaleMenu();
        centre_on_screen(*m);
        return m;
    }();
    return *menu;
}

void prepare_scale_menu(bool display_mode, const QString& caption_suffix) {
    scale_menu().prepare(display_mode, caption_suffix);
}

void open_scales_display(bool bass) {
    show_busy_pointer();
    prepare_scale_menu(true, bass ? QStringLiteral(" - Bass ") : QStringLiteral(" - Treble "));
    // After the preparation: the menu's first creation selects Treble.
    current_scale_bass = bass;
    // Menu and display window alternate, so closing the window brings the menu back. "&Cancel",
    // the close box or any close without starting ends the loop.
    while (true) {
        ScaleMenu& menu = scale_menu();
        run_modal(menu);
        if (scale_menu_cancelled || !menu.started()) break;
        show_busy_pointer();
        ScaleDisplayWindow& w = scale_display_window(bass);
        w.prepare_for_showing();
        run_modal(w);
    }
    // Cleared for the next command that runs the menu.
    scale_menu_cancelled = false;
}

}  // namespace cn
