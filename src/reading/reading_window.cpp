// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/reading_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/piece_files.h"
#include "core/reading_sheet.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/progress_store.h"
#include "platform/window_helpers.h"
#include "printing/printing.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace music;

namespace {

const QString window_title = QStringLiteral("Read Music");
const QString sheet_title = QStringLiteral("Print Reading Pieces");

// One description per level, picked in make_piece by the piece's level minus one, so only levels 1
// to 8 have text here.
const char* const level_descriptions[8] = {
    "right hand alone, C position, whole to quarter notes, C major",
    "left hand alone, C position, rests, 4/4 and 3/4",
    "hands together, one moving at a time, dotted halves, C and G major",
    "hands together, F position, eighths, dotted quarters, C, G and F major",
    "an octave each hand, eighth rests, minor keys, the leading note raised",
    "both hands moving, ledger lines, ties, 6/8, slurs and dynamics",
    "left-hand intervals and triads, sixteenths, up to three sharps or flats",
    "chords in both hands, triplets, the full grand staff, up to four sharps or flats",
};

// A function-local static, so the chooser exists from the first call on. While it holds no
// function, ask_musicxml_file falls back to the file dialog.
MusicXmlFileChooser& xml_chooser() {
    static MusicXmlFileChooser chooser;
    return chooser;
}

// Returns the path to write, or an empty string when the dialog is cancelled, which save_musicxml
// takes as "do nothing". A chooser set through set_musicxml_file_chooser answers in place of the
// dialog.
QString ask_musicxml_file(const QString& suggested) {
    if (xml_chooser()) return xml_chooser()(suggested);
    QFileDialog dialog;
    platform::prepare_save_file_dialog(dialog, QStringLiteral("Save as MusicXML"),
                                       QStringLiteral("MusicXML files (*.musicxml)"), QStringLiteral("musicxml"),
                                       suggested);
    if (dialog.exec() != QDialog::Accepted) return {};
    // QStringList::value gives an empty string rather than failing when nothing was selected.
    return dialog.selectedFiles().value(0);
}

// Draws seeds between 0 and seed_range - 1 until one differs from other_than, so "New Piece"
// always moves to another seed. For example, with other_than 7 a draw of 7 is thrown away and
// drawn again.
std::uint32_t new_seed(std::uint32_t other_than) {
    for (;;) {
        const auto s = std::uint32_t(session().random.between(0, int(reading::seed_range) - 1));
        if (s != other_than) return s;
    }
}

void fill_levels(QComboBox* box) {
    // Each item carries its level as data, so currentData gives the level while the index is the
    // level minus lowest_level, as the constructors rely on.
    for (int level = lowest_level; level <= highest_level; ++level) box->addItem(QString::number(level), level);
}

void fill_lengths(QComboBox* box) {
    // The bar count is the item data; callers select a stored length with findData on that count.
    for (const int bars : piece_lengths) box->addItem(QStringLiteral("%1 bars").arg(bars), bars);
}

// The same range as new_seed and the wrap in print_reading_sheet, so any seed a piece was made
// with can be typed back to make it again.
QSpinBox* seed_spin(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, int(reading::seed_range) - 1);
    box->setAccessibleName(QStringLiteral("Seed"));
    return box;
}

// Becomes the title inside the MusicXML file.
QString piece_title(const Piece& p) {
    return QStringLiteral("Reading piece, level %1, seed %2").arg(p.level).arg(p.seed);
}

}  // namespace

// Setting an empty function brings back the file dialog.
void set_musicxml_file_chooser(MusicXmlFileChooser chooser) { xml_chooser() = std::move(chooser); }

// ---- the view -------------------------------------------------------------------

PieceView::PieceView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle white before anything else, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("The piece"));
}

// The cursor is hidden because its system and x belong to the old layout; the new piece is laid
// out and drawn at once.
void PieceView::set_piece(const Piece& piece) {
    piece_ = piece;
    has_piece_ = true;
    cursor_system_ = -1;
    lay_out();
}

void PieceView::resizeEvent(QResizeEvent*) { lay_out(); }

