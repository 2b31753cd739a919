// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setup_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <algorithm>

#include "platform/files.h"
#include "platform/labels.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/progress_store.h"
#include "platform/window_helpers.h"
#include "settings/dialog_colours.h"
#include "shell/common_routines.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The sizes below are in twips, like the group sizes, and `px` turns each into pixels when a
// widget is placed.
constexpr int dialog_width = 7455, dialog_height = 4020;
// The two group areas, side by side under their headings (twips).
constexpr int margin = 150, group_width = 3500, group_top = 420, group_height = 2760;
// Button rows sit 360 twips apart inside a group, so the four tops are 150, 510, 870 and 1230, and
// the last button ends at 1560.
constexpr int button_left = 180, button_top = 150, button_step = 360, button_width = 1800, button_height = 330;
// With a 3500-twip group, `picture_centre` works out to 3500 - 180 - 480 = 2840.
constexpr int picture_size = 960, icon_size = 450, icon_step = 495;
// Pictures stand in a column centred on this x inside a group.
constexpr int picture_centre = group_width - 180 - picture_size / 2;
// The caption row starts at 1740, below the buttons (which end at 1560) and below the pictures
// beside them.
constexpr int caption_top = 1740, caption_height = 400;

// These tables run in parallel by index, so the same index picks the caption, the shown name and
// the picture. There are only three type pictures because the fourth type is shown by combining
// them in `type_click`.
const char* const level_captions[4] = {"&Novice", "&Beginner", "&Intermediate", "&Advanced"};
const char* const level_names[4] = {"NOVICE", "BEGINNER", "INTERMEDIATE", "ADVANCED"};
const char* const level_pictures[4] = {"level_novice", "level_beginner", "level_intermediate",
                                       "level_advanced"};
const char* const type_captions[4] = {"Na&tural", "Incl. &Flats", "Incl. &Sharps", "&Mix"};
const char* const type_names[4] = {"NATURAL", "INCLUDE FLATS", "INCLUDE SHARPS", "MIX"};
const char* const type_pictures[3] = {"type_natural", "type_flat", "type_sharp"};

// Same as the platform text label, except the text is centred in whatever geometry the caller
// gives it.
QLabel* plain_label(QWidget* parent, const QString& text, const QString& colour, double points, bool bold) {
    QLabel* l = platform::text_label(parent, text, colour, points, bold);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The frame is placed in dialog coordinates. Widgets made with it as parent are then placed
// relative to the frame.
QFrame* group_area(QWidget* parent, int left) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setGeometry(px(left), px(group_top), px(group_width), px(group_height));
    return f;
}

// A picture as large as fits in a square box, keeping its drawing's proportions.
QPixmap picture_in_box(const QString& name, int box_twips) {
    // If the picture has no path, cannot be read, or its drawing has no usable default size, the
    // whole square box is used. Otherwise the drawing's size is scaled to fit. For example, a
    // 200×100 drawing in a 960-twip box gets the box's width and half its height.
    const QSize box(px(box_twips), px(box_twips));
    QSize size = box;
    const QString path = picture_path(name);
    const auto bytes = path.isEmpty() ? std::nullopt : platform::read_file(path, platform::picture_file_limit);
    if (bytes) {
        const QSvgRenderer renderer(*bytes);
        if (renderer.isValid() && !renderer.defaultSize().isEmpty())
            size = renderer.defaultSize().scaled(box, Qt::KeepAspectRatio);
    }
    return load_picture(name, size);
}

}  // namespace

SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setup   "));
    trim_system_menu(*this);
    setFixedSize(px(dialog_width), px(dialog_height));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    paint_light_grey(*this);

    // The right group starts at 7455 - 150 - 3500 = 3805, so it keeps the same 150-twip margin on
    // the right as the left group does on the left.
    const int left_group = margin, right_group = dialog_width - margin - group_width;
    label3_ = plain_label(this, QStringLiteral("USER LEVEL"), QStringLiteral("black"), 9.75, true);
    label4_ = plain_label(this, QStringLiteral("NOTE TYPE"), QStringLiteral("black"), 9.75, true);
    label3_->setGeometry(px(left_group), px(120), px(group_width), px(270));
    label4_->setGeometry(px(right_group), px(120), px(group_width), px(270));

    QFrame* levels = group_area(this, left_group);
    QFrame* types = group_area(this, right_group);
    // Each pair of buttons is parented to its own frame, so Qt keeps the four level buttons
    // exclusive apart from the four type buttons.
    for (int i = 0; i < 4; ++i) {
        level_[i] = new QRadioButton(QString::fromLatin1(level_captions[i]), levels);
        type_[i] = new QRadioButton(QString::fromLatin1(type_captions[i]), types);
        for (QRadioButton* b : {level_[i], type_[i]})
            b->setGeometry(px(button_left), px(button_top + i * button_step), px(button_width),
                           px(button_height));
        // `toggled` fires for the button turning off as well as the one turning on. Only the `on`
        // case runs, so each choice is handled once.
        connect(level_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) level_click(i);
        });
        connect(type_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) type_click(i);
        });
    }

    // The level picture stands beside the level buttons, centred on them.
    const int buttons_middle = button_top + (3 * button_step + button_height) / 2;
    // All four level pictures are loaded once here. `level_click` only swaps which pixmap the
    // single label shows.
    for (int i = 0; i < 4; ++i)
        icon_level_[i] = picture_in_box(QString::fromLatin1(level_pictures[i]), picture_size);
    level_picture_ = new QLabel(levels);
    level_picture_->setAlignment(Qt::AlignCenter);
    // The picture is centred on the middle of the button column: buttons_middle = 150 + (1080 +
    // 330) / 2 = 855, which gives a picture top of 375 and a left of 2360.
    level_picture_->setGeometry(px(picture_centre - picture_size / 2), px(buttons_middle - picture_size / 2),
                                px(picture_size), px(picture_size));

    // The type pictures stand in a column beside the type buttons.
    const int icons_top = buttons_middle - (2 * icon_step + icon_size) / 2;
    // The three icons are centred on the same middle: icons_top = 855 - (990 + 450) / 2 = 135, so
    // their tops are 135, 630 and 1125.
    for (int i = 0; i < 3; ++i) {
        icon_type_[i] = new QLabel(types);
        icon_type_[i]->setAlignment(Qt::AlignCenter);
        icon_type_[i]->setPixmap(picture_in_box(QString::fromLatin1(type_pictures[i]), icon_size));
        icon_type_[i]->setGeometry(px(picture_centre - icon_size / 2), px(icons_top + i * icon_step),
                                   px(icon_size), px(icon_size));
        // Every icon starts hidden; `type_click` decides which ones appear.
        icon_type_[i]->hide();
    }

    // These captions repeat the chosen level and type in large bold text. Their text is set by
    // `level_click` and `type_click`.
    label1_ = plain_label(levels, QString(), QStringLiteral("#ff0000"), 12, true);
    label2_ = plain_label(types, QString(), QStringLiteral("#800000"), 12, true);
    for (QLabel* l : {label1_, label2_})
        l->setGeometry(px(90), px(caption_top), px(group_width - 180), px(caption_height));
    label5_ = plain_label(types, QString(), QStringLiteral("black"), 8.25, false);
    label5_->setWordWrap(true);
    // Below the type caption, this note fills the rest of the group: its top is 1740 + 400 + 60 =
    // 2200 and its height is 2760 - 1740 - 400 - 120 = 500.
    label5_->setGeometry(px(90), px(caption_top + caption_height + 60), px(group_width - 180),
                         px(group_height - caption_top - caption_height - 120));
    label5_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    // OK is centred across the dialog, (7455 - 1215) / 2 = 3120, and placed 210 twips below the
    // groups.
    command1_->setGeometry(px((dialog_width - 1215) / 2), px(group_top + group_height + 210), px(1215),
                           px(375));
    command1_->setDefault(true);
    // OK hides the dialog instead of closing it, which fits the one dialog that is made once and
    // reused.
    connect(command1_, &QPushButton::clicked, this, &QDialog::hide);

    // Left of OK, under the level group.
    auto* weak_notes = new QCheckBox(QStringLiteral("Practise my &weak notes"), this);
    // No member keeps this box, so the object name is how `activate` finds it again with
    // `findChild`.
    weak_notes->setObjectName(QStringLiteral("weak_notes"));
    weak_notes->setGeometry(px(left_group + 60), px(group_top + group_height + 225), px(2850), px(345));
    weak_notes->setToolTip(QStringLiteral("Sight reading and the drill bring back the notes you miss more often"));
    connect(weak_notes, &QCheckBox::toggled, this, [](bool on) {
        // `activate` sets the box from the stored value, and that emits `toggled` whenever the
        // check changes. The comparison stops that echo from being written straight back.
        if (on != practise_weak_notes()) set_practise_weak_notes(on);
    });

    centre_on_screen(*this);
}

