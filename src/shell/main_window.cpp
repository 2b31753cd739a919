// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QWindow>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include "core/notes.h"
#include "core/songs.h"
#include "core/session_record.h"
#include "platform/audio_engine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/labels.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/user_options.h"
#include "platform/window_helpers.h"
#include "settings/settings_store.h"
#include "shell/common_routines.h"
#include "shell/title_pages.h"
#include "sound/midi_files.h"
#include "sound/classics.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The same grey fills the frame, the MDI background and the start screen, so switching the stacked
// widget shows no colour change.
const QColor light_grey(192, 192, 192);

// Piano picture and its start-screen companions, in twips.
constexpr int piano_width = 3510, piano_height = 4335;
constexpr int kill_button_width = 732, kill_button_height = 612;
constexpr int combo_width = 2775, combo_height = 315;
// The music entry screen stays up at least this many seconds, even when the start files are
// generated faster.
constexpr double music_entry_seconds = 0.7;

const QString status_text =
    QStringLiteral("Use this menu bar to access  CN Quaverly features  --  Use menu system above to "
                   "preview \"A Clavenote\"");

// Lets the window system map and paint a window just shown (input is left waiting).
void wait_until_on_screen(QWidget& w) {
    QElapsedTimer t;
    t.start();
    // Waits at most 300 ms for the window to be exposed, handling events in 20 ms slices without
    // user input, then does one more pass and a synchronous repaint.
    while (t.elapsed() < 300 && !(w.windowHandle() && w.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w.repaint();
}

}  // namespace

// The start screen: grey, with the toolbar on top and the piano in the middle.
class StartScreen : public QWidget {
public:
    explicit StartScreen(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, light_grey);
        setPalette(p);
        setMouseTracking(true);
    }
};

// Maps the frame width to two layout flags: 9696 sets only the first flag, 12120 and 15480 only
// the second, 12384 both, and any other width neither. A screen wider than 1024 px always gets the
// second flag only.
LayoutFlags layout_flags_for_width(int width_twips, int screen_width_px) {
    // Screens wider than the largest designed one take its layout.
    if (screen_width_px > 1024) return {false, true};
    switch (width_twips) {
    case 9696: return {true, false};
    case 12120:
    case 15480: return {false, true};
    case 12384: return {true, true};
    default: return {false, false};
    }
}

QString video_mode_warning(QSize screen) {
    // No warning when both sides reach 640 by 480; 800x600 passes, while 640x400 fails on its
    // height.
    if (screen.width() >= 640 && screen.height() >= 480) return {};
    return QStringLiteral("Current Video Resolution = %1 x %2").arg(screen.width()).arg(screen.height()) +
           two_line_breaks +
           QStringLiteral("Display problems may occur since A Clavenote was designed for VGA 640 x 480 "
                          "and Super VGA 800  x 600  and 1024 X 768.") +
           two_line_breaks +
           QStringLiteral("Change your desktop's display settings to an appropriate video configuration "
                          "if display problems occur.");
}

MainWindow::MainWindow() {
    // Registers the window first, so code run during construction finds it through main_window().
    set_main_window(this);
    setWindowTitle(QStringLiteral("A Clavenote"));
    setWindowIcon(load_picture(QStringLiteral("app_icon"), QSize(128, 128)));
    QPalette p = palette();
    p.setColor(QPalette::Window, light_grey);
    setPalette(p);

    // The stack holds the MDI area and the start screen; switching its current widget moves
    // between the lesson windows and the start screen.
    stack_ = new QStackedWidget(this);
    mdi_area_ = new QMdiArea(stack_);
    mdi_area_->setBackground(light_grey);
    build_start_screen();
    stack_->addWidget(mdi_area_);
    stack_->addWidget(picture1_);
    stack_->setCurrentWidget(mdi_area_);
    setCentralWidget(stack_);
    build_menus();
    build_toolbar();
    connect(mdi_area_, &QMdiArea::subWindowActivated, this, &MainWindow::on_sub_window_activated);

    // A single-shot 1 ms timer defers main_picture_check to the event loop, so windows that are
    // closing have finished before visibility is checked.
    timer1_.setInterval(1);
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, &MainWindow::main_picture_check);

    menu_bar_timer_.setInterval(50);
    connect(&menu_bar_timer_, &QTimer::timeout, this, &MainWindow::type_status_line);

    // The song title hides itself after 60 seconds; show_song_title restarts the countdown for
    // each new title.
    song_title_.setInterval(60000);
    connect(&song_title_, &QTimer::timeout, this, [this] {
        song_title_.stop();
        label1_->hide();
        label1_->clear();
    });
    song_title_.start();
}

