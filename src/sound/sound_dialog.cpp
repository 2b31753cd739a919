// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/midi_sequence.h"
#include "platform/audio_engine.h"
#include "platform/message_box.h"

namespace cn {

using platform::AudioEngine;
using platform::SoundOptions;

namespace {

// Buffer sizes offered, in frames. A saved size outside this list is appended by the constructor,
// so that it can still be shown as selected.
constexpr int buffer_choices[] = {64, 128, 256, 512, 1024, 2048, 4096};

// Same output, SoundFont and buffer: the volume alone changes without a new output.
bool same_output(const SoundOptions& a, const SoundOptions& b) {
    // Volume is not compared: apply uses this test to decide that a plain set_volume call is
    // enough and no new engine has to be built.
    return a.soundfont == b.soundfont && a.driver == b.driver && a.buffer_frames == b.buffer_frames;
}

}  // namespace

// Event fields are time in seconds, status byte and two data bytes. There is a program change to 0
// on channel 0, then note-ons at velocity 100 at 0 s and note-offs at 1.5 s. The length of 1.6 s
// leaves a tenth of a second after the last note-off.
std::shared_ptr<const MidiSequence> test_chord() {
    auto s = std::make_shared<MidiSequence>();
    s->events.push_back({0.0, 0xC0, 0, 0});  // acoustic grand piano
    for (int key : {60, 64, 67, 72}) s->events.push_back({0.0, 0x90, std::uint8_t(key), 100});
    for (int key : {60, 64, 67, 72}) s->events.push_back({1.5, 0x80, std::uint8_t(key), 0});
    s->length_seconds = 1.6;
    return s;
}

SoundDialog::SoundDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sound"));
    // The options in use when the dialog opened. reject restores them through apply, which undoes
    // any test and any live volume change.
    original_ = platform::audio_engine().options();
    soundfont_path_ = original_.soundfont;

    auto* form = new QFormLayout;
    soundfont_ = new QLineEdit;
    soundfont_->setReadOnly(true);
    soundfont_->setMinimumWidth(360);
    soundfont_->setAccessibleName(QStringLiteral("SoundFont in use"));
    auto* choose = new QPushButton(QStringLiteral("Choose..."));
    choose->setAccessibleDescription(QStringLiteral("Choose a SoundFont file (.sf2 or .sf3)"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // An empty path means the system's SoundFont, so the file chooser then opens in the folder
        // of the one find_soundfont reports.
        const QString start = soundfont_path_.isEmpty() ? platform::find_soundfont() : soundfont_path_;
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a SoundFont"),
                                                          QFileInfo(start).absolutePath(),
                                                          QStringLiteral("SoundFonts (*.sf2 *.sf3)"));
        // A cancelled chooser returns an empty path and changes nothing. choose_soundfont refuses
        // a file that does not load.
        if (!path.isEmpty()) choose_soundfont(path);
    });
    auto* font_row = new QHBoxLayout;
    font_row->addWidget(soundfont_, 1);
    font_row->addWidget(choose);
    form->addRow(QStringLiteral("SoundFont:"), font_row);
    error_ = new QLabel;
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000;"));
    error_->hide();
    form->addRow(QString(), error_);

    output_ = new QComboBox;
    output_->setAccessibleName(QStringLiteral("Audio output"));
    // Automatic carries an empty driver string, and choices hands that string to the engine as the
    // driver.
    output_->addItem(QStringLiteral("Automatic (the first that works)"), QString());
    for (const QString& d : AudioEngine::available_drivers())
        output_->addItem(AudioEngine::driver_display_name(d), d);
    // A saved driver not offered on this system is still listed, so the saved choice stays
    // selected instead of falling back to Automatic.
    if (!original_.driver.isEmpty() && output_->findData(original_.driver) < 0)
        output_->addItem(AudioEngine::driver_display_name(original_.driver), original_.driver);
    // findData gives -1 when nothing matches, and std::max then selects Automatic at index 0.
    output_->setCurrentIndex(std::max(0, output_->findData(original_.driver)));
    form->addRow(QStringLiteral("Audio output:"), output_);

    buffer_ = new QComboBox;
    buffer_->setAccessibleName(QStringLiteral("Buffer size"));
    for (int frames : buffer_choices) buffer_->addItem(QStringLiteral("%1 frames").arg(frames), frames);
    if (buffer_->findData(original_.buffer_frames) < 0)
        buffer_->addItem(QStringLiteral("%1 frames").arg(original_.buffer_frames), original_.buffer_frames);
    // The size is always found here, because it was appended above when it was missing from
    // buffer_choices.
    buffer_->setCurrentIndex(buffer_->findData(original_.buffer_frames));
    latency_ = new QLabel;
    latency_->setTextFormat(Qt::PlainText);
    auto* buffer_row = new QHBoxLayout;
    buffer_row->addWidget(buffer_);
    buffer_row->addWidget(latency_, 1);
    form->addRow(QStringLiteral("Buffer size:"), buffer_row);
    connect(buffer_, &QComboBox::currentIndexChanged, this, &SoundDialog::show_latency);

    volume_ = new QSlider(Qt::Horizontal);
    volume_->setRange(0, 100);
    volume_->setValue(original_.volume);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    volume_value_ = new QLabel;
    volume_value_->setMinimumWidth(40);
    auto* volume_row = new QHBoxLayout;
    volume_row->addWidget(volume_, 1);
    volume_row->addWidget(volume_value_);
    form->addRow(QStringLiteral("Volume:"), volume_row);
    connect(volume_, &QSlider::valueChanged, this, [this](int v) {
        volume_value_->setText(QStringLiteral("%1 %").arg(v));
        platform::audio_engine().set_volume(v);
    });
    // The slider got its value before the connection was made, so the slot did not run and the
    // label has to be filled here.
    volume_value_->setText(QStringLiteral("%1 %").arg(original_.volume));

    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    form->addRow(QStringLiteral("Now:"), status_);

    test_ = new QPushButton(QStringLiteral("Test Sound"));
    test_->setAccessibleDescription(QStringLiteral("Plays a C major chord with these choices"));
    connect(test_, &QPushButton::clicked, this, &SoundDialog::test_sound);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* button_row = new QHBoxLayout;
    button_row->addWidget(test_);
    button_row->addStretch(1);
    button_row->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SoundDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SoundDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(button_row);

    // The timer fires every 50 ms, so the 400 polls that test_sound allows give about 20 s.
    ready_poll_.setInterval(50);
    connect(&ready_poll_, &QTimer::timeout, this, &SoundDialog::when_ready);

    soundfont_->setText(soundfont_path_.isEmpty()
                            ? QStringLiteral("%1 (the system's)").arg(platform::find_soundfont())
                            : soundfont_path_);
    show_latency();
    show_status();
}

