// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar and toolbar, and the commands they run.
#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

#include "games/game_common.h"
#include "games/hall_of_fame.h"
#include "games/piano_game.h"
#include "games/symbol_game.h"
#include "chords/chord_dictionary.h"
#include "chords/chord_reading.h"
#include "lessons/key_lessons.h"
#include "lessons/key_signatures.h"
#include "lessons/sight_read.h"
#include "lessons/intervals.h"
#include "lessons/rhythm.h"
#include "lessons/sr_drill.h"
#include "platform/files.h"
#include "platform/labels.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "scales/scale_identify.h"
#include "scales/scale_menu.h"
#include "printing/printing.h"
#include "reading/reading_window.h"
#include "settings/environment_dialog.h"
#include "settings/language_dialog.h"
#include "settings/midi_dialog.h"
#include "settings/progress_menu.h"
#include "settings/setup_dialog.h"
#include "settings/user_log.h"
#include "shell/about_window.h"
#include "shell/activity_window.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/main_window.h"
#include "shell/title_pages.h"
#include "sound/classics.h"
#include "sound/playback.h"
#include "sound/sound_dialog.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Describes one toolbar button: the picture drawn on it, the tip shown on hover, and the items_
// key of the action it triggers. An empty key means build_toolbar wires the button by hand.
struct ToolbarButton {
    const char* picture;
    const char* tip;
    const char* item;  // the menu item whose command the button runs, or empty
};

// The order must match button_lefts. build_toolbar addresses buttons 7, 11 and 12 by index, and
// show_tool_tip treats index 12 as the last button.
const ToolbarButton toolbar_buttons[13] = {
    {"tb_exit", " Exit CN Quaverly ", "exit"},
    {"tb_treble_sight", " Treble Sight Read ", "treble_sight_read"},
    {"tb_bass_sight", " Bass Sight Read ", "bass_sight_read"},
    {"tb_treble_keys", " Treble Piano Keys ", "treble_piano_keys"},
    {"tb_bass_keys", " Bass Piano Keys ", "bass_piano_keys"},
    {"tb_setup", " Setup - User Level / Note Type ", "setup"},
    {"tb_language", " Note Name Language Support ", "language"},
    {"tb_stop_music", " Stop Current Music ", ""},
    {"tb_user_log", " View User Log ", "user_log"},
    {"tb_random_music", " Play Music - Random Midi File ", "play_random_music"},
    {"tb_help", " Start Help File ", "help_contents"},
    {"web_button", " Visit Web Site ", ""},
    {"tb_about", " A Clavenote ", ""},
};

// Left edges in twips, one per toolbar_buttons entry. Most steps are 720, leaving a gap between
// the 615-wide buttons; the step before index 11 is 840 and leaves room for the separator line
// drawn at 8040.
constexpr int button_lefts[13] = {120, 840, 1560, 2280, 3000, 3720, 4440, 5160, 5880, 6600, 7320, 8160, 8880};

}  // namespace

