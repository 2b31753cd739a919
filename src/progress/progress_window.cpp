// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/progress_window.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <cmath>

#include "core/answer_history.h"
#include "core/notation.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/progress_store.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

constexpr int chart_days = 30;
constexpr int weakest_count = 10;
// The progress staves' own scale: the lesson staff's heights, notes closer together.
constexpr int first_note_x = 1250;
// With first_note_x, the head of the key at index i sits at 1250 + 620·i twips, so the third note
// (index 2) is at 2490.
constexpr int progress_note_step = 620;
// The staves' logical scale in twips, given to set_scale by draw. tip_at maps note positions
// through the same surface, so the drawing and the hit test change together.
constexpr int staff_scale_top = -150;
constexpr int staff_scale_bottom = 4800;
// The first entry of the activity picker. show_chart treats index 0 as no filter, so this text is
// never passed to the store as an activity.
const QString all_activities = QStringLiteral("All activities");

// Milliseconds as seconds with one decimal: 1234 gives "1.2 s" and 0 gives "0.0 s".
QString seconds_text(int ms) { return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s"); }

// key_name's text followed by the clef, used both in the tool tips and in the first column of the
// weakest table.
QString note_label(bool bass, int key) {
    return QString::fromStdString(key_name(key)) + (bass ? QStringLiteral(" (bass)") : QStringLiteral(" (treble)"));
}

// A note with no answers says "never asked" instead of showing zero counts and a zero median.
QString note_tip(bool bass, int key, const NoteStats& s) {
    QString tip = note_label(bass, key) + QStringLiteral(": ");
    if (s.answers == 0) return tip + QStringLiteral("never asked");
    return tip + QStringLiteral("%1 of the last %2 right, median time %3")
                     .arg(s.correct)
                     .arg(s.answers)
                     .arg(seconds_text(s.median_ms));
}

}  // namespace

int answers_axis_top(int most) {
    // The axis has five ticks, as the percent axis beside it: four steps of a round
    // whole number (1, 2 or 5 times a power of ten), leaving room above the highest bar.
    const int wanted = std::max(8, most + most / 10 + 1);
    // Tries steps of 1, 2, 5, 10, 20, 50 and so on until four steps reach the wanted top. For 37
    // answers, wanted is max(8, 37 + 3 + 1) = 41. The steps up to 10 reach at most 40, so step 20
    // gives 80, with ticks at 0, 20, 40, 60 and 80. For 0 answers, wanted is 8 and the top is 8.
    for (int power = 1;; power *= 10)
        for (int step : {power, 2 * power, 5 * power})
            if (4 * step >= wanted) return 4 * step;
}

// ---- the staves ------------------------------------------------------------------

ProgressStaff::ProgressStaff(bool bass, QWidget* parent) : QWidget(parent), bass_(bass) {
    canvas_ = new Canvas(this);
    canvas_->surface().set_keep_proportions(true);
    canvas_->setMouseTracking(true);
    // The staff filters the canvas's events so that its tool tip requests are answered from
    // tip_at, not by the canvas.
    canvas_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    // Every white key from the lowest to the highest of the Advanced range for this clef, left to
    // right. keys_, colours_ and tips_ keep the same length and are matched index for index.
    const KeyRange range = level_key_range(bass, level_advanced);
    for (int key = range.lowest; key <= range.highest; ++key)
        if (is_white_key(key)) keys_.push_back(key);
    // Until show_notes runs, each head has the colour accuracy_colour gives for no accuracy, and
    // each tip is empty, so tip_at returns "" over them.
    colours_.assign(keys_.size(), accuracy_colour(std::nullopt));
    tips_.resize(keys_.size());
    // draw runs again on each resize of the canvas, as well as after show_notes.
    connect(canvas_, &Canvas::resized, this, [this] { draw(); });
    setMinimumSize(240, 90);
}

int ProgressStaff::note_x(std::size_t index) const { return first_note_x + int(index) * progress_note_step; }

// A linear search of the keys shown. A key not on this staff, such as a black key, gives a default
// Rgb.
Rgb ProgressStaff::head_colour(int key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return colours_[i];
    return {};
}

// Reads each shown key's stats for this clef from the book, turns its accuracy into the head
// colour and its counts into the tip, then redraws once for all of them.
void ProgressStaff::show_notes(const NoteBook& book) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const NoteStats s = book.stats(bass_, keys_[i]);
        colours_[i] = accuracy_colour(s.accuracy());
        tips_[i] = note_tip(bass_, keys_[i], s);
    }
    draw();
}

