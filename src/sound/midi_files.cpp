// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/midi_files.h"

#include <QWidget>

#include "core/midi_writer.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "sound/playback.h"

namespace cn {

// Set from outside this file; write_scale_files reads both flags to choose what it writes.
bool scale_display_mode = false;
bool step_on = false;

namespace {

// File names are appended to this string directly to form the paths.
std::string work_folder() { return platform::midi_temp_folder().toStdString(); }

bool told_about_failure = false;

// The lessons sound their notes from these files: when one cannot be written the
// user hears nothing, so they are told why, once a run.
bool check(bool written, const std::string& error) {
    // A user folder that cannot be written was told at start.
    if (written || told_about_failure || !platform::user_folder_writable()) return written;
    // The flag is set before the message, so a run tells about at most one failure. Later failures
    // return false without a word, as do failures while the user folder cannot be written.
    told_about_failure = true;
    platform::message_box(QStringLiteral("The sound files of the lessons could not be written to\n%1\n\n%2.\n\n"
                                         "The lessons go on, but some notes will not sound.")
                              .arg(platform::midi_temp_folder(), QString::fromStdString(error)),
                          platform::Buttons::ok, platform::Icon::exclamation);
    return false;
}

}  // namespace

bool generate_start_files() {
    std::string error;
    // The cn:: call goes to the core writer; this wrapper only adds the working folder and the
    // one-time message.
    return check(cn::generate_start_files(work_folder(), &error), error);
}

bool write_interval_file() {
    std::string error;
    return check(cn::write_interval_file(work_folder(), &error), error);
}

bool write_chord_template() {
    std::string error;
    return check(cn::write_chord_template(work_folder(), &error), error);
}

void set_interval_notes(int first_note, int second_note) {
    // Closes the MIDI device before the template is patched, waiting for it, as set_chord_notes
    // also does.
    release_midi_device();
    std::string error;
    check(patch_interval_notes(work_folder() + interval_file_name, first_note, second_note, &error), error);
}

void set_chord_notes(int key1, int key2, int key3, int key4, int top) {
    release_midi_device();
    std::string error;
    check(patch_chord_notes(work_folder() + chord_template_file_name, key1, key2, key3, key4, top, &error), error);
}

void write_scale_files(const QString& scale_code, bool left_hand, const std::array<int, 15>& ascending,
                       const std::array<int, 14>& descending, QWidget* owner_window) {
    release_midi_device();
    // Left-hand scales on the scales display use base 9; everything else uses 21. The base is
    // passed to every file built below.
    const int base = scale_display_mode && left_hand ? 9 : 21;
    const std::string folder = work_folder();
    auto write = [](const std::string& path, const std::string& bytes) {
        QString error;
        return check(platform::write_file_atomically(QString::fromStdString(path), QByteArray::fromStdString(bytes),
                                                     &error),
                     error.toStdString());
    };
    // In step mode, only the eight arpeggio step files are written (triads 1 to 8). Nothing is
    // played.
    if (scale_display_mode && step_on) {
        for (int triad = 1; triad <= 8; ++triad)
            write(folder + arpeggio_step_file_name(triad), arpeggio_step_file(ascending, descending, base, triad));
        return;
    }
    write(folder + scale_run_file_name, scale_run_file(ascending, descending, base));
    if (!scale_display_mode) {
        // Outside the scales display, the scale plays at once. sound_file_path maps the
        // "midi_tmp\" prefix to the working folder.
        play_midi(QStringLiteral("midi_tmp\\scl_file.mid"));
        return;
    }
    write(folder + arpeggio_run_file_name, arpeggio_run_file(ascending, descending, base));
    // Scale codes ending in 'M' leave the broken-chords button hidden. The button is found by its
    // object name among the owner's children.
    if (!scale_code.endsWith('M') && owner_window) {
        if (QWidget* chords = owner_window->findChild<QWidget*>(QStringLiteral("Command3"))) chords->show();
    }
}

}  // namespace cn