MainWindow::~MainWindow() {
    // The lesson windows go first, while the frame they live in is still whole.
    for (QMdiSubWindow* sub : mdi_area_->subWindowList()) delete sub;
    // The global is cleared only if it still points at this window.
    if (main_window() == this) set_main_window(nullptr);
}

void MainWindow::build_start_screen() {
    picture1_ = new StartScreen(stack_);
    picture1_->installEventFilter(this);

    menu_bar_ = new QFrame(picture1_);
    menu_bar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    menu_bar_->setLineWidth(2);
    menu_bar_->setGeometry(0, 0, px(9615), px(1455));
    // The toolbar panel stays hidden until show_toolbar is called.
    menu_bar_->hide();
    label3_ = new BoxLabel(menu_bar_, QColor(0, 0, 255), Qt::white, QColor(0x40, 0x40, 0x40));
    label3_->setTextFormat(Qt::PlainText);
    label3_->setAlignment(Qt::AlignCenter);
    label3_->setGeometry(px(120), px(1080), px(9375), px(255));
    QFont status_font(QStringLiteral("MS Sans Serif"));
    status_font.setPointSizeF(8);
    label3_->setFont(status_font);

    image1_ = new QLabel(picture1_);
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);
    image1_->resize(px(piano_width), px(piano_height));

    label2_ = new QLabel(QStringLiteral(" Try Clicking Left / Right Button "), picture1_);
    label2_->setTextFormat(Qt::PlainText);
    set_text_colour(label2_, QColor(255, 255, 0));
    QFont bold = label2_->font();
    bold.setBold(true);
    label2_->setFont(bold);
    label2_->adjustSize();
    label2_->hide();

    combo1_ = new QComboBox(picture1_);
    combo1_->installEventFilter(this);  // the list is used with the mouse only
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        // Row 0 is the "Choose From List" placeholder, mapped to -1. Only rows 1 and above play,
        // and only within the mapping's range.
        if (row > 0 && row < int(song_of_row_.size())) play_song(song_of_row_[row]);
    });
    combo1_->resize(px(combo_width), px(combo_height) + 6);
    combo1_->hide();

    kill_sound_but_ = new QToolButton(picture1_);
    kill_sound_but_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    kill_sound_but_->setToolTip(QStringLiteral("Stop the music"));
    kill_sound_but_->setAccessibleName(QStringLiteral("Stop the music"));
    kill_sound_but_->resize(px(kill_button_width), px(kill_button_height));
    kill_sound_but_->hide();
    connect(kill_sound_but_, &QToolButton::clicked, this, &MainWindow::stop_music_and_title);

    label1_ = new QLabel(picture1_);
    label1_->setTextFormat(Qt::PlainText);
    QFont title_font = label1_->font();
    title_font.setPointSizeF(12);
    title_font.setBold(true);
    label1_->setFont(title_font);
    label1_->hide();

    const QColor dark_red(0xa0, 0, 0);
    sound_line_ = new BoxLabel(picture1_, dark_red, QColor(0xff, 0xff, 0xe1), dark_red, 8, 3);
    sound_line_->setObjectName(QStringLiteral("sound_line"));
    sound_line_->setTextFormat(Qt::PlainText);
    sound_line_->hide();
    // Polls every 250 ms while the audio engine is still starting; update_sound_line starts and
    // stops this timer itself.
    sound_poll_.setInterval(250);
    connect(&sound_poll_, &QTimer::timeout, this, &MainWindow::update_sound_line);
}