void ProgressStaff::draw() {
    Surface& s = canvas_->surface();
    // One step past the last note plus 100 twips: with n keys the width is 1250 + 620·n + 100, so
    // the last head has room before the staff ends.
    const int width = note_x(keys_.size()) + 100;
    s.set_scale(0, staff_scale_top, width, staff_scale_bottom);
    s.set_back_colour({255, 255, 255});
    s.clear();
    const Rgb black{0, 0, 0};
    // The staff lines stop 15 twips short of the scale's width.
    draw_staff(staff_top, 0, 0, s, width - 15);
    draw_clef(staff_top, 0, 0, 80, s, bass_);
    for (std::size_t i = 0; i < keys_.size(); ++i)
        draw_whole_note_rgb(s, note_x(i), note_staff_y(bass_, keys_[i]), {255, 255, 255}, colours_[i], black);
}

// Each head is treated as an ellipse centred on its note, with half-axes of 390 and 195 twips
// turned into pixels through the surface. The scaled distance d is at most 1 inside the ellipse.
// Where heads overlap, the smallest d wins. Outside every head, the tip stays empty.
QString ProgressStaff::tip_at(QPoint pixel) const {
    const ImageSurface& s = canvas_->surface();
    double best = 1e9;
    QString tip;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const QPointF centre = s.to_pixels(note_x(i), note_staff_y(bass_, keys_[i]));
        const QPointF edge = s.to_pixels(note_x(i) + 390, note_staff_y(bass_, keys_[i]) + 195);
        // max(1.0, …) keeps the division defined when the canvas is so small that a half-axis
        // spans less than a pixel.
        const double dx = (pixel.x() - centre.x()) / std::max(1.0, edge.x() - centre.x());
        const double dy = (pixel.y() - centre.y()) / std::max(1.0, edge.y() - centre.y());
        const double d = dx * dx + dy * dy;
        if (d <= 1.0 && d < best) {
            best = d;
            tip = tips_[i];
        }
    }
    return tip;
}

