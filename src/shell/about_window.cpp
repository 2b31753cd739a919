// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>

#include "platform/audio_engine.h"
#include "platform/midi_input.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/dialog_colours.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The dialog's size and its icons in twips; every geometry below goes through px() to become
// pixels.
constexpr int about_width = 5535, about_height = 5245;
constexpr int icon_size = 480, icon_margin = 120;
// line_y is where paintEvent draws the dotted rule. The sound label's bottom and the system
// label's top are both measured from it, so changing it moves all three together.
constexpr int line_y = 3670, line_width_px = 5;

// Builds a centred, word-wrapped label in the dialog's font family at the given size. Plain-text
// format stops the version and system strings from being read as rich text.
QLabel* about_label(QWidget* parent, const QString& text, double points, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}  // namespace

HelpAbout::HelpAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpAbout"));
    // A fixed dialog without a control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("About \"CN Quaverly\""));
    setFixedSize(px(about_width), px(about_height));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    paint_light_grey(*this);

    // The note pictures in the four corners: the first holds the picture, the
    // others show copies of it.
    const int far_left = about_width - icon_margin - icon_size, far_top = about_height - icon_margin - icon_size;
    const int corners[4][2] = {{icon_margin, icon_margin}, {far_left, icon_margin}, {icon_margin, far_top},
                               {far_left, far_top}};
    for (int i = 0; i < 4; ++i) {
        note_icon_[i] = new QLabel(this);
        note_icon_[i]->setGeometry(px(corners[i][0]), px(corners[i][1]), px(icon_size), px(icon_size));
        note_icon_[i]->setAlignment(Qt::AlignCenter);
    }
    note_icon_[0]->setPixmap(load_picture(QStringLiteral("title_corner"), QSize(px(icon_size), px(icon_size))));
    // The three other corners reuse the first label's pixmap, so load_picture runs only once.
    for (int i = 1; i < 4; ++i) note_icon_[i]->setPixmap(note_icon_[0]->pixmap());

    // The word-size label fits between the left and right icon columns: text_left = 120 + 480 =
    // 600, so its width is 5535 - 1200 = 4335.
    const int text_left = icon_margin + icon_size, text_width = about_width - 2 * text_left;
    label2_ = about_label(this, QStringLiteral("CN Quaverly ") + QStringLiteral("1.0"), 24, true);
    label2_->setGeometry(0, px(660), px(about_width), px(600));
    label1_ = about_label(this, QStringLiteral("Piano Music Tutor") + line_break +
                                    QStringLiteral("by the Clavenote authors"),
                          12, true);
    label1_->setGeometry(px(240), px(1300), px(about_width - 480), px(720));
    licence_ = about_label(this, QStringLiteral("Free software under the GNU General Public License,") + line_break +
                                     QStringLiteral("version 3 or later"),
                           8.25, false);
    licence_->setGeometry(px(240), px(2050), px(about_width - 480), px(420));
    // QSysInfo::WordSize is the build's pointer width in bits, so a 64-bit build reads "64 Bit".
    label4_ = about_label(this, QStringLiteral("%1 Bit").arg(QSysInfo::WordSize), 8.25, true);
    label4_->setGeometry(px(text_left), px(2500), px(text_width), px(255));
    label3_ = about_label(this, QString(), 8.25, false);
    // The sound label reaches down to 60 twips above the dotted rule, giving a height of 3670 - 60
    // - 2800 = 810; its text comes from refresh().
    label3_->setGeometry(px(240), px(2800), px(about_width - 480), px(line_y - 60 - 2800));

    // In place of the desktop system's version: the kernel and the distribution.
    QString system = QStringLiteral("Linux ") + QSysInfo::kernelVersion();
    const QString product = QSysInfo::prettyProductName();
    // The distribution line is added only when prettyProductName returns a real name, not an empty
    // string and not "Unknown".
    if (!product.isEmpty() && product != QStringLiteral("Unknown")) system += line_break + product;
    lbl_info_ = about_label(this, system, 8.25, false);
    lbl_info_->setGeometry(px(240), px(line_y + 120), px(about_width - 480), px(540));

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    // Centred across the dialog at (5535 - 1215) / 2 = 2160, with its bottom edge 165 twips above
    // the dialog's bottom.
    command1_->setGeometry(px((about_width - 1215) / 2), px(about_height - 120 - 375 - 45), px(1215), px(375));
    command1_->setDefault(true);
    // OK hides the dialog rather than closing it, as closeEvent does, so the one instance held by
    // about_window() stays usable.
    connect(command1_, &QPushButton::clicked, this, &QDialog::hide);

    // Fills the sound line now, so it has text even when the dialog is shown without
    // show_about_window.
    refresh();
    centre_on_screen(*this);
}

void HelpAbout::refresh() {
    // An empty status from the audio engine means the sound is not ready yet, so a placeholder is
    // shown in its place.
    QString sound = audio_engine().status_line();
    if (sound.isEmpty()) sound = QStringLiteral("Clavenote sound: starting");
    label3_->setText(sound + line_break + midi_input().status_line());
}

void HelpAbout::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    // The rule is a 5-pixel dotted black pen with flat caps. It is drawn after the base paint so
    // it lies over the grey background across the full width.
    QPen pen(QColor(0, 0, 0), line_width_px, Qt::DotLine, Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(0, px(line_y)), QPointF(width(), px(line_y)));
}

void HelpAbout::closeEvent(QCloseEvent* e) {
    // A close request only hides the window.
    e->ignore();
    hide();
}

HelpAbout& about_window() {
    // Made on the first call with no parent and never deleted, so one dialog serves the whole run.
    static HelpAbout* w = new HelpAbout();
    return *w;
}

void show_about_window() {
    HelpAbout& w = about_window();
    // The sound status and the screen can change between showings, so the dialog is refreshed and
    // centred before each modal run.
    w.refresh();
    centre_on_screen(w);
    run_modal(w);
}

}  // namespace cn
