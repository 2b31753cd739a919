// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson or game window inside the main window. While one is open the start
// screen is hidden; closing the last one brings it back. The menu items that
// opened it are enabled again when it closes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QAction;
class QMdiSubWindow;

namespace cn {

class ActivityWindow : public QWidget {
    Q_OBJECT
public:
    // tag: "Bass " or "Treble " for windows that exist once per clef.
    explicit ActivityWindow(const QString& tag = QString());
    ~ActivityWindow() override;

    // Enabled again when the window closes.
    void enable_on_close(QAction* item);
    // Asked when the window is about to close; false keeps it open.
    virtual bool query_unload() { return true; }
    // Each time the window becomes the front window, and when it stops being it.
    virtual void activate() {}
    virtual void deactivate() {}

    // Closes the window (and its frame inside the main window); its close
    // request may still keep it open. True when it closed.
    bool unload();

    // Shows the window maximised inside the main window (or on its own when there
    // is no main window, as in tests).
    void open_in_main_window();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void on_unload();

    std::vector<QPointer<QAction>> items_;
    bool unloaded_ = false;
};

}  // namespace cn