// Each action is registered in items_ under its id. menu_item, the toolbar buttons and
// piano_keys_window_open find actions only through that id, so ids must stay unique and match the
// strings used there.
QAction* MainWindow::add_item(QMenu* menu, const QString& id, const QString& caption, bool enabled) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(id);
    a->setEnabled(enabled);
    items_.insert(id, a);
    return a;
}

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    // Exit sits directly on the menu bar as an action, not inside a menu, and is registered in
    // items_ by hand because add_item needs a menu.
    exit_action_ = bar->addAction(QStringLiteral("E&xit"));
    exit_action_->setObjectName(QStringLiteral("exit"));
    items_.insert(QStringLiteral("exit"), exit_action_);
    // Unlike closeEvent, which passes cancel true and a second argument of true, this path starts
    // with cancel false and passes false.
    connect(exit_action_, &QAction::triggered, this, [] {
        bool cancel = false;
        exit_program(cancel, false);
    });

    // Commands whose windows are not part of the program yet stay disabled.
    for (const bool bass : {true, false}) {
        // The prefix builds ids such as "bass_sight_read" and "treble_piano_keys". The toolbar
        // table and the open_* methods look actions up by exactly these strings.
        const QString clef = bass ? QStringLiteral("bass_") : QStringLiteral("treble_");
        QMenu* m = bar->addMenu(bass ? QStringLiteral("&Bass") : QStringLiteral("&Treble"));
        m->addSeparator();
        QAction* chord_dict = add_item(m, clef + "chord_dictionary", QStringLiteral("&Chord Dictionary"));
        QAction* chord_read = add_item(m, clef + "chord_read", QStringLiteral("Chord &Read"));
        // Both chord actions are captured by value, so whichever command opens the window hands
        // over both actions.
        connect(chord_dict, &QAction::triggered, this, [=] { open_chord_dictionary(bass, chord_dict, chord_read); });
        connect(chord_read, &QAction::triggered, this, [=] { open_chord_read(bass, chord_dict, chord_read); });
        QAction* keysig = add_item(m, clef + "key_signatures", QStringLiteral("&Key Signatures"));
        connect(keysig, &QAction::triggered, this, [this, bass] { open_key_signatures(bass); });
        QAction* keys = add_item(m, clef + "piano_keys", QStringLiteral("&Piano Keys"));
        connect(keys, &QAction::triggered, this, [this, bass] { open_piano_keys(bass); });
        connect(add_item(m, clef + "scales", QStringLiteral("S&cales / Chords")), &QAction::triggered, this,
                [bass] { open_scales_display(bass); });
        QAction* sight = add_item(m, clef + "sight_read", QStringLiteral("&Sight Read"));
        connect(sight, &QAction::triggered, this, [this, bass] { open_sight_read(bass); });
        connect(add_item(m, clef + "sight_read_drill", QStringLiteral("Sight Read &Drill")), &QAction::triggered,
                this, [bass] { open_sight_read_drill(bass); });
        m->addSeparator();
    }

    QMenu* games = bar->addMenu(QStringLiteral("&Games"));
    games->addSeparator();
    connect(add_item(games, "drive_game_bass", QStringLiteral("Drive &Game Bass")), &QAction::triggered, this,
            [] { open_drive_game(true); });
    connect(add_item(games, "drive_game_treble", QStringLiteral("Drive &Game Treble")), &QAction::triggered, this,
            [] { open_drive_game(false); });
    connect(add_item(games, "drive_game_instructions", QStringLiteral("&Instructions")), &QAction::triggered, this,
            [] { show_game_instructions(GameKind::drive); });
    games->addSeparator();
    for (const bool bass : {true, false}) {
        QMenu* note_game = games->addMenu(bass ? QStringLiteral("&Note Game Bass") : QStringLiteral("&Note Game Treble"));
        const QString id = bass ? QStringLiteral("note_game_bass_") : QStringLiteral("note_game_treble_");
        // Opening the submenu chooses the note game's clef; its items the speed.
        connect(note_game, &QMenu::aboutToShow, this, [bass] { note_game_bass() = bass; });
        const std::pair<const char*, const char*> speeds[4] = {
            {"fastest", "Fas&test"}, {"fast", "&Fast"}, {"slow", "&Slow"}, {"slowest", "Slo&west"}};
        // speeds[k] and intervals[k] are paired by index, so the two arrays must stay in the same
        // order.
        const int intervals[4] = {speed_fastest, speed_fast, speed_slow, speed_slowest};
        for (int k = 0; k < 4; ++k)
            connect(add_item(note_game, id + speeds[k].first, QString::fromUtf8(speeds[k].second)), &QAction::triggered,
                    this, [bass, interval = intervals[k]] {
                        // The clef is set again when the item fires, so the game gets the right
                        // clef even if aboutToShow has not run, for example when the action is
                        // triggered directly.
                        note_game_bass() = bass;
                        start_note_game(interval);
                    });
        // The submenu's own action is registered under a plain id, so the whole submenu can be
        // found and enabled or disabled as one item.
        items_.insert(bass ? QStringLiteral("note_game_bass") : QStringLiteral("note_game_treble"),
                      note_game->menuAction());
    }
    connect(add_item(games, "note_game_instructions", QStringLiteral("&Instructions")), &QAction::triggered, this,
            [] { show_game_instructions(GameKind::note); });
    games->addSeparator();
    connect(add_item(games, "symbol_game", QStringLiteral("&Music Symbol Game")), &QAction::triggered, this,
            [] { open_symbol_game(); });
    connect(add_item(games, "symbol_game_instructions", QStringLiteral("I&nstructions")), &QAction::triggered, this,
            [] { show_symbol_game_instructions(); });
    games->addSeparator();
    connect(add_item(games, "piano_game", QStringLiteral("Piano Key &Game")), &QAction::triggered, this,
            [] { open_piano_game(); });
    connect(add_item(games, "piano_game_instructions", QStringLiteral("&Instructions")), &QAction::triggered, this,
            [] { show_game_instructions(GameKind::piano); });
    games->addSeparator();
    QMenu* fame = games->addMenu(QStringLiteral("&Hall of Fame"));
    QMenu* fame_drive = fame->addMenu(QStringLiteral("&Drive Game"));
    connect(add_item(fame_drive, "fame_drive_bass", QStringLiteral("&Bass")), &QAction::triggered, this,
            [] { open_hall_of_fame(fame_drive_bass); });
    connect(add_item(fame_drive, "fame_drive_treble", QStringLiteral("&Treble")), &QAction::triggered, this,
            [] { open_hall_of_fame(fame_drive_treble); });
    QMenu* fame_note = fame->addMenu(QStringLiteral("&Note Game"));
    connect(add_item(fame_note, "fame_note_bass", QStringLiteral("&Bass")), &QAction::triggered, this,
            [] { open_hall_of_fame(fame_note_bass); });
    connect(add_item(fame_note, "fame_note_treble", QStringLiteral("&Treble")), &QAction::triggered, this,
            [] { open_hall_of_fame(fame_note_treble); });
    connect(add_item(fame, "fame_piano", QStringLiteral("&Piano Game")), &QAction::triggered, this,
            [] { open_hall_of_fame(fame_piano); });
    // Reset sits in the Games menu itself, beside the Hall of Fame submenu rather than inside it.
    connect(add_item(games, "fame_reset", QStringLiteral("&Reset")), &QAction::triggered, this,
            [] { reset_hall_of_fame(); });
    games->addSeparator();

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->addSeparator();
    connect(add_item(options, "setup", QStringLiteral("&Setup - User Level / Note Type")), &QAction::triggered,
            this, [] { show_setup_dialog(); });
    options->addSeparator();
    connect(add_item(options, "environment", QStringLiteral("&Environment")), &QAction::triggered, this, [] {
        // The environment dialog opens only when close_all_windows returns answer_ok; any other
        // answer leaves the windows open and does nothing more.
        if (close_all_windows() == answer_ok) show_environment_dialog();
    });
    connect(add_item(options, "language", QStringLiteral("&Language")), &QAction::triggered, this,
            [] { show_language_dialog(); });
    connect(add_item(options, "toggle_sound", QStringLiteral("&Toggle Sound")), &QAction::triggered, this,
            &MainWindow::toggle_sound);
    // The sound line is refreshed after the dialog returns, so the start screen reflects whatever
    // sound problem remains.
    connect(add_item(options, "sound_settings", QStringLiteral("So&und")), &QAction::triggered, this, [this] {
        show_sound_dialog(this);
        update_sound_line();
    });
    connect(add_item(options, "midi_keyboard", QStringLiteral("&MIDI Keyboard")), &QAction::triggered, this,
            [] { show_midi_dialog(); });
    connect(add_item(options, "user_log", QStringLiteral("&User Log")), &QAction::triggered, this, [this] {
        // A new log window is made on the stack each time and destroyed when run_modal returns.
        UserLog log(this);
        run_modal(log);
    });
    connect(add_item(options, "progress", QStringLiteral("P&rogress")), &QAction::triggered, this,
            [this] { show_progress_window(this); });
    options->addSeparator();
    connect(add_item(options, "play_classics", QStringLiteral("&Play Classics")), &QAction::triggered, this,
            [] { show_classics_window(); });
    options->addSeparator();

    QMenu* print = bar->addMenu(QStringLiteral("&Print"));
    print->addSeparator();
    connect(add_item(print, "print_active", QStringLiteral("&Active Menu Option")), &QAction::triggered, this,
            [] { print_active_window(); });
    connect(add_item(print, "print_empty_staff", QStringLiteral("&Empty Staff")), &QAction::triggered, this,
            [] { print_empty_staff_command(); });
    connect(add_item(print, "print_scales", QStringLiteral("S&cales / Chords")), &QAction::triggered, this,
            [] { print_scales_command(); });
    connect(add_item(print, "print_sight_reading_fun", QStringLiteral("&Sight Reading Fun")), &QAction::triggered,
            this, [] { print_fun_paper_command(); });
    connect(add_item(print, "print_reading_pieces", QStringLiteral("&Reading Pieces...")), &QAction::triggered,
            this, [] { print_reading_sheet_command(); });
    print->addSeparator();
    connect(add_item(print, "printer_setup", QStringLiteral("&Printer Setup")), &QAction::triggered, this,
            [] { printer_setup_command(); });
    connect(add_item(print, "print_string", QStringLiteral("Print S&tring")), &QAction::triggered, this,
            [] { print_string_command(); });
    print->addSeparator();

    QMenu* technical = bar->addMenu(QStringLiteral("T&echnical"));
    technical->addSeparator();
    connect(add_item(technical, "intervals", QStringLiteral("&Intervals")), &QAction::triggered, this,
            [] { open_intervals(); });
    QMenu* note_id = technical->addMenu(QStringLiteral("&Note Identification"));
    connect(add_item(note_id, "note_id_bass", QStringLiteral("&Bass")), &QAction::triggered, this,
            [this] { open_note_id(true); });
    connect(add_item(note_id, "note_id_treble", QStringLiteral("&Treble")), &QAction::triggered, this,
            [this] { open_note_id(false); });
    connect(add_item(technical, "rhythm", QStringLiteral("&Rhythm")), &QAction::triggered, this,
            [] { open_rhythm(); });
    connect(add_item(technical, "scale_identification", QStringLiteral("&Scale Identification")),
            &QAction::triggered, this, [] { open_scale_identify(); });
    technical->addSeparator();

    QMenu* read_music = bar->addMenu(QStringLiteral("&Read Music"));
    read_music->setObjectName(QStringLiteral("read_music_menu"));
    read_music->addSeparator();
    QAction* pieces = add_item(read_music, "reading_pieces", QStringLiteral("&Graded Pieces"));
    connect(pieces, &QAction::triggered, this, [pieces] { open_reading_window(pieces); });
    connect(add_item(read_music, "reading_print", QStringLiteral("&Print a Sheet of Pieces...")), &QAction::triggered,
            this, [] { print_reading_sheet_command(); });
    read_music->addSeparator();

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addSeparator();
    connect(add_item(help, "help_bass_notes", QStringLiteral("&Bass   - notes")), &QAction::triggered, this,
            [] { show_note_help_centred(true); });
    connect(add_item(help, "help_treble_notes", QStringLiteral("&Treble - notes")), &QAction::triggered, this,
            [] { show_note_help_centred(false); });
    help->addSeparator();
    for (const bool bass : {true, false}) {
        QMenu* keysig = help->addMenu(bass ? QStringLiteral("B&ass   - key sig.") : QStringLiteral("T&reble - key sig."));
        const QString id = bass ? QStringLiteral("help_bass_keysig_") : QStringLiteral("help_treble_keysig_");
        connect(add_item(keysig, id + "major", QStringLiteral("M&ajor")), &QAction::triggered, this,
                [bass] { key_signature_help(bass, false); });
        connect(add_item(keysig, id + "minor", QStringLiteral("M&inor")), &QAction::triggered, this,
                [bass] { key_signature_help(bass, true); });
    }
    help->addSeparator();
    connect(add_item(help, "help_contents", QStringLiteral("&Contents")), &QAction::triggered, this,
            [] { open_help_contents(); });
    connect(add_item(help, "help_terms", QStringLiteral("&Musical Terms")), &QAction::triggered, this,
            [] { open_help_terms(); });
    help->addSeparator();
    connect(add_item(help, "help_about", QStringLiteral("&About ...")), &QAction::triggered, this,
            [] { show_about_window(); });
    help->addSeparator();

    // Not a menu item: the toolbar's random piece.
    auto* random_piece = new QAction(this);
    connect(random_piece, &QAction::triggered, this, [] { play_random_song(); });
    items_.insert(QStringLiteral("play_random_music"), random_piece);
}

