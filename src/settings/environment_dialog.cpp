// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/environment_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "core/notation.h"
#include "core/settings.h"
#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/user_options.h"
#include "platform/window_helpers.h"
#include "settings/dialog_colours.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The active colour lives as long as the program, not as long as the dialog.
int active_colour = 15;

// The dialog's size in twips. px converts this, like every geometry in the file, to pixels.
constexpr int dialog_width = 8880, dialog_height = 6795;
// Text colour of the labels, check boxes and option buttons, applied through style sheets.
const char* const text_colour = "#800080";

// Palette swatches along the top edge: 0..7 on the left, 8..15 on the right, the
// active colour between them.
constexpr int palette_width = 480, palette_height = 390, palette_step = 480;
// The left block of swatches starts at 0 and the right block at 5040. With 480 per swatch, swatch
// 3 sits at 1440 and swatch 9 at 5040 + 480 = 5520.
constexpr int palette_left_low = 0, palette_left_high = 5040;
// The active colour fills the gap: it starts where the eighth left swatch ends (8 x 480 = 3840)
// and runs to 5040, giving a width of 1200.
constexpr int active_left = palette_left_low + 8 * palette_step;  // 3840
constexpr int active_width = palette_left_high - active_left;     // 1200

// The frames of the six colour sets, in ColourSet order (left, top in twips).
constexpr int frame_width = 1815, frame_height = 1935;
constexpr int upper_top = 720, lower_top = 3240;
// Four sets are in the upper row. The two chord sets take the middle places of the lower row,
// leaving the corners at 240 and 6840 free for the hint and the warning.
constexpr int frame_left[6] = {240, 2400, 4680, 6840, 2400, 4680};
constexpr int frame_top[6] = {upper_top, upper_top, upper_top, upper_top, lower_top, lower_top};
// Each title box sits under its frame, at frame top + 1935 + 45.
constexpr int title_gap = 45, title_height = 255;
const char* const frame_titles[6] = {"Bass Sight Reading",   "Treble Sight Reading", "Bass Piano Keys",
                                     "Treble Piano Keys",    "Chord Dict/Read Bass", "Chord Dict/Read Treble"};

// Inside a frame: a label and a swatch per item, and the Reset button.
constexpr int label_left = 90, label_width = 1200, label_height = 225;
constexpr int item_swatch_left = 1335, item_swatch_width = 375, item_swatch_height = 165;
// Each item row is 240 lower than the last. For item 2 the label top is 120 + 480 - 30 = 570 and
// the swatch top is 130 + 480 = 610.
constexpr int item_step = 240, label_top = 120, swatch_top = 130;
constexpr int reset_left = 360, reset_top = 1560, reset_width = 1095, reset_height = 300;
const char* const item_names[6] = {"Background", "Foreground", "Note", "Staff", "Clef", "Clef indicator"};

// The numbers of the controls of each set (label and swatch share the number),
// in item order, and the number of its Reset button.
constexpr int control_numbers[6][6] = {
    {14, 13, 12, 11, 10, 9}, {2, 4, 5, 6, 7, 8},       {15, 16, 17, 18, 19, 20},
    {21, 22, 23, 24, 25, 26}, {32, 31, 30, 29, 28, 27}, {38, 37, 36, 35, 34, 33},
};
// Used only in the object names of the Reset buttons.
constexpr int reset_numbers[6] = {3, 2, 4, 5, 6, 7};

// Maps an item index to a field of a colour set. The last case, clef_indicator, also takes any
// index not named above. The result is a reference, so callers both read and write through it.
std::int16_t& item_field(ActivityColours& c, int item) {
    switch (item) {
        case item_background: return c.background;
        case item_foreground: return c.foreground;
        case item_note: return c.note;
        case item_staff: return c.staff;
        case item_clef: return c.clef;
        default: return c.clef_indicator;
    }
}

// Plain text, so names are never read as rich text. The transparent background lets the grey
// dialog show through.
QLabel* text_label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(text_colour)));
    return l;
}

// A boxed label that fills its own background, so the Window colour set by show_swatch is what it
// shows.
QLabel* make_swatch(QWidget* parent) {
    auto* s = new QLabel(parent);
    s->setFrameStyle(QFrame::Box | QFrame::Plain);
    s->setLineWidth(1);
    s->setAutoFillBackground(true);
    return s;
}

