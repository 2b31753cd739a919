// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/middle_c_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/notes.h"
#include "platform/window_helpers.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

MiddleCWindow::MiddleCWindow(QWidget* parent) : QDialog(parent) {
    trim_system_menu(*this);
    // The caption and label name C in the note names now in use, after to_display_name has
    // converted it.
    std::string c = "C";
    to_display_name(c, session().note_names);
    const QString c_name = QString::fromStdString(c);
    setWindowTitle(QStringLiteral("Middle \"") + c_name + QStringLiteral("\" Initialization"));

    label1_ = new QLabel(QStringLiteral("Playing middle \"") + c_name + QStringLiteral("\" as point of reference."));
    label1_->setTextFormat(Qt::PlainText);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12);
    f.setBold(true);
    label1_->setFont(f);

    play_ = new QPushButton(QStringLiteral("&Play"));
    // With any note language other than letters, the Play button gets the caption from the note
    // names instead.
    if (app_settings().note_language != language_letters)
        play_->setText(QString::fromStdString(session().note_names.middle_c_caption));
    ok_ = new QPushButton(QStringLiteral("&OK"));
    ok_->setDefault(true);
    connect(play_, &QPushButton::clicked, this, &MiddleCWindow::play);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(play_);
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addLayout(buttons);
    setMinimumWidth(px(5400));
    // The size is fixed at its laid-out size, with a width of at least px(5400).
    adjustSize();
    setFixedSize(size());

    const QSize screen = screen_size();
    // Centred across the screen, with its top at a fifth of the screen height.
    move((screen.width() - width()) / 2, static_cast<int>(0.2 * screen.height()));
}

void MiddleCWindow::play() {
    play_midi_and_wait(QStringLiteral("midi_tmp\\nottmp39.mid"));
}

bool MiddleCWindow::event(QEvent* e) {
    // The base class handles the event first. Each activation then repaints, so the label is drawn
    // before the blocking play. Coming back to the window from elsewhere sounds middle C again.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) {
        repaint();
        play();
    }
    return handled;
}

}  // namespace cn
