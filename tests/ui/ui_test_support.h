// Shared set-up of the window tests: a private user folder, a clock that does not
// wait, and message boxes and modal windows answered by the test.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace cn::test {

// Saves a picture of a window as <name>.png when CLAVENOTE_SHOT_DIR names a folder,
// so a run can be looked at afterwards.
inline void save_shot(QWidget& w, const QString& name) {
    if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

class UiFixture {
public:
    UiFixture() {
        qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
        platform::install_font_substitutes();
        // A silent sound engine that is never started: no audio device is touched.
        platform::set_audio_engine(
            std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline));
        auto c = std::make_unique<platform::ManualClock>(10 * 3600.0);
        clock = c.get();
        platform::set_clock(std::move(c));
        platform::set_message_box_hook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (answers.empty()) return r.buttons == platform::Buttons::yes_no ? platform::answer_yes
                                                                               : platform::answer_ok;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        platform::set_modal_hook([this](QDialog& d) {
            modals.push_back(d.windowTitle());
            if (on_modal) return on_modal(d);
            d.show();
            return static_cast<int>(QDialog::Accepted);
        });
    }
    ~UiFixture() {
        platform::set_message_box_hook({});
        platform::set_modal_hook({});
        platform::set_clock(nullptr);
        platform::set_audio_engine(nullptr);
    }
    QString home_file(const QString& name) const { return home.path() + "/" + name; }

    QTemporaryDir home;
    platform::ManualClock* clock = nullptr;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;              // answers for the next message boxes (default OK/Yes)
    std::vector<QString> modals;          // titles of the modal windows run
    std::function<int(QDialog&)> on_modal;
};

}  // namespace cn::test
