// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/midi_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/notes.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "platform/user_options.h"

namespace cn {

using namespace platform;

namespace {
// The 88 keys run from A0, and 52 of them are white.
constexpr int piano_keys = 88;
constexpr int white_keys = 52;

// The white key a key stands on or beside (0..51 from A0).
int white_index(int key) {
    // For a white key this counts the white keys below it, which is its own index. For a black key
    // it gives the index of the white key just above it. For example, key 1 gives 1.
    int n = 0;
    for (int k = 0; k < key; ++k)
        if (is_white_key(k)) ++n;
    return n;
}
}  // namespace

LitKeyRow::LitKeyRow(QWidget* parent) : QWidget(parent) {
    // A 416-pixel minimum gives each of the 52 white keys at least 8 pixels.
    setMinimumSize(52 * 8, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LitKeyRow::set_held(int key, bool down) {
    // Out-of-range keys are ignored. The set absorbs a repeated key_down for a key already held.
    if (key < 0 || key >= piano_keys) return;
    if (down) held_.insert(key);
    else held_.erase(key);
    update();
}

void LitKeyRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // At a width of 417, w = 416 / 52 = 8 pixels per white key.
    const double w = double(width() - 1) / white_keys;
    const double h = height() - 1;
    const QColor lit(255, 160, 0);
    for (int key = 0; key < piano_keys; ++key) {
        if (!is_white_key(key)) continue;
        const QRectF r(white_index(key) * w, 0, w, h);
        p.setPen(Qt::black);
        p.setBrush(held_.count(key) ? lit : QColor(Qt::white));
        p.drawRect(r);
        if (key == middle_c_key) {
            p.setBrush(Qt::black);
            // The middle C dot sits 0.6 of a key width above the bottom edge.
            p.drawEllipse(QPointF(r.center().x(), h - w * 0.6), w * 0.18, w * 0.18);
        }
    }
    // Black keys are painted after all the white ones so they lie on top. Each straddles the
    // boundary left of its white index, at 0.6 of the width and height.
    for (int key = 0; key < piano_keys; ++key) {
        if (is_white_key(key)) continue;
        const double x = white_index(key) * w - w * 0.3;
        p.setPen(Qt::black);
        p.setBrush(held_.count(key) ? lit : QColor(Qt::black));
        p.drawRect(QRectF(x, 0, w * 0.6, h * 0.6));
    }
}

MidiDialog::MidiDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("MIDI Keyboard"));
    auto* layout = new QVBoxLayout(this);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* group = new QGroupBox(QStringLiteral("Keyboards and other sources"), this);
    source_layout_ = new QVBoxLayout(group);
    no_sources_ = new QLabel(QStringLiteral("No MIDI source found. Plug in a keyboard: it appears here."), group);
    no_sources_->setTextFormat(Qt::PlainText);
    source_layout_->addWidget(no_sources_);
    layout->addWidget(group);

    const MidiOptions& o = midi_input().options();
    sound_keys_ = new QCheckBox(QStringLiteral("Sound the keys I play"), this);
    sound_keys_->setChecked(o.sound_keys);
    octave_ = new QCheckBox(QStringLiteral("The octave must match"), this);
    octave_->setChecked(o.octave_must_match);
    layout->addWidget(sound_keys_);
    layout->addWidget(octave_);
    // Where the choice counts: the lessons that show a note on a staff take
    // any octave of it unless it must match; those that show the keyboard
    // itself always want the very key.
    octave_note_ = new QLabel(QStringLiteral("For sight reading, the drill, chord reading, intervals and the note "
                                             "and drive games. Piano keys, note identification and the piano "
                                             "game always take the very key."),
                              this);
    octave_note_->setTextFormat(Qt::PlainText);
    octave_note_->setWordWrap(true);
    // This indent lines the note up with the check box text, not with the box itself.
    octave_note_->setIndent(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                            style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    layout->addWidget(octave_note_);
    // Any toggle saves every option at once.
    connect(sound_keys_, &QCheckBox::toggled, this, &MidiDialog::save);
    connect(octave_, &QCheckBox::toggled, this, &MidiDialog::save);

    auto* try_label = new QLabel(QStringLiteral("Play a few keys: they light up here."), this);
    layout->addWidget(try_label);
    keys_ = new LitKeyRow(this);
    layout->addWidget(keys_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setDefault(true);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    MidiInput& in = midi_input();
    // The second argument is ignored, so keys light on key_down and go dark on key_up.
    connect(&in, &MidiInput::key_down, this, [this](int key, double) { keys_->set_held(key, true); });
    connect(&in, &MidiInput::key_up, this, [this](int key, double) { keys_->set_held(key, false); });
    // The list is rebuilt whenever sources change or input starts.
    connect(&in, &MidiInput::sources_changed, this, &MidiDialog::list_sources);
    connect(&in, &MidiInput::started, this, &MidiDialog::list_sources);
    list_sources();
    // The width is fixed at 660 and the height follows the layout.
    resize(660, sizeHint().height());
}

void MidiDialog::list_sources() {
    status_->setText(midi_input().status_line());
    // The old boxes are deleted first, so a rebuild never doubles the list.
    for (QCheckBox* b : source_boxes_) delete b;
    source_boxes_.clear();
    const auto sources = midi_input().sources();
    for (const MidiInput::Source& s : sources) {
        // A source's name is shown as it is: an "&" in it marks no shortcut.
        auto* box = new QCheckBox(QString(s.name).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                  source_layout_->parentWidget());
        // The real name is kept as a property, because the caption holds doubled ampersands.
        box->setProperty("source", s.name);
        box->setChecked(s.enabled);
        source_layout_->addWidget(box);
        // The box is checked before it is connected, so building the list saves nothing.
        connect(box, &QCheckBox::toggled, this, &MidiDialog::save);
        source_boxes_.push_back(box);
    }
    no_sources_->setVisible(sources.empty());
}

void MidiDialog::save() {
    // Starting from the current options keeps fields the dialog does not show. Each listed source
    // is removed and then re-added only when unchecked. This avoids duplicates and leaves unlisted
    // sources' entries untouched.
    MidiOptions o = midi_input().options();
    o.sound_keys = sound_keys_->isChecked();
    o.octave_must_match = octave_->isChecked();
    for (QCheckBox* b : source_boxes_) {
        const QString name = b->property("source").toString();
        o.disabled_sources.removeAll(name);
        if (!b->isChecked()) o.disabled_sources.append(name);
    }
    midi_input().set_options(o);
    // The options take effect even when writing fails, and the failure message appears once per
    // dialog.
    if (!save_midi_options(o) && !save_failed_shown_) {
        save_failed_shown_ = true;
        message_box(QStringLiteral("Your MIDI keyboard choices could not be saved in the user folder. They hold "
                                   "until Clavenote ends."));
    }
}

void show_midi_dialog() {
    // The dialog lives on the stack and is gone when run_modal returns.
    MidiDialog dialog(QApplication::activeWindow());
    run_modal(dialog);
}

}  // namespace cn