// Answers the canvas's tool tip events here and returns true, so the canvas never shows a tip of
// its own. An empty tip hides any tip still showing. Other events go on to QWidget.
bool ProgressStaff::eventFilter(QObject* watched, QEvent* e) {
    if (watched == canvas_ && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = tip_at(help->pos());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, canvas_);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- the window ------------------------------------------------------------------

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Progress"));
    // Top to bottom: the picker, the chart, both staves, the colour key, then the weakest table,
    // best scores and buttons side by side. The stretch factors 5, 3 and 4 share out the height.
    auto* layout = new QVBoxLayout(this);

    auto* picker_row = new QHBoxLayout;
    picker_row->addWidget(new QLabel(QStringLiteral("&Activity:"), this));
    activity_ = new QComboBox(this);
    activity_->setMinimumContentsLength(24);
    // The label is the row's first item. Making the picker its buddy lets the label's mnemonic
    // move focus to the picker.
    static_cast<QLabel*>(picker_row->itemAt(0)->widget())->setBuddy(activity_);
    picker_row->addWidget(activity_);
    picker_row->addStretch(1);
    layout->addLayout(picker_row);

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_view_ = new QChartView(chart_, this);
    chart_view_->setRenderHint(QPainter::Antialiasing);
    chart_view_->setMinimumHeight(200);
    layout->addWidget(chart_view_, 5);

    auto* staves = new QHBoxLayout;
    treble_staff_ = new ProgressStaff(false, this);
    bass_staff_ = new ProgressStaff(true, this);
    staves->addWidget(treble_staff_);
    staves->addWidget(bass_staff_);
    layout->addLayout(staves, 3);
    auto* key = new QLabel(QStringLiteral("Each note shows your last 20 answers to it: red for mostly wrong, yellow "
                                          "for half right, green for right, grey when never asked. Point at a "
                                          "note for its answers and time."),
                           this);
    key->setWordWrap(true);
    key->setTextFormat(Qt::PlainText);
    layout->addWidget(key);

    auto* bottom = new QHBoxLayout;
    auto* weak_column = new QVBoxLayout;
    weak_column->addWidget(new QLabel(QStringLiteral("Your ten weakest notes"), this));
    weakest_ = new QTableWidget(0, 4, this);
    weakest_->setHorizontalHeaderLabels(
        {QStringLiteral("Note"), QStringLiteral("Right"), QStringLiteral("Of"), QStringLiteral("Median time")});
    weakest_->verticalHeader()->hide();
    weakest_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    weakest_->setSelectionMode(QAbstractItemView::NoSelection);
    weakest_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    weakest_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    weak_column->addWidget(weakest_);
    bottom->addLayout(weak_column, 3);

    auto* best_column = new QVBoxLayout;
    best_column->addWidget(new QLabel(QStringLiteral("Best scores"), this));
    best_ = new QLabel(this);
    best_->setTextFormat(Qt::PlainText);
    best_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    best_column->addWidget(best_, 1);
    bottom->addLayout(best_column, 2);

    auto* buttons = new QVBoxLayout;
    export_ = new QPushButton(QStringLiteral("&Export..."), this);
    reset_ = new QPushButton(QStringLiteral("Reset My Progress"), this);
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setDefault(true);
    buttons->addWidget(export_);
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    bottom->addLayout(buttons);
    layout->addLayout(bottom, 4);

    // A new activity redraws only the chart; the staves, table and scores do not depend on it.
    connect(activity_, &QComboBox::currentIndexChanged, this, [this] { show_chart(); });
    connect(export_, &QPushButton::clicked, this, &ProgressWindow::export_clicked);
    connect(reset_, &QPushButton::clicked, this, [this] { reset_progress(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // As large as fits comfortably on the screen.
    QSize size(980, 700);
    // 1280×900 only when the screen is at least that large; otherwise 980×700.
    if (session().screen_width >= 1280 && session().screen_height >= 900) size = QSize(1280, 900);
    resize(size);
    // refresh fills every part of the window, and that includes drawing the chart once.
    refresh();
}

void ProgressWindow::refresh() {
    ProgressStore& store = progress_store();
    // Flushing first makes answers still queued in the store count in what is read below.
    store.flush();

    // The choice is kept by its text, since the list is rebuilt and indexes may shift.
    const QString chosen = activity_->currentText();
    {
        // Blocks currentIndexChanged while the list is rebuilt, so show_chart does not run on each
        // clear and add. It runs once, after the block ends.
        const QSignalBlocker quiet(activity_);
        activity_->clear();
        activity_->addItem(all_activities);
        for (const QString& a : store.activities()) activity_->addItem(a);
        const int index = activity_->findText(chosen);
        // An activity no longer in the history, as after a reset, falls back to index 0, "All
        // activities".
        activity_->setCurrentIndex(index < 0 ? 0 : index);
    }
    show_chart();

    treble_staff_->show_notes(store.notes());
    bass_staff_->show_notes(store.notes());

    // weakest_notes gives at most weakest_count entries, and the table takes exactly that many
    // rows, so rows left from an earlier refresh go.
    const std::vector<WeakNote> weakest = weakest_notes(store.notes(), weakest_count);
    weakest_->setRowCount(int(weakest.size()));
    for (std::size_t i = 0; i < weakest.size(); ++i) {
        const WeakNote& w = weakest[i];
        const QString cells[4] = {note_label(w.bass, w.key), QString::number(w.stats.correct),
                                  QString::number(w.stats.answers), seconds_text(w.stats.median_ms)};
        // setItem hands each new item to the table, which replaces any item from an earlier
        // refresh in that cell.
        for (int c = 0; c < 4; ++c) weakest_->setItem(int(i), c, new QTableWidgetItem(cells[c]));
    }

    const AppSettings& s = app_settings();
    // The first entry of one hall of fame table. A score of zero or less is shown as "none yet".
    auto top = [&s](int table) {
        const HallOfFameEntry& e = s.hall_of_fame[std::size_t(table)][0];
        if (e.score <= 0) return QStringLiteral("none yet");
        return QString::number(e.score) + QStringLiteral(" (") + QString::fromStdString(e.name) + QStringLiteral(")");
    };
    // The drill bests are plain numbers; the five game tables give a score and a name through top.
    best_->setText(QStringLiteral("Sight Reading Drill, treble: %1\nSight Reading Drill, bass: %2\n"
                                  "Note Game, treble: %3\nNote Game, bass: %4\nPiano Game: %5\n"
                                  "Drive Game, treble: %6\nDrive Game, bass: %7")
                       .arg(s.drill_best_treble)
                       .arg(s.drill_best_bass)
                       .arg(top(fame_note_treble), top(fame_note_bass), top(fame_piano), top(fame_drive_treble),
                            top(fame_drive_bass)));
}

void ProgressWindow::show_chart() {
    // Index 0 gives an empty activity, which the store takes to mean all activities together.
    const QString activity = activity_->currentIndex() <= 0 ? QString() : activity_->currentText();
    const QDate today = clock().today();
    // One DayTotal per day, oldest first and ending with today, with zeros for days without
    // answers.
    const std::vector<DayTotal> days = progress_store().daily_totals(activity, today, chart_days);

    chart_->setTitle(QStringLiteral("The last 30 days, %1 to %2")
                         .arg(days.front().day.toString(QStringLiteral("d MMMM")),
                              days.back().day.toString(QStringLiteral("d MMMM"))));
    // The old series and axes go before new ones are built. removeAxis only hands the axis back to
    // the caller, so each one is deleted here.
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }

    auto* answers = new QBarSet(QStringLiteral("Answers"));
    answers->setColor(QColor(120, 160, 220));
    auto* accuracy = new QLineSeries;
    accuracy->setName(QStringLiteral("Right (%)"));
    auto* points = new QScatterSeries;
    points->setMarkerSize(9);
    QStringList labels;
    int most = 0;
    // Day i becomes bar i and, when answers were given that day, point i of the line at the share
    // right: 7 right of 10 gives 70. A day without answers gets no point, so the line joins the
    // days on either side of it.
    for (std::size_t i = 0; i < days.size(); ++i) {
        const DayTotal& d = days[i];
        *answers << d.answers;
        most = std::max(most, d.answers);
        labels << QString::number(d.day.day());
        if (d.answers > 0) {
            const double percent = 100.0 * d.correct / d.answers;
            accuracy->append(double(i), percent);
            points->append(double(i), percent);
        }
    }
    auto* bars = new QBarSeries;
    bars->append(answers);
    bars->setBarWidth(0.6);
    chart_->addSeries(bars);
    chart_->addSeries(accuracy);
    chart_->addSeries(points);
    // The line's colour is read after addSeries, once the chart has given it one, so the dots
    // match the line.
    points->setColor(accuracy->color());
    points->setBorderColor(accuracy->color());

    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // The day labels are one point smaller, but never below 6 points, so that thirty of them fit.
    QFont small = x->labelsFont();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
    x->setLabelsFont(small);
    chart_->addAxis(x, Qt::AlignBottom);
    auto* count = new QValueAxis;
    // The top comes from answers_axis_top, so its five ticks fall on whole numbers and line up
    // with the percent axis's 0, 25, 50, 75 and 100.
    count->setRange(0, answers_axis_top(most));
    count->setTickCount(5);
    count->setLabelFormat(QStringLiteral("%d"));
    count->setTitleText(QStringLiteral("Answers"));
    chart_->addAxis(count, Qt::AlignLeft);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setTickCount(5);
    percent->setLabelFormat(QStringLiteral("%d%%"));
    percent->setTitleText(QStringLiteral("Right"));
    chart_->addAxis(percent, Qt::AlignRight);
    // The bars follow the answers axis, and the line and dots follow the percent axis; all three
    // share the day axis.
    bars->attachAxis(x);
    bars->attachAxis(count);
    for (QXYSeries* line : {static_cast<QXYSeries*>(accuracy), static_cast<QXYSeries*>(points)}) {
        line->attachAxis(x);
        line->attachAxis(percent);
    }
    // The dots are the line's own points: one legend entry is enough.
    for (QLegendMarker* marker : chart_->legend()->markers(points)) marker->setVisible(false);
}

void ProgressWindow::export_clicked() {
    const QString suggested = QDir(documents_folder()).filePath(QStringLiteral("clavenote-progress.csv"));
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export Progress"), suggested,
                                                QStringLiteral("CSV files (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    // The extension is added only when missing, in any case: "marks" becomes "marks.csv", and
    // "Marks.CSV" is kept.
    if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) file += QStringLiteral(".csv");
    export_to(file);
}

// The store writes the file. On failure, the message names the file and the store's reason, and
// false is returned.
bool ProgressWindow::export_to(const QString& file) {
    QString error;
    if (!progress_store().export_csv(file, &error)) {
        message_box(QStringLiteral("The progress history could not be exported to ") + file + QStringLiteral(".\n\n") +
                        error,
                    Buttons::ok, Icon::exclamation, QStringLiteral("Export..."));
        return false;
    }
    return true;
}

// Nothing is erased unless the user answers yes. After a successful reset, refresh shows the
// emptied history in every part of the window.
bool ProgressWindow::reset_progress() {
    if (message_box(QStringLiteral("This will erase every answer in your progress history. The hall of fame and the "
                                   "best scores are kept.\n\nReset your progress?"),
                    Buttons::yes_no, Icon::question, QStringLiteral("Reset My Progress")) != answer_yes)
        return false;
    QString error;
    if (!progress_store().reset(&error)) {
        message_box(QStringLiteral("Your progress history could not be reset.\n\n") + error, Buttons::ok,
                    Icon::exclamation, QStringLiteral("Reset My Progress"));
        return false;
    }
    refresh();
    return true;
}

}  // namespace cn
