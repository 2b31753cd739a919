// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/user_log.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "core/session_record.h"
#include "core/text_codec.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/labels.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/settings_store.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The window size is in twips, converted with `px`.
constexpr int log_width = 8820, log_height = 6015;
const Rgb white{255, 255, 255}, black{0, 0, 0};

// Faces for the overall result, from poor to excellent (and their words while
// the face pictures are not there).
const char* const face_pictures[4] = {"face_poor", "face_fair", "face_good", "face_excellent"};
// These words are shown in a face label when the matching face picture is missing or cannot be
// loaded.
const char* const face_words[4] = {"Keep practising!", "Getting there!", "Well done!", "Excellent!"};

}  // namespace

UserLog::UserLog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("User Log"));
    trim_system_menu(*this);
    setFixedSize(px(log_width), px(log_height));

    // The canvas covers the whole dialog. The labels and button are its children, so they sit on
    // top of whatever `draw_log` paints.
    canvas_ = new Canvas(this);
    canvas_->setGeometry(rect());

    label1_ = text_label(canvas_, QStringLiteral("Current Session"), QStringLiteral("white"), 9.75, true);
    label1_->move(px(120), px(60));
    label2_ = text_label(canvas_, QStringLiteral("Previous Sessions"), QStringLiteral("black"), 9.75, true);
    // Under the white "Current Session", the black heading says what the black lines are.
    label2_->move(px(120), px(300));
    label3_ = text_label(canvas_, QStringLiteral("T = Treble   B = Bass"), QStringLiteral("#ffff00"), 9.75, true);
    label3_->move(px(5400), px(60));
    label4_ = text_label(canvas_, QString(), QStringLiteral("white"), 13.5, true);
    label4_->setGeometry(px(1000), px(5100), px(5900), px(400));
    label4_->setAlignment(Qt::AlignCenter);

    image4_ = new QLabel(canvas_);
    image4_->setGeometry(px(120), px(5040), px(720), px(720));
    // All four face labels share one spot. Only one is ever shown at a time, chosen by `draw_log`.
    for (int i = 0; i < 4; ++i) {
        faces_[i] = text_label(canvas_, QString(), QStringLiteral("#ffff00"), 9.75, true);
        faces_[i]->setGeometry(px(6960), px(4980), px(1680), px(720));
        faces_[i]->setAlignment(Qt::AlignCenter);
        faces_[i]->hide();
    }

    command1_ = new QPushButton(QStringLiteral("&OK"), canvas_);
    command1_->setGeometry(px(3800), px(5600), px(1215), px(375));
    command1_->setDefault(true);
    // OK only hides the log; it is redrawn the next time it becomes active.
    connect(command1_, &QPushButton::clicked, this, &QDialog::hide);
}

bool UserLog::event(QEvent* e) {
    // The log is redrawn from the current counters and the session file each time the window
    // becomes active.
    if (e->type() == QEvent::WindowActivate) draw_log();
    return QDialog::event(e);
}

// Both lookups give the first visible face. Before any drawing has happened, that is none: null
// here and -1 below.
QLabel* UserLog::shown_face() const {
    for (QLabel* f : faces_)
        if (!f->isHidden()) return f;
    return nullptr;
}

int UserLog::shown_face_index() const {
    for (int i = 0; i < 4; ++i)
        if (!faces_[i]->isHidden()) return i;
    return -1;
}

void UserLog::draw_log() {
    for (QLabel* f : faces_) f->hide();
    const QSize screen = screen_size();
    // The window is centred horizontally on the screen and always placed at the same distance from
    // the top.
    move((screen.width() - frameGeometry().width()) / 2, px(650));

    Surface& s = canvas_->surface();
    s.set_back_colour(Rgb{128, 0, 0});
    s.reset_scale();
    // Clearing with the dark red back colour wipes the previous drawing before the text is printed
    // again.
    s.clear();
    s.set_font(FontSpec{"MS Sans Serif", 9.75, true, false});
    s.set_fore_colour(Rgb{255, 255, 0});

    const SessionState& st = session();
    const int now = static_cast<int>(clock().seconds_since_midnight());
    // Elapsed minutes are counted up to the current whole minute, the same way
    // `save_session_record` counts them for the stored record.
    const int minutes = elapsed_minutes(st.session_start_seconds, whole_minute(now));

    // Headings.
    s.print("", true);
    s.print("", true);
    for (int i = 0; i < 4; ++i) s.next_column();
    s.print(std::string(19, ' ') + "Minutes", true);
    for (const char* h : {" Incorrect", "  Correct", "Start Time", "End Time"}) {
        s.print(h);
        s.next_column();
    }
    s.print("Date" + std::string(11, ' ') + "Elapsed", true);

    // This run.
    s.set_fore_colour(white);
    const SessionCounters& c = st.counters;
    const SessionPercentages pc = session_percentages(c);
    label4_->setText(QString::fromStdString(percentages_text(pc)));
    // The overall percentage picks one of the four faces, from poor to excellent. Its picture is
    // loaded at the label's own size.
    const int face = static_cast<int>(face_for_percentage(pc.overall));
    const QString face_name = QString::fromLatin1(face_pictures[face]);
    const QPixmap face_picture =
        has_picture(face_name) ? load_picture(face_name, faces_[face]->size()) : QPixmap();
    // A null pixmap covers both a missing picture and one that failed to load; either way the
    // face's words are shown instead.
    if (face_picture.isNull()) faces_[face]->setText(QString::fromLatin1(face_words[face]));
    else faces_[face]->setPixmap(face_picture);
    faces_[face]->show();

    // The wrong answers are the attempts minus the correct ones for each clef. They are printed as
    // a treble and bass pair.
    s.print(pair_text(c.treble_attempts - c.treble_correct, c.bass_attempts - c.bass_correct));
    s.next_column();
    s.print(pair_text(c.treble_correct, c.bass_correct));
    s.next_column();
    s.print(st.session_start_clock.toStdString());
    s.next_column();
    s.print(clock_text_now().left(5).toStdString());
    s.next_column();
    s.print(date_text_now().toStdString() + "    " + minutes_text(minutes), true);

    // Earlier sessions.
    s.set_fore_colour(black);
    std::vector<SessionRecord> records;
    // If the session file is missing or unreadable, no earlier rows are drawn and no message is
    // shown.
    if (const auto bytes = read_file(session_file_path(), settings_file_limit))
        records = parse_session_file(std::string_view(bytes->constData(), bytes->size()));
    for (const SessionRecord& r : records) {
        for (int i = 0; i < 4; ++i) {
            // The first four fields fill the four columns. The last line prints field 5 before
            // field 4, matching the "Date … Elapsed" heading order used for the current row.
            s.print(r[i]);
            s.next_column();
        }
        s.print(r[5] + "    " + r[4], true);
    }
}

}  // namespace cn
