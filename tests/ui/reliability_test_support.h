// SPDX-License-Identifier: GPL-3.0-or-later
// What the two reliability test programs share: a named case of a table, a file
// written byte for byte, a settings record with scores and a started main window.
#pragma once

#include <QFile>
#include <QString>
#include <QtTest>
#include <memory>

#include "core/settings.h"
#include "shell/main_window.h"
#include "ui_test_support.h"

namespace cn {
namespace {

// Names the case of a table that was being checked when a check of it failed.
class CaseTrace {
public:
    template <typename T>
    explicit CaseTrace(const T& name) : name_(QString("%1").arg(name)) {}
    ~CaseTrace() {
        if (QTest::currentTestFailed()) qWarning("  in the case: %s", qPrintable(name_));
    }

private:
    QString name_;
};
#define TRACE_CASE(name) const CaseTrace case_trace_(name)

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A settings record with scores that must never be lost.
AppSettings scored_settings() {
    AppSettings s;
    s.show_music_entry_screen = flag_false;
    s.hall_of_fame[fame_piano][0] = {"Sweden", 950};
    s.hall_of_fame[fame_note_treble][3] = {"Japan", 420};
    s.drill_best_treble = 17;
    return s;
}

// Started with the settings on file as they are (no music entry screen in them).
std::unique_ptr<MainWindow> started_main_window() {
    auto w = std::make_unique<MainWindow>();
    test::start_main_window(*w);
    return w;
}

}  // namespace
}  // namespace cn