void MainWindow::update_sound_line() {
    platform::AudioEngine& engine = platform::audio_engine();
    if (!engine.finished_starting()) {
        if (!sound_poll_.isActive()) sound_poll_.start();
        return;
    }
    sound_poll_.stop();
    // No sound, or sound with something of the options not used: one line says it.
    QString problem = engine.problem();
    // A problem takes precedence over a fallback notice; when both are empty the line is hidden.
    if (problem.isEmpty()) problem = engine.fallback_notice();
    if (problem.isEmpty()) {
        sound_line_->hide();
        return;
    }
    sound_line_->setText(QStringLiteral("%1 To fix it, open Options > Sound.").arg(problem));
    sound_line_->setAccessibleName(sound_line_->text());
    sound_line_->adjustSize();
    // The layout is redone before showing because the text changed the label's width, and the line
    // is centred by that width.
    layout_start_screen();
    sound_line_->show();
}

QWidget* MainWindow::start_screen() const { return picture1_; }

bool MainWindow::start_screen_visible() const { return stack_->currentWidget() == picture1_; }

void MainWindow::hide_start_screen() { stack_->setCurrentWidget(mdi_area_); }

void MainWindow::request_start_screen_check() { timer1_.start(); }

void MainWindow::main_picture_check() {
    bool any = false;
    // The start screen shows only when no subwindow is visible; otherwise the MDI area stays in
    // front.
    for (QMdiSubWindow* w : mdi_area_->subWindowList())
        if (w->isVisible()) any = true;
    if (!any) stack_->setCurrentWidget(picture1_);
    else hide_start_screen();
}

void MainWindow::show_toolbar() {
    menu_bar_->show();
    status_position_ = 0;
    label3_->clear();
    menu_bar_timer_.setInterval(50);
    menu_bar_timer_.start();
}

void MainWindow::type_status_line() {
    // Types the status line in steps. The first tick shows 2 characters and sets the position to
    // 3. Each later tick appends the 3 characters starting at index position-1, so position 3 adds
    // indices 2 to 4 and position 6 adds 5 to 7. The timer stops once the position passes the text
    // length.
    if (status_position_ == 0) {
        label3_->setText(status_text.left(2));
        status_position_ = 3;
    } else {
        label3_->setText(label3_->text() + status_text.mid(status_position_ - 1, 3));
        status_position_ += 3;
    }
    if (status_position_ > status_text.size()) menu_bar_timer_.stop();
}

void MainWindow::update_sound_caption() {
    QAction* item = menu_item(QStringLiteral("toggle_sound"));
    if (!item) return;
    // Keeps the first 13 characters, which is "&Toggle Sound", and appends the state it would
    // switch to. With sound on the item reads "&Toggle Sound - OFF".
    item->setText(item->text().left(13) + QStringLiteral(" - ") +
                  (app_settings().optional_sound ? QStringLiteral("OFF") : QStringLiteral("ON")));
}

void MainWindow::come_forward() {
    // A minimised window is restored maximised before it is raised.
    if (isMinimized()) showMaximized();
    raise();
    activateWindow();
    // Only raised: no key is sent, so a question that is open stays open unanswered.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void MainWindow::check_video_mode() {
    const QString warning = video_mode_warning(QSize(session().screen_width, session().screen_height));
    if (!warning.isEmpty()) message_box(warning);
}

void MainWindow::load_piano_picture() {
    if (app_settings().show_piano_picture)
        image1_->setPixmap(load_picture(QStringLiteral("piano.grf"), QSize(px(piano_width), px(piano_height))));
    else
        image1_->clear();
}

void MainWindow::layout_start_screen() {
    // Everything is placed in twips from the screen size. The piano is centred; for a
    // 12000-twip-wide screen, image_left = (12000 - 3510) / 2 = 4245. The other widgets are placed
    // relative to the piano.
    const double sw = twips(session().screen_width), sh = twips(session().screen_height);
    const double iw = piano_width, ih = piano_height;
    const double image_left = (sw - iw) / 2, image_top = (sh - ih) / 2;
    image1_->move(px(image_left), px(image_top));
    label2_->move(px(image_left), px(image_top + 25));
    kill_sound_but_->move(px(image_left + iw - kill_button_width / 2.0),
                          px(image_top + ih - 1.5 * kill_button_height));
    // The combo is centred on the screen, then shifted left by 1.5% of the screen width.
    combo1_->move(px(((sw - combo_width) - 0.03 * sw) / 2), px((sh - combo_height) / 2));
    label1_->adjustSize();
    label1_->move(px((sw - twips(label1_->width())) / 2), px(image_top + ih + 250));
    sound_line_->move(px((sw - twips(sound_line_->width())) / 2), px(image_top + ih + 700));
}

