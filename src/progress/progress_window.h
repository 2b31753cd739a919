// SPDX-License-Identifier: GPL-3.0-or-later
// The Progress window (Options > Progress): answers and accuracy per day for the
// last 30 days, both staves with each note coloured by how often it was named
// right lately, the ten weakest notes, the best scores, the export for a
// teacher and the reset of the history.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/weak_notes.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QChart;
class QChartView;

namespace cn {

namespace platform {
class Canvas;
}

// One staff of the window: every natural note of the Advanced range, coloured.
class ProgressStaff : public QWidget {
    Q_OBJECT
public:
    ProgressStaff(bool bass, QWidget* parent);
    void show_notes(const NoteBook& book);
    platform::Canvas* canvas() const { return canvas_; }
    // The keys drawn, left to right, and the colour each head was given.
    const std::vector<int>& keys() const { return keys_; }
    Rgb head_colour(int key) const;
    // The tool tip of the note under a point of the canvas, or "".
    QString tip_at(QPoint canvas_pixel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void draw();
    int note_x(std::size_t index) const;

    bool bass_;
    platform::Canvas* canvas_;
    std::vector<int> keys_;
    std::vector<Rgb> colours_;
    std::vector<QString> tips_;
};

// The top of the chart's answers axis for the most answers given in one day: every
// one of its five ticks falls on a whole number.
int answers_axis_top(int most);

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QComboBox* activity_picker() const { return activity_; }
    QChart* chart() const { return chart_; }
    ProgressStaff* staff(bool bass) const { return bass ? bass_staff_ : treble_staff_; }
    QTableWidget* weakest_table() const { return weakest_; }
    QLabel* best_scores() const { return best_; }
    QPushButton* export_button() const { return export_; }
    QPushButton* reset_button() const { return reset_; }

    // Reads the history again and fills every part of the window.
    void refresh();
    // "Export..." with the file already named (the file dialog's part done).
    bool export_to(const QString& file);
    // "Reset My Progress": asks first; true when the history was emptied.
    bool reset_progress();

private:
    void show_chart();
    void export_clicked();

    QComboBox* activity_;
    QChart* chart_;
    QChartView* chart_view_;
    ProgressStaff* treble_staff_;
    ProgressStaff* bass_staff_;
    QTableWidget* weakest_;
    QLabel* best_;
    QPushButton* export_;
    QPushButton* reset_;
    QPushButton* close_;
};

}  // namespace cn
