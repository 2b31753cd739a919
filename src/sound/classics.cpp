// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/classics.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

#include "core/notation.h"
#include "core/songs.h"
#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Turns the row's base file name into the path to play: a playable copy in the user's songs folder
// when there is one, otherwise the piece that comes with the program.
QString song_file(const SongRow& row) {
    return song_file_path(QString::fromStdString(row.file));
}

// The button background is palette colour palette_index as a style sheet; the buttons use 8 while
// idle and 1 while their piece is being opened.
QString button_style(int palette_index) {
    const QColor c = to_qcolor(palette_colour(palette_index));
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; text-align: left;"
                          " padding-left: 8px; border: 1px solid #202020; }")
        .arg(c.name());
}

}  // namespace

// The title line is padded with one space at each end, as " Title - Composer ". play_midi does not
// wait, so the busy pointer returns as soon as the piece has started.
void play_song(int song) {
    show_busy_pointer();
    const SongRow row = song_info(song);
    if (MainWindow* w = main_window()) {
        w->show_song_title(QStringLiteral(" ") + QString::fromStdString(row.title) + QStringLiteral(" - ") +
                           QString::fromStdString(row.composer) + QStringLiteral(" "));
    }
    play_midi(song_file(row));
    show_normal_pointer();
}

void play_random_song() {
    // Only pieces that are installed: a missing file would play nothing at all.
    std::vector<int> present;
    // Looks only at the first random_song_count pieces; those whose file is not there are never
    // picked.
    for (int song = 0; song < random_song_count; ++song)
        if (QFileInfo(song_file(song_info(song))).isFile()) present.push_back(song);
    // With none present any index in range is chosen, so the call still goes through play_song.
    if (present.empty()) {
        play_song(static_cast<int>(session().random.unit() * random_song_count));
        return;
    }
    // Scales unit() over the present pieces: with 5 present and unit() = 0.7 the index is 3, so
    // present[3] is played.
    play_song(present[static_cast<std::size_t>(session().random.unit() * present.size())]);
}

// ---- the player -------------------------------------------------------------------

PlayerWindow::PlayerWindow(int song, QWidget* parent) : QDialog(parent), song_(song) {
    setWindowTitle(QStringLiteral("Play Classics"));
    trim_system_menu(*this);
    label1_ = new QLabel;
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12);
    f.setBold(true);
    label1_->setFont(f);
    hint1_ = new QLabel(QStringLiteral("Requires a sound output and a General MIDI SoundFont to play Midi files."));
    hint2_ = new QLabel(QStringLiteral("See your desktop's sound settings."));
    for (QLabel* l : {hint1_, hint2_}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
    }

    // The device's own transport buttons.
    auto* transport = new QHBoxLayout;
    // Each entry gives the icon, the tooltip (also the accessible name) and the command sent to
    // the MIDI device; the command is also the button's object name.
    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
        const char* command;
    } controls[] = {{QStyle::SP_MediaSkipBackward, "Back to the start", "Prev"},
                    {QStyle::SP_MediaPlay, "Play", "play"},
                    {QStyle::SP_MediaPause, "Pause", "Pause"},
                    {QStyle::SP_MediaStop, "Stop", "Stop"}};
    for (const auto& c : controls) {
        auto* b = new QPushButton(style()->standardIcon(c.icon), QString());
        b->setToolTip(QString::fromLatin1(c.tip));
        b->setAccessibleName(QString::fromLatin1(c.tip));
        b->setObjectName(QString::fromLatin1(c.command));
        const QString command = QString::fromLatin1(c.command);
        // The command is copied into the lambda, so each button keeps its own string after the
        // loop moves on.
        connect(b, &QPushButton::clicked, this, [command] {
            MediaDevice& d = midi_device();
            if (command == QLatin1String("Stop")) {
                d.Command(QStringLiteral("Stop"));
                d.Command(QStringLiteral("Prev"));  // a stopped piece starts again from its beginning
            } else {
                d.Command(command);
            }
        });
        transport->addWidget(b);
    }
    auto* exit = new QPushButton(QStringLiteral("&Exit"));
    // close() runs closeEvent, which stops the piece.
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    transport->addStretch();
    transport->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addLayout(transport);
    layout->addWidget(hint1_);
    layout->addWidget(hint2_);
    setMinimumWidth(px(6000));
    // The output can come and go while the player is open (a device plugged
    // in, the sound server restarted).
    show_sound_hint();
    // Polls the sound output once a second, so the hints appear or vanish while the window is
    // open.
    sound_check_.setInterval(1000);
    connect(&sound_check_, &QTimer::timeout, this, &PlayerWindow::show_sound_hint);
    sound_check_.start();
}

