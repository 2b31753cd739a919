// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/activity_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "notation/window_tag.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"

namespace cn {

// An empty tag leaves the window untagged. WA_DeleteOnClose destroys the window once a close is
// accepted, which is why the destructor also runs on_unload.
ActivityWindow::ActivityWindow(const QString& tag) {
    if (!tag.isEmpty()) set_window_tag(*this, tag);
    setAttribute(Qt::WA_DeleteOnClose);
    hide_main_picture();
}

ActivityWindow::~ActivityWindow() {
    // unloaded_ guards on_unload, so a window already handled in closeEvent does not re-enable
    // items or ask for the check a second time.
    on_unload();
}

void ActivityWindow::closeEvent(QCloseEvent* e) {
    if (!query_unload()) {
        e->ignore();
        return;
    }
    e->accept();
    on_unload();
}

void ActivityWindow::on_unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Entries are QPointers, so an action deleted in the meantime reads as null and is skipped.
    for (const auto& item : items_)
        if (item) item->setEnabled(true);
    request_main_picture_check();
}

void ActivityWindow::enable_on_close(QAction* item) {
    items_.emplace_back(item);
}

bool ActivityWindow::unload() {
    // Inside the main window the frame is closed, so frame and window go together; the return
    // value reports whether the close went through.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub->close();
    return close();
}

void ActivityWindow::open_in_main_window() {
    if (MainWindow* w = main_window()) {
        QMdiSubWindow* sub = w->mdi_area()->addSubWindow(this, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        w->activate_child(sub);
    } else {
        // With no main window it becomes a top-level window of a fixed 1016 by 680 pixels and is
        // activated directly, since there is no activate_child.
        resize(1016, 680);
        show();
        activate();
    }
}

}  // namespace cn
