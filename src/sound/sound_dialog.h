// SPDX-License-Identifier: GPL-3.0-or-later
// Options > Sound: the SoundFont, the audio output, the buffer size, the volume and
// a test chord. The choices are kept in the user's options file.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "core/midi_sequence.h"

#include "platform/user_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace cn {

class SoundDialog : public QDialog {
    Q_OBJECT
public:
    explicit SoundDialog(QWidget* parent = nullptr);

    // The choices as the dialog shows them.
    platform::SoundOptions choices() const;
    // Takes the SoundFont when it loads; otherwise says why and keeps the one before.
    bool choose_soundfont(const QString& path);
    // Puts the choices in place (a new output when they changed) and plays a C major chord
    // once the output is ready.
    void test_sound();
    // True once the test chord has been handed to a working output.
    bool test_chord_played() const { return chord_played_; }

    QLineEdit* soundfont_field() const { return soundfont_; }
    QLabel* error_line() const { return error_; }
    QComboBox* output_list() const { return output_; }
    QComboBox* buffer_list() const { return buffer_; }
    QLabel* latency_label() const { return latency_; }
    QSlider* volume_slider() const { return volume_; }
    QLabel* status_label() const { return status_; }
    QPushButton* test_button() const { return test_; }

    void accept() override;
    void reject() override;

private:
    void apply(const platform::SoundOptions& o);
    void show_latency();
    void show_status();
    void when_ready();

    platform::SoundOptions original_;
    QString soundfont_path_;  // empty: the system's SoundFont
    QLineEdit* soundfont_ = nullptr;
    QLabel* error_ = nullptr;
    QComboBox* output_ = nullptr;
    QComboBox* buffer_ = nullptr;
    QLabel* latency_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* volume_value_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* test_ = nullptr;
    QTimer ready_poll_;
    int polls_left_ = 0;
    bool chord_played_ = false;
};

// Opens the dialog modally (Options > Sound).
void show_sound_dialog(QWidget* parent);

// The C major chord of "Test Sound" (C4 E4 G4 C5, piano, a second and a half).
std::shared_ptr<const MidiSequence> test_chord();

}  // namespace cn