void PlayerWindow::show_sound_hint() {
    const bool silent = !audio_engine().can_sound();
    hint1_->setVisible(silent);
    hint2_->setVisible(silent);
}

// Any piece that is playing is closed first. play is sent only when the open succeeded, and the
// error is read once more after play, so a failing play also returns false.
bool PlayerWindow::open_song() {
    const SongRow row = song_info(song_);
    label1_->setText(QString::fromStdString(row.title) + QStringLiteral(" - ") + QString::fromStdString(row.composer));
    stop_music();
    MediaDevice& d = midi_device();
    d.FileName = song_file(row);
    d.Command(QStringLiteral("Open"));
    if (d.Error() == media_error_none) d.Command(QStringLiteral("play"));
    show_normal_pointer();
    show_sound_hint();
    if (d.Error() == media_error_none) return true;
    message_box(QStringLiteral("Action / device not available."), Buttons::ok, Icon::exclamation,
                QStringLiteral("A Clavenote "));
    return false;
}

void PlayerWindow::closeEvent(QCloseEvent* e) {
    stop_music();
    QDialog::closeEvent(e);
}

// ---- the classics window ------------------------------------------------------------

ClassicsWindow::ClassicsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Play Classics"));
    trim_system_menu(*this);
    setFixedSize(px(8400), px(6000));
    for (int i = 0; i < classics_window_songs; ++i) {
        auto* b = new QPushButton(QString::fromStdString(song_info(i).title), this);
        // Indices 0 to 10 go in the left column and 11 onward in the right, 480 apart: i = 13
        // gives left 4800, top 240 + 480 * 2 = 1200.
        const int left = i <= 10 ? 480 : 4800;
        const int top = 240 + 480 * (i <= 10 ? i : i - 11);
        b->setGeometry(px(left), px(top), px(3015), px(300) + 4);
        b->setStyleSheet(button_style(8));
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        buttons_.push_back(b);
    }
    auto* exit = new QPushButton(QStringLiteral("&Exit"), this);
    // Sits at row 10 of the right column (top 5040). It hides rather than closes, so the window
    // kept by show_classics_window can be shown again.
    exit->setGeometry(px(4800), px(240 + 480 * 10), px(3015), px(360));
    connect(exit, &QPushButton::clicked, this, &QDialog::hide);
}

void ClassicsWindow::choose(int i) {
    show_busy_pointer();
    // repaint draws the highlight at once, before the short pause and the blocking player; the
    // idle colour comes back after the player returns.
    buttons_[i]->setStyleSheet(button_style(1));
    buttons_[i]->repaint();
    pause_seconds(0.1);
    selected_ = i;
    // The player is a local dialog: it is destroyed when choose returns, and it is shown only when
    // the piece opened.
    PlayerWindow player(i, this);
    centre_on_screen(player);
    if (player.open_song()) run_modal(player);
    show_normal_pointer();
    buttons_[i]->setStyleSheet(button_style(8));
}

void show_classics_window() {
    // Created once, parented to the main window; later calls show the same window, so selected_ is
    // kept between calls.
    static ClassicsWindow* window = nullptr;
    show_busy_pointer();
    if (!window) window = new ClassicsWindow(main_window());
    centre_on_screen(*window);
    show_normal_pointer();
    run_modal(*window);
}

}  // namespace cn
