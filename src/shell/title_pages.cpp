// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_pages.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/title_art.h"
#include "platform/files.h"
#include "platform/labels.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/user_options.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"

namespace cn {

using namespace platform;

namespace {

// The title window's size in twips.
constexpr int title_width = 8430, title_height = 6370;

// The one font used by both copies of the heading.
QFont heading_font() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(16.5);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

// A few bars of a lesson staff in a look: five lines, two notes, and in the
// Paper look a tick beside the second.
QPixmap look_preview(QSize size, bool paper_look) {
    // The Paper look takes its colours from the paper palette. The other look takes the treble
    // sight-reading colours as reset_colours returns them, read through the normal palette.
    const ActivityColours c = paper_look ? paper_colours : reset_colours(colours_treble_sight_reading);
    auto colour = [paper_look](int index) {
        return to_qcolor(paper_look ? paper::palette_colour(index) : palette_colour(index));
    };
    QPixmap pix(size);
    pix.fill(colour(c.background));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Five lines one gap apart, centred on the middle. For a height of 56: gap 7, top 14, lines at
    // 14, 21, 28, 35 and 42.
    const double gap = size.height() / 8.0, top = size.height() / 2.0 - 2 * gap;
    p.setPen(QPen(colour(c.staff), 1));
    for (int k = 0; k < 5; ++k) p.drawLine(QPointF(4, top + k * gap), QPointF(size.width() - 4, top + k * gap));
    // The pen width follows the gap but never goes below 1 pixel.
    p.setPen(QPen(colour(c.note), std::max(1.0, gap / 5)));
    p.setBrush(Qt::NoBrush);
    // The first head sits on the fourth line at 30% of the width. The second sits in the space
    // between the second and third lines at 55%. Each head is one gap high.
    const QPointF heads[2] = {{size.width() * 0.3, top + 3 * gap}, {size.width() * 0.55, top + 1.5 * gap}};
    for (const QPointF& h : heads) p.drawEllipse(h, gap * 0.75, gap * 0.5);
    if (paper_look) {
        p.setPen(QPen(to_qcolor(paper::right), std::max(1.5, gap / 4)));
        // The tick starts two gaps right of the second head: a short stroke down, then a longer
        // one up.
        const QPointF m = heads[1] + QPointF(gap * 2, 0);
        p.drawPolyline(QPolygonF{m + QPointF(-gap * 0.5, 0), m + QPointF(-gap * 0.15, gap * 0.5),
                                 m + QPointF(gap * 0.5, -gap * 0.6)});
    }
    return pix;
}

}  // namespace

TitlePage::TitlePage(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool info = kind == Kind::information;
    setWindowTitle(info ? QStringLiteral("A Clavenote Information") : QStringLiteral("CN Quaverly"));
    // The start-and-end window gets no control box; closeEvent also turns down its close requests.
    if (!info) {
        // No control box: the window is closed with its OK button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        trim_system_menu(*this);
    }
    setFixedSize(px(title_width), px(title_height));
    setWindowIcon(load_picture(QStringLiteral("app_icon"), QSize(64, 64)));

    canvas_ = new Canvas(this);
    canvas_->setGeometry(rect());
    // The canvas is filtered so that pointer moves over it hide the web tip, and so that its paint
    // can end the start-up benchmark.
    canvas_->installEventFilter(this);
    canvas_->setMouseTracking(true);

    const QPixmap corner = load_picture(QStringLiteral("title_corner"), QSize(px(1000), px(1000)));
    image1_ = new QLabel(canvas_);
    image1_->setPixmap(corner);
    image1_->setGeometry(px(240), px(200), px(1000), px(1000));
    image2_ = new QLabel(canvas_);
    // The right corner shares the left corner's pixmap and mirrors its position: 240 twips in from
    // the right edge.
    image2_->setPixmap(image1_->pixmap());
    image2_->setGeometry(px(title_width - 240 - 1000), px(200), px(1000), px(1000));

    const QString heading = info ? QStringLiteral("A  CLAVENOTE ") : QStringLiteral("CN QUAVERLY 1.0");
    const QRect heading_box(px(1400), px(300), px(title_width - 2800), px(600));
    title2_ = text_label(canvas_, heading, QStringLiteral("#008000"));
    title_ = text_label(canvas_, heading, QStringLiteral("#000000"));
    for (QLabel* l : {title2_, title_}) {
        l->setFont(heading_font());
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(heading_box);
    }
    // The green copy shows behind the black one.
    title2_->move(title2_->x() + px(90), title2_->y());
    title_->move(title_->x(), title_->y() + px(23));
    title2_->lower();

    label5_ = text_label(canvas_, QStringLiteral("Sight reading for the bass and treble staves"),
                          QStringLiteral("#000080"));
    QFont f5(QStringLiteral("Arial"));
    f5.setPointSizeF(11);
    f5.setBold(true);
    label5_->setFont(f5);
    label5_->setAlignment(Qt::AlignCenter);
    label5_->setGeometry(px(1400), px(930), px(title_width - 2800), px(360));

    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(9);
    label1_ = text_label(canvas_, QStringLiteral("Version 1.0"), QStringLiteral("#404040"));
    label2_ = text_label(canvas_, QStringLiteral("A music tutor for piano students"),
                          QStringLiteral("#404040"));
    for (QLabel* l : {label1_, label2_}) l->setFont(small);
    label1_->setGeometry(px(1200), px(5260), px(3600), px(260));
    label2_->setGeometry(px(1200), px(5520), px(3600), px(260));

    web_button_ = new QToolButton(canvas_);
    web_button_->setIcon(load_picture(QStringLiteral("web_button"), QSize(px(615), px(855))));
    // The icon is 6 pixels smaller than the button, leaving 3 pixels on each side.
    web_button_->setIconSize(QSize(px(615) - 6, px(855) - 6));
    web_button_->setAccessibleName(QStringLiteral("Visit Web Site"));
    web_button_->setGeometry(px(240), px(5060), px(615), px(855));
    web_button_->setMouseTracking(true);
    web_button_->installEventFilter(this);
    connect(web_button_, &QToolButton::clicked, this, [] { open_local_web_page(); });

    tool_tip_ = new BoxLabel(canvas_, Qt::black, QColor(0xff, 0xff, 0xe1), Qt::black);
    tool_tip_->setTextFormat(Qt::PlainText);
    tool_tip_->setText(QStringLiteral(" Visit Web Site "));
    tool_tip_->adjustSize();
    // The tip sits just above the web button, with a 2-pixel gap.
    tool_tip_->move(px(240), px(5060) - tool_tip_->height() - 2);
    tool_tip_->hide();
    timer1_.setInterval(500);
    // A single-shot 500 ms delay before the tip appears; eventFilter starts and stops it.
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        tool_tip_->show();
        tool_tip_->raise();
    });

    ok_ = new QPushButton(QStringLiteral("O&K"), canvas_);
    ok_->setGeometry(px(title_width - 240 - 1215), px(5420), px(1215), px(495));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TitlePage::on_ok);

    // The main picture stays hidden while this window is up. The finished signal asks for it to be
    // checked again, whether the window was accepted or rejected.
    hide_main_picture();
    connect(this, &QDialog::finished, this, [] { request_main_picture_check(); });
    // The information window is centred using its own width and sits 150 twips down. The title
    // window is centred using its frame width and sits at a tenth of the screen height.
    if (info) {
        const QSize s = screen_size();
        move((s.width() - width()) / 2, px(150));
    } else {
        const QSize s = screen_size();
        move((s.width() - frameGeometry().width()) / 2, static_cast<int>(0.1 * s.height()));
    }
}