SoundOptions SoundDialog::choices() const {
    SoundOptions o;
    o.soundfont = soundfont_path_;
    o.driver = output_->currentData().toString();
    o.buffer_frames = buffer_->currentData().toInt();
    o.volume = volume_->value();
    return o;
}

// On failure the reason from soundfont_loads is shown and soundfont_path_ is left untouched. On
// success the path is stored as an absolute path and the error line is hidden.
bool SoundDialog::choose_soundfont(const QString& path) {
    QString why;
    if (!AudioEngine::soundfont_loads(path, &why)) {
        error_->setText(why + QStringLiteral(" The SoundFont in use is kept."));
        error_->show();
        return false;
    }
    error_->hide();
    soundfont_path_ = QFileInfo(path).absoluteFilePath();
    soundfont_->setText(soundfont_path_);
    return true;
}

void SoundDialog::show_latency() {
    const double ms = AudioEngine::latency_ms(buffer_->currentData().toInt());
    latency_->setText(QStringLiteral("latency %1 ms").arg(ms, 0, 'f', 1));
}

void SoundDialog::show_status() {
    AudioEngine& e = platform::audio_engine();
    // The order of precedence is: still starting, then a problem, then a fallback notice, then the
    // normal line with the SoundFont's file name and the driver. An empty driver is shown as no
    // device.
    if (!e.finished_starting()) status_->setText(QStringLiteral("Starting the sound..."));
    else if (!e.problem().isEmpty()) status_->setText(e.problem());
    else if (!e.fallback_notice().isEmpty()) status_->setText(e.fallback_notice());
    else
        status_->setText(QStringLiteral("Sound on: %1 through %2")
                             .arg(QFileInfo(e.soundfont_in_use()).fileName(),
                                  e.driver_in_use().isEmpty()
                                      ? QStringLiteral("no device (off line)")
                                      : AudioEngine::driver_display_name(e.driver_in_use())));
}

void SoundDialog::apply(const SoundOptions& o) {
    AudioEngine& current = platform::audio_engine();
    // An engine that found no output tries again: one may have appeared since (its
    // SoundFont is loaded only then).
    const bool without_output = current.finished_starting() && !current.can_sound();
    // without_output is true only once starting has finished, so an engine that is still starting
    // is not replaced for that reason alone.
    if (same_output(current.options(), o) && !without_output) {
        // Only the volume may have moved: no new output for that.
        current.set_volume(o.volume);
        return;
    }
    const AudioEngine::Mode mode = current.mode();
    // The new engine keeps the old mode and runs at 44100 Hz. It is fetched again on the next line
    // because current referred to the engine that was just replaced.
    platform::set_audio_engine(std::make_unique<AudioEngine>(mode, 44100, o));
    platform::audio_engine().start();
}

void SoundDialog::test_sound() {
    // Cleared first so that test_chord_played reports only this attempt.
    chord_played_ = false;
    apply(choices());
    status_->setText(QStringLiteral("Starting the sound..."));
    polls_left_ = 400;  // up to 20 s for a large SoundFont
    ready_poll_.start();
    // Called at once so that an output already running, as when only the volume changed, plays
    // without a 50 ms wait.
    when_ready();
}

void SoundDialog::when_ready() {
    AudioEngine& e = platform::audio_engine();
    if (!e.finished_starting()) {
        // Each unfinished poll spends one of polls_left_. At zero, polling stops with a message
        // and no chord is played.
        if (--polls_left_ <= 0) {
            ready_poll_.stop();
            status_->setText(QStringLiteral("The sound is still starting; try again in a moment."));
        }
        return;
    }
    ready_poll_.stop();
    show_status();
    // The chord is played only when the engine reports that it can sound; otherwise the status
    // line alone explains why.
    if (e.can_sound()) {
        e.play_midi(test_chord());
        chord_played_ = true;
        status_->setText(status_->text() + QStringLiteral(" - playing a C major chord."));
    }
}

void SoundDialog::accept() {
    // Stopped first so that a pending poll cannot play the test chord after the dialog closes.
    ready_poll_.stop();
    const SoundOptions o = choices();
    QString error;
    // A failed save is reported, but the choices are still applied and the dialog still closes.
    if (!platform::save_sound_options(o, &error)) platform::message_box(error);
    apply(o);
    QDialog::accept();
}

void SoundDialog::reject() {
    ready_poll_.stop();
    // What was tried but not kept goes back to what was in use.
    apply(original_);
    QDialog::reject();
}

void show_sound_dialog(QWidget* parent) {
    SoundDialog dialog(parent);
    platform::run_modal(dialog);
}

}  // namespace cn