void MainWindow::build_toolbar() {
    for (int i = 0; i < 13; ++i) {
        // Buttons are children of the menu_bar_ panel on the start screen, placed by absolute
        // geometry rather than by a layout.
        auto* b = new QToolButton(menu_bar_);
        // Each button is 615 by 855 twips at top 120. The icon is 6 px smaller in each direction,
        // which leaves a border around the picture.
        b->setGeometry(px(button_lefts[i]), px(120), px(615), px(855));
        b->setIconSize(QSize(px(615) - 6, px(855) - 6));
        b->setAutoRaise(false);
        b->setMouseTracking(true);
        // The filter routes the button's mouse moves to MainWindow::eventFilter, which drives the
        // delayed tip.
        b->installEventFilter(this);
        b->setObjectName(QStringLiteral("but2_%1").arg(i));
        const QString tip = QString::fromLatin1(toolbar_buttons[i].tip).trimmed();
        b->setAccessibleName(tip);
        b->setAccessibleDescription(QStringLiteral("Toolbar button: %1").arg(tip));
        but2_[i] = b;
        const QString item = QString::fromLatin1(toolbar_buttons[i].item);
        // value gives a null pointer for an empty or unknown id, so the buttons without an item
        // get no connection here.
        if (QAction* a = items_.value(item)) {
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            b->setEnabled(a->isEnabled());
            // The button follows its action's enabled state. While an open_* command keeps its
            // item disabled, the matching toolbar button is disabled too.
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
    }
    // Buttons 7, 11 and 12 have empty items and are connected directly here.
    connect(but2_[7], &QToolButton::clicked, this, &MainWindow::stop_music_and_title);
    connect(but2_[11], &QToolButton::clicked, this, [] { open_local_web_page(); });
    // The web button is enabled only if the page file exists in the program folder when the
    // toolbar is built; the file is not checked again later.
    but2_[11]->setEnabled(QFileInfo::exists(program_folder() + QStringLiteral("cntonlex.htm")));
    connect(but2_[12], &QToolButton::clicked, this, [] {
        // Each click makes a new information page that deletes itself on close. It opens inside
        // the MDI area when a main window exists, and as a separate window otherwise.
        auto* page = new TitlePage(TitlePage::Kind::information, nullptr);
        page->setAttribute(Qt::WA_DeleteOnClose);
        if (MainWindow* w = main_window()) {
            QMdiSubWindow* sub = w->mdi_area()->addSubWindow(page);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        } else {
            page->show();
        }
    });

    auto* line = new QFrame(menu_bar_);
    line->setFrameShape(QFrame::VLine);
    set_text_colour(line, QColor(0, 0, 255));
    line->setGeometry(px(8040) - 1, px(120), 3, px(840));

    // A custom tip label with its own 500 ms single-shot timer is used instead of Qt tool tips;
    // show_tool_tip places it over the button.
    tool_tip_ = new BoxLabel(menu_bar_, Qt::black, QColor(0xff, 0xff, 0xe1), Qt::black);
    tool_tip_->setTextFormat(Qt::PlainText);
    tool_tip_->setMouseTracking(true);
    tool_tip_->installEventFilter(this);
    tool_tip_->hide();
    menu_bar_->setMouseTracking(true);
    menu_bar_->installEventFilter(this);
    label3_->setMouseTracking(true);
    label3_->installEventFilter(this);

    tool_tip_timer_.setInterval(500);
    tool_tip_timer_.setSingleShot(true);
    connect(&tool_tip_timer_, &QTimer::timeout, this, &MainWindow::show_tool_tip);
}

void MainWindow::draw_toolbar_pictures() {
    // The pictures load once, on the panel's first Show event (see eventFilter), not when the
    // buttons are built; later shows return at once.
    if (toolbar_drawn_) return;
    toolbar_drawn_ = true;
    for (int i = 0; i < 13; ++i)
        but2_[i]->setIcon(load_picture(QString::fromLatin1(toolbar_buttons[i].picture), but2_[i]->iconSize()));
}

void MainWindow::toolbar_pointer_over(int index) {
    // Moving onto a different button only records it and hides any tip. The timer starts on a
    // later move over the same button.
    if (index != pointer_button_) {
        pointer_button_ = index;
        hide_tool_tip();
        return;
    }
    // The timer is not restarted while it runs or while this button's tip is already up, so
    // continued moves neither delay nor redraw the tip.
    if (!tool_tip_timer_.isActive() && !(tool_tip_->isVisible() && tip_button_ == index)) tool_tip_timer_.start();
}

void MainWindow::hide_tool_tip() {
    tool_tip_->hide();
    tool_tip_timer_.stop();
}

void MainWindow::show_tool_tip() {
    const int i = pointer_button_;
    // pointer_button_ is -1 after the pointer has left the toolbar, so a timeout arriving late
    // shows nothing.
    if (i < 0) return;
    if (tip_button_ == i && tool_tip_->isVisible()) return;
    tip_button_ = i;
    tool_tip_->setText(QString::fromLatin1(toolbar_buttons[i].tip));
    tool_tip_->adjustSize();
    // The last button's tip starts at the button before it, so it stays inside the panel.
    const QToolButton* anchor = but2_[i == 12 ? 11 : i];
    // The tip's bottom lies 2 px below the button's bottom edge, so it overlaps the lower part of
    // the button; eventFilter allows for this when the pointer moves onto the tip.
    tool_tip_->move(anchor->x(), but2_[i]->geometry().bottom() - tool_tip_->height() + 2);
    tool_tip_->show();
    tool_tip_->raise();
}

void MainWindow::stop_music_and_title() {
    stop_music();
    label1_->hide();
}

void MainWindow::toggle_sound() {
    AppSettings& s = app_settings();
    // The setting flips between flag_true and flag_false. Turning it off also stops any music and
    // hides the song title.
    s.optional_sound = s.optional_sound ? flag_false : flag_true;
    QString word = QStringLiteral("ON.");
    if (!s.optional_sound) {
        word = QStringLiteral("OFF.");
        stop_music_and_title();
    }
    show_prompt(QStringLiteral("Optional sound is now turned ") + word, 1, true, 0, 0);
    // This calls the free function in namespace cn, not the member update_sound_caption.
    cn::update_sound_caption(1);
}

void MainWindow::activate_child(QMdiSubWindow* sub) {
    mdi_area_->setActiveSubWindow(sub);
    // The handler is also called directly. It returns at once when sub is already the recorded
    // active child, so a signal for the same change does no second work.
    on_sub_window_activated(sub);
}

void MainWindow::on_sub_window_activated(QMdiSubWindow* sub) {
    // Only a real change of front child runs deactivate on the old child and activate on the new
    // one; children that are not ActivityWindows are skipped on either side.
    if (!sub) return;  // the frame itself lost the focus: the front child stays the same
    if (sub == active_sub_) return;
    if (active_sub_)
        if (auto* old = qobject_cast<ActivityWindow*>(active_sub_->widget())) old->deactivate();
    active_sub_ = sub;
    if (auto* now = qobject_cast<ActivityWindow*>(sub->widget())) now->activate();
}

void MainWindow::open_sight_read(bool bass) {
    show_busy_pointer();
    QAction* item = menu_item(bass ? QStringLiteral("bass_sight_read") : QStringLiteral("treble_sight_read"));
    // The item is disabled while its window is open, and enable_on_close turns it back on. Thus a
    // disabled item means the window is open, which piano_keys_window_open relies on.
    item->setEnabled(false);
    auto* w = new SightReadWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    // Only the bass window gets its own icon; the treble one keeps its default.
    if (bass) w->setWindowIcon(load_picture(QStringLiteral("sr_mgn.gra"), QSize(32, 32)));
    w->enable_on_close(item);
    w->open_in_main_window();
}

void MainWindow::open_piano_keys(bool bass) {
    show_busy_pointer();
    QAction* item = menu_item(bass ? QStringLiteral("bass_piano_keys") : QStringLiteral("treble_piano_keys"));
    item->setEnabled(false);
    auto* w = new PianoKeysWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    w->enable_on_close(item);
    w->open_in_main_window();
}

void MainWindow::open_key_signatures(bool bass) {
    show_busy_pointer();
    QAction* item = menu_item(bass ? QStringLiteral("bass_key_signatures") : QStringLiteral("treble_key_signatures"));
    item->setEnabled(false);
    auto* w = new KeySignaturesWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    w->enable_on_close(item);
    w->open_in_main_window();
}

void MainWindow::open_note_id(bool bass) {
    show_busy_pointer();
    QAction* item = menu_item(bass ? QStringLiteral("note_id_bass") : QStringLiteral("note_id_treble"));
    item->setEnabled(false);
    auto* w = new NoteIdWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "));
    w->enable_on_close(item);
    w->open_in_main_window();
}

bool piano_keys_window_open() {
    // A piano keys command is disabled exactly while its window is open.
    MainWindow* w = main_window();
    // Without a main window no menu item exists, so the answer is false.
    if (!w) return false;
    for (const char* id : {"bass_piano_keys", "treble_piano_keys"}) {
        QAction* a = w->menu_item(QString::fromLatin1(id));
        if (a && !a->isEnabled()) return true;
    }
    return false;
}

}  // namespace cn
