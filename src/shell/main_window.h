// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: a frame for the lesson windows with a menu bar, a toolbar and
// the start screen (piano picture and song list) shown while no lesson is open.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QMdiArea;
class QStackedWidget;
class QToolButton;

namespace cn {

class StartScreen;

// Layout flags chosen from the main window's width in twips.
struct LayoutFlags {
    bool stretch_pictures = false;
    bool wide_layout = false;
    friend bool operator==(const LayoutFlags&, const LayoutFlags&) = default;
};
LayoutFlags layout_flags_for_width(int width_twips, int screen_width_px);

// The warning about a screen too small for the program, or an empty text.
QString video_mode_warning(QSize screen_px);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Everything between the program's launch and the first user command; ends
    // after the title window has been closed. The window itself is shown after.
    void load();

    QMdiArea* mdi_area() const { return mdi_area_; }
    QWidget* start_screen() const;
    bool start_screen_visible() const;
    void hide_start_screen();
    void request_start_screen_check();
    void show_toolbar();
    void update_sound_caption();
    // Makes a child window the front one (its activate() runs, the caption follows).
    void activate_child(QMdiSubWindow* sub);
    // Brings the window to the front (asked for by a second copy of the program).
    void come_forward();

    // Start-screen parts, for the windows that change them.
    QLabel* piano_picture() const { return image1_; }
    QLabel* song_title_label() const { return label1_; }
    QLabel* hint_label() const { return label2_; }
    QComboBox* song_list() const { return combo1_; }
    QToolButton* kill_sound_button() const { return kill_sound_but_; }
    QFrame* toolbar() const { return menu_bar_; }
    QLabel* status_line() const { return label3_; }
    // The start screen's line that says why there is no sound and how to fix it.
    QLabel* sound_line() const { return sound_line_; }
    // Shows or hides that line for the sound engine's state (waits while it starts).
    void update_sound_line();
    QAction* exit_action() const { return exit_action_; }
    // A menu item by its name ("treble_sight_read", "toggle_sound", ...), or null.
    QAction* menu_item(const QString& id) const { return items_.value(id); }
    // Toolbar button i (0..12), and the tool tip label.
    QToolButton* toolbar_button(int i) const { return but2_[i]; }
    QLabel* tool_tip() const { return tool_tip_; }
    // Lays out the start screen for the screen size (also after the piano picture
    // is switched on or off).
    void layout_start_screen();
    // Shows the title line of a piece for a minute.
    void show_song_title(const QString& caption);
    void load_piano_picture();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build_start_screen();
    void build_menus();
    void build_toolbar();
    // The toolbar's pictures are drawn when it first shows (after the title window),
    // not while the program starts.
    void draw_toolbar_pictures();
    QAction* add_item(QMenu* menu, const QString& id, const QString& caption, bool enabled = true);
    void toolbar_pointer_over(int index);
    void hide_tool_tip();
    void show_tool_tip();
    void on_sub_window_activated(QMdiSubWindow* sub);
    void toggle_sound();
    void stop_music_and_title();
    void open_sight_read(bool bass);
    void open_piano_keys(bool bass);
    void open_note_id(bool bass);
    void open_key_signatures(bool bass);
    void check_video_mode();
    void main_picture_check();
    void type_status_line();
    void on_piano_clicked(Qt::MouseButton button);

    QMdiArea* mdi_area_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    StartScreen* picture1_ = nullptr;
    QFrame* menu_bar_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* sound_line_ = nullptr;
    QTimer sound_poll_;  // looks again until the sound engine has started
    QComboBox* combo1_ = nullptr;
    QToolButton* kill_sound_but_ = nullptr;
    QAction* exit_action_ = nullptr;
    QHash<QString, QAction*> items_;
    QToolButton* but2_[13] = {};
    bool toolbar_drawn_ = false;
    QLabel* tool_tip_ = nullptr;
    QTimer tool_tip_timer_;
    int pointer_button_ = -1;  // the toolbar button the pointer was last over
    int tip_button_ = -1;      // the button whose tip is shown
    QPointer<QMdiSubWindow> active_sub_;

    QTimer timer1_;          // main picture check
    QTimer menu_bar_timer_;  // types the status line
    QTimer song_title_;      // hides the title of a piece after a minute
    int status_position_ = 0;
    std::vector<int> song_of_row_;  // list row -> song number
    bool first_activate_done_ = false;
};

}  // namespace cn