// Recomputes the layout, the onset table and the cached image whenever the piece or the width
// changes, so paintEvent only copies the image and adds the cursor. Nothing happens before a piece
// is set or while the widget has no width.
void PieceView::lay_out() {
    if (!has_piece_ || width() <= 0) return;
    const double w = width() - 2 * margin_;
    // The staff grows with the window: a line spacing of 8 pixels at 1000 wide, 13 at most.
    const double space = std::clamp(std::round(width() / 125.0), 8.0, 13.0);
    layout_ = lay_out_piece(piece_, w, space);
    onsets_.clear();
    // One onset per placed event, sorted by tick and then by x. unique keeps the first of each
    // tick, the leftmost, so set_cursor_tick can search by tick alone. Example: events at tick 480
    // with x 120 and x 95 leave one onset at x 95.
    for (const PlacedEvent& e : layout_.events) onsets_.push_back({e.tick, e.system, e.x});
    std::sort(onsets_.begin(), onsets_.end(), [](const Onset& a, const Onset& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.x < b.x;
    });
    onsets_.erase(std::unique(onsets_.begin(), onsets_.end(),
                              [](const Onset& a, const Onset& b) { return a.tick == b.tick; }),
                  onsets_.end());
    // The minimum height makes the resizable scroll area scroll the piece instead of squeezing it.
    const int h = int(std::ceil(layout_.height + 2 * margin_));
    if (minimumHeight() != h) setMinimumHeight(h);

    const qreal dpr = devicePixelRatioF();
    // The image is at least as tall as the view, so a short piece still leaves a white page. The
    // device pixel ratio keeps the drawing sharp on high-density screens.
    platform::ImageSurface s(QSize(width(), std::max(h, height())), dpr);
    s.set_scale(0, 0, width(), std::max(h, height()));
    s.set_back_colour({255, 255, 255});
    s.clear();
    s.set_fore_colour({0, 0, 0});
    s.set_fill_colour({0, 0, 0});
    s.set_font({"Times New Roman", 9, false, true});
    draw_piece_layout(s, layout_, margin_, margin_);
    image_ = s.image();
    update();
}

// Takes the last onset at or before the tick and slides x towards the next onset if that is on the
// same system. Otherwise x slides to the system's right edge, reached when the next system's first
// bar begins. Ticks before 0 or past the last bar, such as the -1 that stop_listening sends, hide
// the cursor. A repaint is asked only if the system or x changed.
void PieceView::set_cursor_tick(double tick) {
    const int old_system = cursor_system_;
    const double old_x = cursor_x_;
    cursor_system_ = -1;
    const int end_tick = int(piece_.bars.size()) * piece_.time.bar_ticks();
    // Example: onsets at tick 0, x 40 and tick 480, x 100 on one system; tick 240 gives f = 0.5
    // and x = 70.
    if (tick >= 0 && tick < end_tick && !onsets_.empty()) {
        auto next = std::upper_bound(onsets_.begin(), onsets_.end(), tick,
                                     [](double t, const Onset& o) { return t < o.tick; });
        // If no onset lies at or before the tick, the cursor stays hidden.
        if (next != onsets_.begin()) {
            const Onset& at = *(next - 1);
            const PlacedSystem& sys = layout_.systems[std::size_t(at.system)];
            // Towards the next note of the system, or the system's end.
            const bool same = next != onsets_.end() && next->system == at.system;
            const double to_x = same ? next->x : sys.right;
            int to_tick = same ? next->tick : (next == onsets_.end() ? end_tick : next->tick);
            // Bars count from 0 here. Example: a system whose last bar is 3 in a longer piece runs
            // to its right edge by tick 4 × bar_ticks, where bar 4 begins.
            if (!same && sys.last_bar + 1 < int(piece_.bars.size()))
                to_tick = (sys.last_bar + 1) * piece_.time.bar_ticks();
            // The test avoids dividing by zero; clamp keeps x between the two onsets.
            const double f = to_tick > at.tick ? std::clamp((tick - at.tick) / double(to_tick - at.tick), 0.0, 1.0) : 0;
            cursor_system_ = at.system;
            cursor_x_ = at.x + f * (to_x - at.x);
        }
    }
    if (cursor_system_ != old_system || cursor_x_ != old_x) update();
}

void PieceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image_.isNull()) p.drawImage(QPointF(0, 0), image_);
    if (cursor_system_ >= 0) {
        const PlacedSystem& sys = layout_.systems[std::size_t(cursor_system_)];
        const double x = margin_ + cursor_x_;
        // The band is 1.8 spaces wide, centred on x. It runs from 1.5 spaces above the upper
        // staff's top line to 1.5 spaces below the lower staff's bottom line, which is
        // staff_top[1] plus four spaces.
        const QRectF band(x - layout_.space * 0.9, margin_ + sys.staff_top[0] - layout_.space * 1.5,
                          layout_.space * 1.8, sys.staff_top[1] + 4 * layout_.space - sys.staff_top[0] + 3 * layout_.space);
        p.fillRect(band, QColor(30, 110, 230, 60));
        p.setPen(QPen(QColor(30, 110, 230, 200), 2));
        p.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
    }
}

// ---- the window -----------------------------------------------------------------

ReadingWindow::ReadingWindow() {
    setWindowTitle(window_title);
    setAccessibleName(window_title);
    setAutoFillBackground(true);
    // The options are loaded before the widgets exist so the boxes can be filled from them below.
    options_ = reading::load_reading_options();

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setBuddy(buddy);
        return l;
    };

    level_ = new QComboBox(this);
    level_->setAccessibleName(QStringLiteral("Level"));
    fill_levels(level_);
    length_ = new QComboBox(this);
    length_->setAccessibleName(QStringLiteral("Length"));
    fill_lengths(length_);
    hands_ = new QComboBox(this);
    hands_->setAccessibleName(QStringLiteral("Hands"));
    for (const char* h : {"The level's own", "Right hand", "Left hand", "Both hands"})
        hands_->addItem(QString::fromLatin1(h));
    key_ = new QComboBox(this);
    key_->setAccessibleName(QStringLiteral("Key"));
    key_->setMinimumContentsLength(10);
    tempo_ = new QSpinBox(this);
    tempo_->setAccessibleName(QStringLiteral("Tempo"));
    tempo_->setRange(slowest_piece_tempo, fastest_piece_tempo);
    tempo_->setSuffix(QStringLiteral(" a minute"));
    seed_ = seed_spin(this);
    weak_ = new QCheckBox(QStringLiteral("Practise my &weak notes"), this);

    grid->addWidget(label(QStringLiteral("Le&vel:"), level_), 0, 0);
    grid->addWidget(level_, 0, 1);
    grid->addWidget(label(QStringLiteral("Length:"), length_), 0, 2);
    grid->addWidget(length_, 0, 3);
    grid->addWidget(label(QStringLiteral("Hands:"), hands_), 0, 4);
    grid->addWidget(hands_, 0, 5);
    grid->addWidget(label(QStringLiteral("&Key:"), key_), 0, 6);
    grid->addWidget(key_, 0, 7);
    grid->addWidget(label(QStringLiteral("Tempo:"), tempo_), 1, 0);
    grid->addWidget(tempo_, 1, 1);
    grid->addWidget(label(QStringLiteral("Seed:"), seed_), 1, 2);
    grid->addWidget(seed_, 1, 3);
    grid->addWidget(weak_, 1, 4, 1, 4);
    grid->setColumnStretch(8, 1);  // on a wide window the choices stay together at the left

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    new_piece_ = new QPushButton(QStringLiteral("&New Piece"), this);
    listen_ = new QPushButton(QStringLiteral("&Listen"), this);
    print_ = new QPushButton(QStringLiteral("Pr&int..."), this);
    save_ = new QPushButton(QStringLiteral("&Save as MusicXML..."), this);
    for (QPushButton* b : {new_piece_, listen_, print_, save_}) buttons->addWidget(b);
    description_ = new QLabel(this);
    description_->setTextFormat(Qt::PlainText);
    buttons->addWidget(description_, 1);

    view_ = new PieceView;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setBackgroundRole(QPalette::Base);
    outer->addWidget(scroll_, 1);

    // While filling_ is set, choices_changed returns at once, so putting in the stored values
    // neither saves nor regenerates anything.
    filling_ = true;
    // The index is the level minus lowest_level, the order fill_levels adds them in.
    level_->setCurrentIndex(options_.level - lowest_level);
    length_->setCurrentIndex(length_->findData(options_.bars));
    // The hands box index and reading::HandsChoice are converted straight into each other, here
    // and in choices_changed, so the four items must stay in the enum's order.
    hands_->setCurrentIndex(int(options_.hands));
    fill_key_box();
    tempo_->setValue(options_.tempo);
    seed_->setValue(int(options_.seed));
    weak_->setChecked(platform::practise_weak_notes());
    filling_ = false;

    // Every edit of a choice goes through choices_changed, which saves the options and makes a new
    // piece.
    for (QComboBox* box : {level_, length_, hands_, key_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { choices_changed(); });
    connect(tempo_, &QSpinBox::valueChanged, this, [this] { choices_changed(); });
    connect(seed_, &QSpinBox::valueChanged, this, [this] { choices_changed(); });
    // The weak-notes switch is kept through platform rather than in options_. The piece is remade
    // because make_piece reads the weak keys anew.
    connect(weak_, &QCheckBox::toggled, this, [this](bool on) {
        platform::set_practise_weak_notes(on);
        choices_changed();
    });
    connect(new_piece_, &QPushButton::clicked, this, [this] { new_piece(); });
    // One button both starts and stops the sound, and its label follows listening_.
    connect(listen_, &QPushButton::clicked, this, [this] { listening_ ? stop_listening() : listen(); });
    connect(print_, &QPushButton::clicked, this, [this] {
        // The sound stops before the modal dialog opens, and the previewed piece's seed is offered
        // as the sheet's first seed.
        stop_listening();
        print_reading_sheet_command(piece_.seed);
    });
    connect(save_, &QPushButton::clicked, this, [this] { save_musicxml(); });
    // About 33 cursor moves a second while listening.
    cursor_timer_.setInterval(30);
    connect(&cursor_timer_, &QTimer::timeout, this, [this] { follow_sound(); });

    // The first piece is built from the loaded options, without saving them.
    make_piece();
}