bool TitlePage::event(QEvent* e) {
    // The body text is redrawn on every show and every activation.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        draw_text_body();
        show_normal_pointer();
    }
    return QDialog::event(e);
}

bool TitlePage::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint && watched == canvas_ && kind_ == Kind::start_and_end &&
        qEnvironmentVariableIsSet("CLAVENOTE_EXIT_AFTER_TITLE")) {
        // The start-up benchmark ends the program as soon as the title window is on screen.
        QTimer::singleShot(0, [] { std::_Exit(0); });
    }
    // Deactivation from any watched object hides the tip, since the pointer may leave the window
    // without a Leave on the button.
    if ((e->type() == QEvent::Leave && watched == web_button_) || e->type() == QEvent::WindowDeactivate) {
        // The pointer left the button (perhaps out of the window at once).
        tool_tip_->hide();
        timer1_.stop();
    }
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (watched == web_button_) {
            // The delay is not restarted while the tip is already showing or still pending, so
            // moving over the button does not push the tip back.
            if (!tool_tip_->isVisible() && !timer1_.isActive()) timer1_.start();
        } else if (watched == canvas_) {
            tool_tip_->hide();
            timer1_.stop();
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TitlePage::closeEvent(QCloseEvent* e) {
    // A close request on the start-and-end window is ignored; it leaves through on_ok's accept().
    if (kind_ == Kind::start_and_end) {
        // Only OK closes the title window.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TitlePage::draw_text_body() {
    // The whole body is wiped and redrawn each time. Lines start at 900, 1560 on the surface's
    // reset scale, with an extra 80 between groups.
    Surface& s = canvas_->surface();
    s.set_back_colour(Rgb{255, 255, 255});
    s.reset_scale();
    s.clear();
    s.set_font(FontSpec{"Arial", 10, false, false});
    const double left = 900;
    double y = 1560;
    // The font is set on every line because bold changes from line to line; each line moves y down
    // by 1.25 text heights.
    auto say = [&](const std::string& text, Rgb colour, bool bold = false) {
        s.set_font(FontSpec{"Arial", 10, bold, false});
        s.set_fore_colour(colour);
        s.set_current(left, y);
        s.print(text);
        y += s.text_height() * 1.25;
    };
    const Rgb ink{0, 0, 0}, blue{0, 0, 128}, green{0, 110, 0};
    say("Welcome! Clavenote helps you read music quickly and surely.", blue, true);
    y += 80;
    say("\u2022  Name notes on the treble and bass staves, and find them on the piano keys.", ink);
    say("\u2022  Learn key signatures, intervals, chords, scales and rhythms.", ink);
    say("\u2022  Train your ear, play four music games and join the hall of fame.", ink);
    say("\u2022  Listen to 45 pieces of classical music and print practice sheets.", ink);
    y += 80;
    say("To begin, click OK, then pick a lesson from the Treble or Bass menu", green, true);
    say("or from the picture buttons of the toolbar.", green, true);
    say("Options \u2192 Setup chooses your level and the note type.", green, true);
}

void TitlePage::offer_looks() {
    // Only the first call builds the chooser; later calls return at once.
    if (looks_label_) return;
    looks_label_ = text_label(canvas_, QStringLiteral("Choose how the lessons look (Options > Environment changes it):"),
                              QStringLiteral("#000080"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    f.setBold(true);
    looks_label_->setFont(f);
    looks_label_->setGeometry(px(900), px(4180), px(6600), px(260));
    looks_label_->show();
    // The group is exclusive by default, so checking one look unchecks the other. Button 0 is
    // Colour sets and button 1 is Paper.
    auto* group = new QButtonGroup(this);
    const QString names[2] = {QStringLiteral("Colour sets"), QStringLiteral("Paper")};
    const QSize preview(px(1500), px(560));
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(canvas_);
        b->setText(names[i]);
        b->setAccessibleName(names[i]);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(look_preview(preview, i == 1));
        b->setIconSize(preview);
        b->setCheckable(true);
        b->setAutoRaise(false);
        // The two buttons sit at x 900 and 4300, each 3100 wide.
        b->setGeometry(px(900 + 3400 * i), px(4460), px(3100), px(620));
        group->addButton(b, i);
        b->show();
        looks_[i] = b;
        const ColourScheme scheme = i == 1 ? ColourScheme::Paper : ColourScheme::ColourSets;
        // A click applies the look at once and saves it.
        connect(b, &QToolButton::clicked, this, [scheme] {
            set_colour_scheme(scheme);
            save_colour_scheme(scheme);
        });
    }
    // The button that starts checked follows the scheme currently in use.
    looks_[colour_scheme() == ColourScheme::Paper ? 1 : 0]->setChecked(true);
}

void TitlePage::on_ok() {
    if (kind_ == Kind::start_and_end) {
        // The toolbar is shown before accept(), once the start-and-end window is dismissed.
        if (MainWindow* w = main_window()) w->show_toolbar();
    }
    accept();
    // The information window is also closed after it is accepted.
    if (kind_ == Kind::information) close();
}

void open_local_web_page() {
    // The page is looked for in the program's folder. A missing file, or a failure to open it,
    // each give their own warning, and nothing is opened.
    const QString page = program_folder() + QStringLiteral("cntonlex.htm");
    if (!QFileInfo::exists(page)) {
        message_box(QStringLiteral("The page about Clavenote could not be found at\n%1").arg(page),
                    Buttons::ok, Icon::exclamation);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        message_box(QStringLiteral("No web browser could be started to show\n%1").arg(page),
                    Buttons::ok, Icon::exclamation);
}

// ---- music entry screen ---------------------------------------------------------

MusicEntryScreen::MusicEntryScreen(QWidget* parent) : Canvas(parent) {
    setWindowTitle(QStringLiteral("Music"));
    // The title is redrawn on every resize.
    connect(this, &Canvas::resized, this, &MusicEntryScreen::draw_title);
}

void MusicEntryScreen::draw_title() {
    Surface& s = surface();
    s.set_back_colour(Rgb{0, 0, 0});
    s.clear();
    // 57 bands from the top (band 56, pure blue) down to black (band 5 and below).
    s.set_scale(0, 0, 640, 480);
    constexpr int bands = 57;
    const double band_height = 480.0 / bands;
    for (int i = bands - 1; i >= 5; --i) {
        const int blue = 255 - 5 * (bands - 1 - i);
        s.set_fore_colour(Rgb{0, 0, static_cast<std::uint8_t>(blue)});
        const double top = (bands - 1 - i) * band_height;
        // One extra unit of height overlaps the next band, so no gaps show between bands.
        s.box(0, top, 640, top + band_height + 1, true);
    }
    // The title art is drawn on a 320 by 200 scale with a 3-wide line, and the width is then put
    // back to 1.
    s.set_scale(0, 0, 319, 199);
    s.set_draw_width(3);
    draw_title_art(s, "Music");
    s.set_draw_width(1);
}

}  // namespace cn