bool SetupDialog::event(QEvent* e) {
    // The controls are refilled from the settings both when the dialog is shown and each time it
    // becomes active. Changes made elsewhere while it was hidden or inactive therefore show up.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) activate();
    return QDialog::event(e);
}

void SetupDialog::closeEvent(QCloseEvent* e) {
    // The dialog stays loaded: closing only hides it.
    e->ignore();
    // The dialog is hidden instead of closed, so the single instance from `setup_dialog` stays
    // usable.
    hide();
}

void SetupDialog::activate() {
    const AppSettings& s = app_settings();
    // A stored value outside 0..3, for example 7, would index past the button arrays; clamping
    // turns it into 3. The click handlers then write the clamped value back to the settings.
    const int level = std::clamp<int>(s.user_level, 0, 3);
    const int type = std::clamp<int>(s.note_type, 0, 3);
    level_[level]->setChecked(true);
    // `setChecked` emits no signal when the button is already checked, so the handler is called
    // directly to make sure labels and pictures are refreshed.
    level_click(level);
    type_[type]->setChecked(true);
    type_click(type);
    apply_piano_keys_restriction(piano_keys_window_open());
    if (auto* weak_notes = findChild<QCheckBox*>(QStringLiteral("weak_notes")))
        weak_notes->setChecked(practise_weak_notes());
    show_normal_pointer();
}

void SetupDialog::apply_piano_keys_restriction(bool piano_keys_open) {
    QString note = QStringLiteral("Applicable To ") + QStringLiteral("Piano Key ") +
                   QStringLiteral("Exercises Only");
    if (!piano_keys_open) {
        for (QRadioButton* b : type_) b->setEnabled(true);
    } else {
        // While a piano keys window is open, the choice is limited to the current side. Natural
        // enables only the first button; any other type enables the three accidental types and
        // disables Natural.
        note += line_break + QStringLiteral("Exit Piano Key Windows To Enable All");
        // An open piano keys window keeps the note type on the same side of
        // natural / with accidentals.
        const bool natural = app_settings().note_type == note_type_natural;
        type_[0]->setEnabled(natural);
        for (int i = 1; i < 4; ++i) type_[i]->setEnabled(!natural);
    }
    label5_->setText(note);
}

void SetupDialog::level_click(int i) {
    label1_->setText(QString::fromLatin1(level_names[i]));
    // The level is written straight into the settings record; nothing is saved here.
    app_settings().user_level = static_cast<std::int16_t>(i);
    level_picture_->setPixmap(icon_level_[i]);
}

void SetupDialog::type_click(int i) {
    // Hiding every icon first matters because a previous choice may have left two or three
    // showing. The natural icon always shows. Flats adds the second icon, sharps adds the third,
    // and mix shows all three.
    for (QLabel* icon : icon_type_) icon->hide();
    label2_->setText(QString::fromLatin1(type_names[i]));
    icon_type_[0]->show();
    if (i == note_type_flats || i == note_type_mix) icon_type_[1]->show();
    if (i == note_type_sharps || i == note_type_mix) icon_type_[2]->show();
    app_settings().note_type = static_cast<std::int16_t>(i);
}

SetupDialog& setup_dialog() {
    // The dialog is made on the first call without a parent. It is never deleted, so every later
    // call returns the same window with its state.
    static SetupDialog* d = new SetupDialog();
    return *d;
}

void show_setup_dialog() {
    // The busy pointer stays until the dialog's `activate` calls `show_normal_pointer`.
    show_busy_pointer();
    run_modal(setup_dialog());
}

}  // namespace cn