ReadingWindow::~ReadingWindow() {
    // stop_music is called only when this window started the sound.
    if (listening_) stop_music();
}

// Never refuses to close; it only stops any playback first.
bool ReadingWindow::query_unload() {
    stop_listening();
    return true;
}

// Rebuilds the key list for options_.level. Item 0, with empty data, means "any of the level's
// keys". The stored key is found again by name, otherwise item 0 is chosen. filling_ is saved and
// restored so the box's own change signals do not re-enter choices_changed, and a caller that had
// already set filling_ keeps it.
void ReadingWindow::fill_key_box() {
    const bool was = filling_;
    filling_ = true;
    key_->clear();
    key_->addItem(QStringLiteral("Any of the level's"), QString());
    for (const Key& k : level_rules(options_.level).keys) {
        const QString name = QString::fromStdString(k.name());
        key_->addItem(name, name);
    }
    const int at = key_->findData(QString::fromStdString(options_.key));
    key_->setCurrentIndex(at < 0 ? 0 : at);
    filling_ = was;
}

void ReadingWindow::choices_changed() {
    if (filling_) return;
    // The level is read first because fill_key_box may change the key box before the key is read
    // below. A key the new level does not offer ends up as an empty key.
    const int level = level_->currentData().toInt();
    if (level != options_.level) {
        options_.level = level;
        fill_key_box();  // the level's own keys; a key it does not have becomes "any"
    }
    options_.bars = length_->currentData().toInt();
    options_.hands = reading::HandsChoice(hands_->currentIndex());
    options_.key = key_->currentData().toString().toStdString();
    options_.tempo = tempo_->value();
    options_.seed = std::uint32_t(seed_->value());
    // The options are saved at every change, not only on close.
    store();
    make_piece();
}

// A failed save is reported only once per run. The flag is static, so it is shared by every
// reading window.
void ReadingWindow::store() {
    QString why;
    if (!reading::save_reading_options(options_, &why)) {
        // Told once: the choices still hold for this run.
        static bool told = false;
        if (!told) {
            told = true;
            platform::message_box(QStringLiteral("The choices could not be kept for the next time: %1.").arg(why),
                                  platform::Buttons::ok, platform::Icon::exclamation, window_title);
        }
    }
}

// filling_ is set around setValue so the seed box's signal does not run choices_changed and build
// the piece a second time. The piece is then saved and built once.
void ReadingWindow::new_piece() {
    options_.seed = new_seed(options_.seed);
    filling_ = true;
    seed_->setValue(int(options_.seed));
    filling_ = false;
    store();
    make_piece();
}