void show_swatch(QLabel* swatch, int index) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, to_qcolor(palette_colour(index)));
    p.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(p);
    // The index is stored on the widget so shown_index can read back which palette colour a swatch
    // shows.
    swatch->setProperty("palette_index", index);
}

}  // namespace

int environment_active_colour() { return active_colour; }

Environn::Environn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Environn"));
    setWindowTitle(QStringLiteral("Environment"));
    trim_system_menu(*this);
    setFixedSize(px(dialog_width), px(dialog_height));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    paint_light_grey(*this);

    for (int k = 0; k < 16; ++k) {
        image1_[k] = make_swatch(this);
        image1_[k]->setObjectName(QStringLiteral("Image1_%1").arg(k));
        // Indices 0..7 fill the left block, and 8..15 fill the right block after the active-colour
        // gap.
        const int left = k < 8 ? palette_left_low + k * palette_step : palette_left_high + (k - 8) * palette_step;
        image1_[k]->setGeometry(px(left), 0, px(palette_width), px(palette_height));
        show_swatch(image1_[k], k);
        // Swatches are not buttons: a filter on each catches its mouse press, and click_actions_
        // maps the widget to what the click does.
        image1_[k]->installEventFilter(this);
        click_actions_.insert(image1_[k], [this, k] { palette_click(k); });
    }
    label1_ = text_label(this, QStringLiteral("Active Color"));
    label1_->setAlignment(Qt::AlignCenter);
    // The caption fills the upper half of the gap. The active swatch, 600 wide and centred (left
    // 3840 + 300 = 4140), fills the lower half.
    label1_->setGeometry(px(active_left), 0, px(active_width), px(palette_height / 2));
    image3_ = make_swatch(this);
    image3_->setGeometry(px(active_left + (active_width - 600) / 2), px(palette_height / 2), px(600),
                         px(palette_height / 2));

    for (int set = 0; set < 6; ++set) {
        frame_[set] = new QFrame(this);
        frame_[set]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame_[set]->setGeometry(px(frame_left[set]), px(frame_top[set]), px(frame_width), px(frame_height));

        // Parented to the dialog rather than the frame, because the title sits outside the frame,
        // below it.
        frame_title_[set] = text_label(this, QString::fromLatin1(frame_titles[set]));
        frame_title_[set]->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame_title_[set]->setAlignment(Qt::AlignCenter);
        frame_title_[set]->setGeometry(px(frame_left[set]), px(frame_top[set] + frame_height + title_gap),
                                       px(frame_width), px(title_height));

        for (int item = 0; item < 6; ++item) {
            const int n = control_numbers[set][item];
            QLabel* l = text_label(frame_[set], QString::fromLatin1(item_names[item]));
            l->setObjectName(QStringLiteral("Label%1").arg(n));
            l->setGeometry(px(label_left), px(label_top + item * item_step - 30), px(label_width), px(label_height));
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QLabel* s = make_swatch(frame_[set]);
            s->setObjectName(QStringLiteral("Image%1").arg(n));
            s->setGeometry(px(item_swatch_left), px(swatch_top + item * item_step), px(item_swatch_width),
                           px(item_swatch_height));
            item_label_[set][item] = l;
            item_swatch_[set][item] = s;
            // Label and swatch lead to the same item_click, so clicking an item's name works like
            // clicking its colour.
            for (QLabel* target : {l, s}) {
                target->installEventFilter(this);
                click_actions_.insert(target, [this, set, item] { item_click(set, item); });
            }
        }

        reset_[set] = new QPushButton(QStringLiteral("Reset"), frame_[set]);
        reset_[set]->setObjectName(QStringLiteral("Command%1").arg(reset_numbers[set]));
        reset_[set]->setGeometry(px(reset_left), px(reset_top), px(reset_width), px(reset_height));
        connect(reset_[set], &QPushButton::clicked, this, [this, set] { reset_click(set); });
    }

    // The free corners of the lower row: the hint on the left, the warning on the right.
    label3_ = text_label(this, QStringLiteral("Click color to set Active Color - then click item to change."));
    label3_->setWordWrap(true);
    label3_->setAlignment(Qt::AlignCenter);
    // Lower-left corner, in line with the first upper frame.
    label3_->setGeometry(px(240), px(lower_top + 240), px(frame_width), px(1000));
    title4_ = text_label(
        this, QStringLiteral("Choosing the same colors for different items on the same window may cause display problems!"));
    title4_->setFrameStyle(QFrame::Box | QFrame::Plain);
    title4_->setWordWrap(true);
    title4_->setAlignment(Qt::AlignCenter);
    title4_->setMargin(px(60));
    title4_->setGeometry(px(6840), px(lower_top + 240), px(frame_width), px(1200));

    // Under the lower row: the two options on the left, OK on the right.
    constexpr int options_top = 5760;
    check1_ = new QCheckBox(QStringLiteral("Display Music Entry Screen"), this);
    check2_ = new QCheckBox(QStringLiteral("Display Piano on Main Menu"), this);
    check1_->setGeometry(px(240), px(options_top), px(3000), px(300));
    check2_->setGeometry(px(240), px(options_top + 390), px(3000), px(300));
    for (QCheckBox* c : {check1_, check2_})
        c->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(QLatin1String(text_colour)));
    // The setting is written as soon as the box is clicked; no separate step applies it.
    connect(check1_, &QCheckBox::clicked, this,
            [](bool checked) { app_settings().show_music_entry_screen = to_flag(checked); });
    connect(check2_, &QCheckBox::clicked, this, &Environn::piano_click);

    // Between them: how staves are drawn.
    notation_label_ = text_label(this, QStringLiteral("Notation:"));
    notation_label_->setGeometry(px(3480), px(options_top), px(900), px(300));
    engraved_ = new QRadioButton(QStringLiteral("Engraved"), this);
    classic_ = new QRadioButton(QStringLiteral("Classic"), this);
    engraved_->setGeometry(px(4440), px(options_top), px(2000), px(300));
    classic_->setGeometry(px(4440), px(options_top + 390), px(2000), px(300));
    // All four options share the dialog as parent, so without the two groups they would form one
    // exclusive set.
    auto* notation_group = new QButtonGroup(this);
    for (QRadioButton* r : {engraved_, classic_}) {
        r->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(QLatin1String(text_colour)));
        notation_group->addButton(r);
    }
    engraved_->setToolTip(QStringLiteral("Clefs, notes and signs from a music font"));
    classic_->setToolTip(QStringLiteral("Clefs, notes and signs drawn with lines"));
    connect(engraved_, &QRadioButton::clicked, this, [this] { notation_click(NotationStyle::Engraved); });
    connect(classic_, &QRadioButton::clicked, this, [this] { notation_click(NotationStyle::Classic); });

    // Under the hint: the look of the lesson windows.
    scheme_label_ = text_label(this, QStringLiteral("Colours:"));
    scheme_label_->setGeometry(px(240), px(lower_top + 1280), px(frame_width), px(300));
    colour_sets_ = new QRadioButton(QStringLiteral("Colour sets"), this);
    paper_ = new QRadioButton(QStringLiteral("Paper"), this);
    colour_sets_->setGeometry(px(240), px(lower_top + 1580), px(frame_width), px(300));
    paper_->setGeometry(px(240), px(lower_top + 1880), px(frame_width), px(300));
    auto* scheme_group = new QButtonGroup(this);
    for (QRadioButton* r : {colour_sets_, paper_}) {
        r->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(QLatin1String(text_colour)));
        scheme_group->addButton(r);
    }
    colour_sets_->setToolTip(QStringLiteral("The lesson windows in the colour sets above"));
    paper_->setToolTip(QStringLiteral("Black notes on cream paper; right and wrong marked with a tick or a cross"));
    connect(colour_sets_, &QRadioButton::clicked, this, [this] { scheme_click(ColourScheme::ColourSets); });
    connect(paper_, &QRadioButton::clicked, this, [this] { scheme_click(ColourScheme::Paper); });

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    // Centred under the right column: 6840 + (1815 - 1215) / 2 = 7140.
    command1_->setGeometry(px(6840 + (frame_width - 1215) / 2), px(options_top + 120), px(1215), px(375));
    command1_->setDefault(true);
    // OK only hides the dialog, as the close box does, because every change is already stored.
    connect(command1_, &QPushButton::clicked, this, &QDialog::hide);

    centre_on_screen(*this);
}