void MainWindow::load() {
    show_busy_pointer();
    // A new user folder: no settings file yet, and no look chosen.
    const std::optional<ColourScheme> scheme = platform::load_colour_scheme();
    // It is a first start only when both the settings file and a saved colour scheme are absent.
    // This is measured before load_settings runs.
    const bool first_start = !QFileInfo::exists(settings_file_path()) && !scheme;
    load_settings();
    keep_settings_saved(*this);
    set_notation_style(platform::load_notation_style());
    set_colour_scheme(scheme.value_or(ColourScheme::ColourSets));
    make_midi_folder();
    // Temporary files of saves that a crash or a kill cut short.
    remove_stale_temporary_files();
    // A user folder that cannot be written is said once, here, with its true reason;
    // nothing else in this run asks about saving.
    QString read_only_reason;
    if (!user_folder_writable(&read_only_reason)) {
        show_normal_pointer();
        message_box(QStringLiteral("Your user folder\n%1\ncannot be written (%2), so nothing will be saved in this "
                                   "run: not your settings and scores, the session record or your progress history, "
                                   "and some notes of the lessons will not sound.\n\nThe lessons go on as usual.")
                        .arg(user_folder(), read_only_reason),
                    Buttons::ok, Icon::exclamation);
    }

    // This run's values.
    SessionState& s = session();
    const int now = static_cast<int>(clock().seconds_since_midnight());
    // The session start is stored rounded by whole_minute, and the clock text is cut to its first
    // 5 characters.
    s.session_start_seconds = whole_minute(now);
    s.session_start_clock = clock_text_now().left(5);
    s.program_folder = program_folder();
    const QSize screen = screen_size();
    s.screen_width = screen.width();
    s.screen_height = screen.height();
    const AppSettings& settings = app_settings();
    build_note_names(settings.note_language, settings.user_note_names, s.note_names);

    check_video_mode();
    show_busy_pointer();
    setWindowTitle(QString::fromLatin1(main_caption));
    cn::update_sound_caption(1);
    load_player_window();
    // Seeds the session's random source from milliseconds since midnight, so each run gets a
    // different sequence.
    s.random.seed(static_cast<std::uint32_t>(clock().seconds_since_midnight() * 1000));
    if (settings.optional_sound) {
        combo1_->hide();
        play_random_song();
        show_busy_pointer();
    }

    if (settings.show_music_entry_screen) {
        // The entry screen is a child of the main window, so the main window shows with it.
        auto* entry = new MusicEntryScreen();
        QMdiSubWindow* sub = mdi_area_->addSubWindow(entry, Qt::FramelessWindowHint);
        hide_start_screen();
        showMaximized();
        sub->showMaximized();
        entry->draw_title();
        wait_until_on_screen(*this);
        const double start = clock().seconds_since_midnight();
        generate_start_files();
        double passed = clock().seconds_since_midnight() - start;
        // If midnight passes during generation the difference is negative, and adding a day fixes
        // it. For example, 0.25 s passed means a further wait of 0.45 s.
        if (passed < 0) passed += 86400;
        if (passed < music_entry_seconds) clock().wait(music_entry_seconds - passed);
        sub->close();
        delete sub;
    } else {
        generate_start_files();
    }

    load_piano_picture();
    layout_start_screen();
    combo1_->clear();
    combo1_->addItem(QStringLiteral("Choose From List"));
    std::vector<std::string> titles;
    for (int i = 0; i < song_count; ++i) titles.push_back(song_info(i).title);
    const SortedSongs sorted = sort_song_titles(titles);
    // Row 0 maps to -1 for the placeholder. song_plus_one is one-based, so subtracting 1 gives the
    // song index used by play_song.
    song_of_row_.assign(1, -1);
    for (std::size_t row = 0; row < sorted.titles.size(); ++row) {
        combo1_->addItem(QString::fromStdString(sorted.titles[row]));
        song_of_row_.push_back(sorted.song_plus_one[row] - 1);
    }
    combo1_->setCurrentIndex(0);
    picture1_->setMinimumHeight(0);
    update_sound_line();

    TitlePage title(TitlePage::Kind::start_and_end, nullptr);
    // The looks are offered only on a first start. After the modal title closes, the start screen
    // check decides what shows.
    if (first_start) title.offer_looks();
    run_modal(title);
    request_start_screen_check();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The window closes only through the exit sequence, which ends the program.
    e->ignore();
    bool cancel = true;
    exit_program(cancel, true);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Another window came to the front: the toolbar's tip goes with the focus.
        hide_tool_tip();
        pointer_button_ = -1;
    }
    if (e->type() == QEvent::WindowActivate && !first_activate_done_) {
        // The layout flags are computed once, on the first activation, when the frame has its real
        // size.
        first_activate_done_ = true;
        // A maximised frame on the designed screens measured 9696, 12120 and 15480
        // twips with its borders; window systems today report the bare screen width.
        int width_twips = static_cast<int>(twips(width()));
        switch (session().screen_width) {
        case 640: width_twips = 9696; break;
        case 800: width_twips = 12120; break;
        case 1024: width_twips = 15480; break;
        // Other screen widths keep the frame's measured width in twips.
        default: break;
        }
        const LayoutFlags f = layout_flags_for_width(width_twips, session().screen_width);
        session().stretch_pictures = f.stretch_pictures;
        session().wide_layout = f.wide_layout;
        show_normal_pointer();
    }
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // The toolbar pictures load when the panel is first shown; draw_toolbar_pictures ignores later
    // shows.
    if (e->type() == QEvent::Show && watched == menu_bar_) draw_toolbar_pictures();
    if (e->type() == QEvent::Leave && pointer_button_ >= 0 &&
        (watched == tool_tip_ || watched == but2_[pointer_button_])) {
        // The pointer went away (to another window, or out past the panel, where
        // no move of ours would hide the tip). Over the tip the pointer is still
        // on its button, which the tip covers in part.
        QToolButton* b = but2_[pointer_button_];
        // The tip is hidden only if the pointer is truly outside the button; leaving the button
        // for the tip that covers it keeps the tip up.
        if (!b->rect().contains(b->mapFromGlobal(QCursor::pos()))) {
            hide_tool_tip();
            pointer_button_ = -1;
        }
    }
    if (e->type() == QEvent::MouseMove) {
        if (watched == picture1_ || watched == image1_ || watched == menu_bar_ || watched == tool_tip_ ||
            watched == label3_)
            hide_tool_tip();
        for (int i = 0; i < 13; ++i) {
            if (watched == but2_[i]) {
                toolbar_pointer_over(i);
                return true;  // not passed on to the panel, which would hide the tip
            }
        }
        // Moving over the bare start screen hides the piano's extra widgets, and moving over the
        // piano shows the hint and the stop button above it.
        if (watched == picture1_) {
            label2_->hide();
            combo1_->hide();
            kill_sound_but_->hide();
        } else if (watched == image1_) {
            label2_->show();
            label2_->raise();
            kill_sound_but_->show();
            kill_sound_but_->raise();
        }
    } else if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched == combo1_) {
        // Key events to the combo are swallowed, so the list answers to the mouse only.
        return true;
    } else if (e->type() == QEvent::MouseButtonPress && watched == image1_) {
        // Piano clicks are consumed: the left button plays a random song, and any other button
        // shows the song list.
        on_piano_clicked(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::on_piano_clicked(Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        combo1_->hide();
        play_random_song();
        return;
    }
    // The list returns to its placeholder row each time it is shown, so picking any song fires
    // activated with a real row.
    combo1_->setCurrentIndex(0);
    // Its green look is a style sheet's, set when it first shows: the first style
    // sheet loads a large part of Qt, which the start does without.
    if (combo1_->styleSheet().isEmpty()) combo1_->setStyleSheet(QStringLiteral("QComboBox { background: #00ff00; }"));
    combo1_->show();
    combo1_->raise();
}

void MainWindow::show_song_title(const QString& caption) {
    song_title_.stop();
    label1_->setText(caption);
    label1_->adjustSize();
    // The label is centred with the screen width in pixels and keeps its current vertical place.
    label1_->move((session().screen_width - label1_->width()) / 2, label1_->y());
    label1_->show();
    label1_->raise();
    song_title_.start();
}

}  // namespace cn