void ReadingWindow::make_piece() {
    // The playing MIDI file and the cursor belong to the old piece, so playback stops first.
    stop_listening();
    // The same options, seed and weak keys give the same piece again.
    piece_ = generate_piece(reading::piece_request(options_, options_.seed, reading::weak_keys_for_reading()));
    view_->set_piece(piece_);
    description_->setText(QStringLiteral("Level %1: %2.   %3, %4/%5.")
                              .arg(piece_.level)
                              .arg(QString::fromLatin1(level_descriptions[piece_.level - 1]))
                              .arg(QString::fromStdString(piece_.key.name()))
                              .arg(piece_.time.beats)
                              .arg(piece_.time.beat_type));
}

// Frees the MIDI device, writes the piece at the chosen tempo to the temporary folder and plays
// it. It then notes the start time for follow_sound and starts the cursor timer. If the write
// fails, the reason is shown and listening_ stays false.
void ReadingWindow::listen() {
    release_midi_device();
    platform::make_midi_folder();
    const QString path = platform::midi_temp_folder() + QStringLiteral("reading.mid");
    QString why;
    if (!platform::write_file_atomically(path, QByteArray::fromStdString(piece_midi_file(piece_, options_.tempo)),
                                         &why)) {
        platform::message_box(QStringLiteral("The piece could not be written for listening: %1.").arg(why),
                              platform::Buttons::ok, platform::Icon::exclamation, window_title);
        return;
    }
    play_midi(midi_file_name());
    listening_ = true;
    listen_started_ = platform::clock().seconds_since_midnight();
    listen_->setText(QStringLiteral("&Stop"));
    view_->set_cursor_tick(0);
    cursor_timer_.start();
}

// Does nothing when not listening, so make_piece, the print button and closing the window can call
// it freely.
void ReadingWindow::stop_listening() {
    if (!listening_) return;
    listening_ = false;
    cursor_timer_.stop();
    stop_music();
    view_->set_cursor_tick(-1);
    listen_->setText(QStringLiteral("&Listen"));
}

// Turns the time since "Listen" into ticks: seconds × tempo / 60 gives beats, read as quarter
// notes, times ticks_per_quarter. Example: 3 seconds at 80 a minute is 4 quarters. The listening
// ends by itself once the tick passes the last bar.
void ReadingWindow::follow_sound() {
    if (!listening_) return;
    double elapsed = platform::clock().seconds_since_midnight() - listen_started_;
    // Example: a start at 86399.5 and a clock of 1.0 give -86398.5, plus 86400 makes 1.5 seconds.
    if (elapsed < 0) elapsed += 24 * 3600;  // past midnight
    const double tick = elapsed * options_.tempo / 60.0 * ticks_per_quarter;
    const double end = double(piece_.bars.size()) * piece_.time.bar_ticks();
    if (tick >= end) {
        stop_listening();
        return;
    }
    view_->set_cursor_tick(tick);
    // The cursor's system stays in sight.
    if (view_->cursor_shown()) {
        const PlacedSystem& sys = view_->layout().systems[std::size_t(view_->cursor_system())];
        // The point is the cursor at the system's vertical middle, with a vertical margin of half
        // the system's height plus the page margin, so the whole system is brought into view when
        // it fits.
        scroll_->ensureVisible(int(view_->cursor_x() + view_->margin()),
                               int(view_->margin() + (sys.top + sys.bottom) / 2), 0,
                               int((sys.bottom - sys.top) / 2 + view_->margin()));
    }
}

// Offers a name made from the level and seed in the documents folder. A cancelled choice returns
// quietly, and a failed write is reported with its reason.
void ReadingWindow::save_musicxml() {
    const QString name = QStringLiteral("Reading level %1 seed %2.musicxml").arg(piece_.level).arg(piece_.seed);
    const QString file = ask_musicxml_file(QDir(platform::documents_folder()).filePath(name));
    if (file.isEmpty()) return;
    QString why;
    const std::string xml = piece_musicxml(piece_, piece_title(piece_).toStdString());
    if (!platform::write_file_atomically(file, QByteArray::fromStdString(xml), &why))
        platform::message_box(QStringLiteral("The file \"%1\" could not be written: %2.").arg(file, why),
                              platform::Buttons::ok, platform::Icon::exclamation, window_title);
}

// The menu item stays disabled while the window is open and is enabled again when it closes, so
// the item opens one preview at a time. The busy pointer covers building the window and its first
// piece.
void open_reading_window(QAction* item) {
    platform::show_busy_pointer();
    if (item) item->setEnabled(false);
    auto* w = new ReadingWindow;
    w->enable_on_close(item);
    w->open_in_main_window();
    platform::show_normal_pointer();
}