int Environn::shown_index(const QLabel* swatch) {
    const QVariant v = swatch->property("palette_index");
    // Gives -1 for a swatch that show_swatch never filled.
    return v.isValid() ? v.toInt() : -1;
}

bool Environn::event(QEvent* e) {
    // Each showing reloads the controls from the settings, so changes made elsewhere since the
    // last showing appear.
    if (e->type() == QEvent::Show) load_values();
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) show_normal_pointer();
    return QDialog::event(e);
}

bool Environn::eventFilter(QObject* watched, QEvent* e) {
    // Only left presses on registered widgets are consumed; anything else goes on to the normal
    // handling.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        const auto it = click_actions_.constFind(watched);
        if (it != click_actions_.constEnd()) {
            it.value()();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Environn::closeEvent(QCloseEvent* e) {
    // The dialog stays loaded: closing only hides it.
    e->ignore();
    hide();
}

void Environn::load_values() {
    if (MainWindow* w = main_window()) setWindowIcon(w->windowIcon());
    const AppSettings& s = app_settings();
    // Any value other than flag_false counts as checked.
    check1_->setChecked(s.show_music_entry_screen != flag_false);
    check2_->setChecked(s.show_piano_picture != flag_false);
    (notation_style() == NotationStyle::Classic ? classic_ : engraved_)->setChecked(true);
    (colour_scheme() == ColourScheme::Paper ? paper_ : colour_sets_)->setChecked(true);
    // The active colour is not a setting: it keeps its value between showings and starts at 15
    // each run.
    show_swatch(image3_, active_colour);
    for (int set = 0; set < 6; ++set) {
        // A copy, because showing the swatches only reads the set.
        ActivityColours c = s.colours[set];
        for (int item = 0; item < 6; ++item) show_swatch(item_swatch_[set][item], item_field(c, item));
    }
}

void Environn::palette_click(int k) {
    // Choosing a palette colour changes no setting until an item is clicked.
    active_colour = k;
    show_swatch(image3_, k);
}

void Environn::item_click(int set, int item) {
    // The colour is written straight into the settings, and then the swatch shows it.
    item_field(app_settings().colours[set], item) = static_cast<std::int16_t>(active_colour);
    show_swatch(item_swatch_[set][item], active_colour);
}

void Environn::reset_click(int set) {
    ActivityColours& c = app_settings().colours[set];
    // All six colours of the set are replaced by reset_colours' values, and the swatches are
    // redrawn from them.
    c = reset_colours(set);
    for (int item = 0; item < 6; ++item) show_swatch(item_swatch_[set][item], item_field(c, item));
}

void Environn::piano_click(bool checked) {
    app_settings().show_piano_picture = to_flag(checked);
    // The start screen follows at once: without the picture it is empty, with it
    // the picture comes back centred and the start screen is laid out around it.
    if (MainWindow* w = main_window()) {
        w->load_piano_picture();
        // Laid out again only when the picture is turned on.
        if (checked) w->layout_start_screen();
    }
}

void Environn::notation_click(NotationStyle style) {
    // Choosing the style already in use does nothing: no save and no redraw.
    if (style == notation_style()) return;
    // Set before saving, so the new style applies for this run even if the save fails; the message
    // then says so.
    set_notation_style(style);
    QString error;
    if (!save_notation_style(style, &error))
        message_box(error + QStringLiteral(" The notation style holds until the program ends."), Buttons::ok,
                    Icon::exclamation);
    // Open windows draw their staves again in the new style.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Canvas* c : top->findChildren<Canvas*>()) emit c->resized();
}

void Environn::scheme_click(ColourScheme scheme) {
    // As for the notation style: an unchanged choice is ignored, and the scheme is set before the
    // save is tried.
    if (scheme == colour_scheme()) return;
    set_colour_scheme(scheme);
    QString error;
    if (!save_colour_scheme(scheme, &error))
        message_box(error + QStringLiteral(" The colours hold until the program ends."), Buttons::ok,
                    Icon::exclamation);
    // Lesson windows opened from now on take the new look; open ones draw again.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Canvas* c : top->findChildren<Canvas*>()) emit c->resized();
}

Environn& environment_dialog() {
    // Made on the first call and kept for the whole run.
    static Environn* d = new Environn();
    return *d;
}

void show_environment_dialog() {
    show_busy_pointer();
    // The busy pointer shows until the dialog's event() puts the normal pointer back on Show.
    run_modal(environment_dialog());
}

}  // namespace cn