// ---- the printed sheet ----------------------------------------------------------

ReadingSheetDialog::ReadingSheetDialog(const reading::ReadingOptions& o, std::uint32_t first_seed, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(sheet_title);
    platform::trim_system_menu(*this);
    // The dialog takes only level, length, number of pieces and first seed; chosen takes every
    // other option from the options it is given.
    auto* form = new QFormLayout(this);
    level_ = new QComboBox(this);
    fill_levels(level_);
    level_->setCurrentIndex(o.level - lowest_level);
    length_ = new QComboBox(this);
    fill_lengths(length_);
    length_->setCurrentIndex(length_->findData(o.bars));
    pieces_ = new QSpinBox(this);
    pieces_->setRange(reading::fewest_sheet_pieces, reading::most_sheet_pieces);
    pieces_->setValue(o.sheet_pieces);
    seed_ = seed_spin(this);
    seed_->setValue(int(first_seed));
    form->addRow(QStringLiteral("Le&vel:"), level_);
    form->addRow(QStringLiteral("&Length:"), length_);
    form->addRow(QStringLiteral("&Pieces:"), pieces_);
    form->addRow(QStringLiteral("&First seed:"), seed_);
    auto* note = new QLabel(QStringLiteral("Each piece has the next seed; print the same first seed to print the "
                                           "same sheet again."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    form->addRow(note);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Print"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("print"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(box);
}

// Copies base and overwrites the level, length and piece count. The stored key is cleared when the
// level changes, because a key of one level may not belong to another.
reading::ReadingOptions ReadingSheetDialog::chosen(const reading::ReadingOptions& base) const {
    reading::ReadingOptions o = base;
    if (o.level != level_->currentData().toInt()) o.key.clear();
    o.level = level_->currentData().toInt();
    o.bars = length_->currentData().toInt();
    o.sheet_pieces = pieces_->value();
    return o;
}

std::uint32_t ReadingSheetDialog::first_seed() const { return std::uint32_t(seed_->value()); }

void print_reading_sheet_command(std::optional<std::uint32_t> first_seed) {
    const reading::ReadingOptions o = reading::load_reading_options();
    // Uses the proposed first seed, or else a fresh one that differs from the stored seed.
    ReadingSheetDialog dialog(o, first_seed ? *first_seed : new_seed(o.seed), main_window());
    if (platform::run_modal(dialog) != QDialog::Accepted) return;
    reading::ReadingOptions chosen = dialog.chosen(o);
    // The sheet's own choices are kept; the preview's piece stays as it is.
    reading::ReadingOptions stored = reading::load_reading_options();
    stored.sheet_pieces = chosen.sheet_pieces;
    // The save result is not checked here; the sheet still prints with the dialog's choices.
    reading::save_reading_options(stored);
    print_reading_sheet(chosen, dialog.first_seed());
}

// Builds sheet_pieces pieces with consecutive seeds that wrap at seed_range. Example: a first seed
// of seed_range - 1 with three pieces gives seeds seed_range - 1, 0 and 1. The weak keys are read
// once and shared by every piece.
bool print_reading_sheet(const reading::ReadingOptions& o, std::uint32_t first_seed) {
    ReadingSheet sheet;
    sheet.title = "Sight-Reading Pieces";
    sheet.print_text = app_settings().print_text;
    const std::vector<int> weak = reading::weak_keys_for_reading();
    for (int i = 0; i < o.sheet_pieces; ++i)
        sheet.pieces.push_back(
            generate_piece(reading::piece_request(o, std::uint32_t((first_seed + i) % reading::seed_range), weak)));
    const QPrinter& printer = platform::current_printer();
    // The printable area in inches, times 1440, gives the page size in the units the sheet is laid
    // out in.
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Inch);
    sheet.page_width = paper.width() * 1440;
    sheet.page_height = paper.height() * 1440;
    // Returns what print_sheet returns. The page-break callback starts a new page only when the
    // surface is a printer page, so other surfaces can run the same drawing code.
    return print_sheet(QStringLiteral("Reading Pieces Level %1").arg(o.level), [&](Surface& s) {
        draw_reading_sheet(s, sheet, [&s] {
            if (auto* page = dynamic_cast<platform::PageSurface*>(&s)) page->new_page();
        });
    });
}

}  // namespace cn
