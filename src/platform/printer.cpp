// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>
#include <cstdint>
#include <langinfo.h>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/music_font.h"
#include "platform/window_helpers.h"

namespace cn::platform {

namespace {

// Twips per inch: every coordinate a PageSurface is given is in these units.
constexpr double twips_per_inch = 1440.0;
constexpr double dots_per_inch = 300.0;  // a draw width of 1

// The chooser set by set_pdf_file_chooser(); while it is empty, ask_pdf_file() shows the save
// dialog instead.
PdfFileChooser& pdf_chooser() {
    static PdfFileChooser chooser;
    return chooser;
}

QString ask_pdf_file(const QString& sheet_name) {
    // A sheet name may hold a slash ("G / Sol Major Scale"); in a file name it would name a folder.
    QString file = sheet_name;
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The suggestion lies in the documents folder: "G / Sol Major Scale" becomes "G - Sol Major
    // Scale.pdf" there.
    const QString suggested = QDir(documents_folder()).filePath(file + QStringLiteral(".pdf"));
    // A chooser put in place by set_pdf_file_chooser() takes over from the dialog, and its empty
    // answer cancels the sheet just as the dialog's Cancel does.
    if (pdf_chooser()) return pdf_chooser()(suggested);
    QFileDialog dialog;
    prepare_pdf_file_dialog(dialog, suggested);
    // An empty name is what painter() takes as a cancelled sheet.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

// Device pixels per twip: a 1200 dpi printer gives 1200 / 1440, about 0.833, so 1440 twips (one
// inch) are 1200 pixels.
double twips_to_device(const QPrinter& p) { return p.resolution() / twips_per_inch; }

}  // namespace

QPageSize locale_paper_size() {
#ifdef _NL_PAPER_WIDTH
    // glibc gives the paper of LC_PAPER in millimetres (the C locale's is A4).
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    // The width and height come packed in the pointer value itself, so they are read through
    // intptr_t rather than dereferenced.
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    // Zero or a negative number means the locale names no paper, and A4 is used.
    if (width > 0 && height > 0) {
        // FuzzyMatch lets a size close to a standard one, such as 216 × 279 mm, become that
        // standard page.
        const QPageSize size(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        if (size.isValid()) return size;
    }
#endif
    // Also the answer where the C library offers no LC_PAPER query, or where the locale's size is
    // not a valid page.
    return QPageSize(QPageSize::A4);
}

bool system_has_printer() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// Made once, on the first call, and shared by every later call, so the choices made in the printer
// setup carry over to every sheet after it.
QPrinter& current_printer() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setFullPage(false);
        // With a printer, Qt's default printer and its paper are kept; only PDF output takes the
        // locale's paper.
        if (!system_has_printer()) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setPageSize(locale_paper_size());
        }
        return p;
    }();
    return *printer;
}

// The dialog edits the shared printer in place, so its result is not needed here; the
// print-to-file option is how a user with a printer reaches the PDF path in painter().
void show_printer_setup(QWidget* parent) {
    QPrinter& p = current_printer();
    QPrintDialog dialog(&p, parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.exec();
}

// Giving an empty function brings back the save dialog, since ask_pdf_file() tests whether a
// chooser is set.
void set_pdf_file_chooser(PdfFileChooser chooser) { pdf_chooser() = std::move(chooser); }

void prepare_pdf_file_dialog(QFileDialog& dialog, const QString& suggested) {
    prepare_save_file_dialog(dialog, QStringLiteral("Print to PDF File"), QStringLiteral("PDF files (*.pdf)"),
                             QStringLiteral("pdf"), suggested);
}

// A page starts at scale 1 with black lines and black fills until the caller changes them.
PageSurface::PageSurface(const QString& sheet_name) : sheet_name_(sheet_name) {
    reset_scale();
    set_fore_colour({0, 0, 0});
    set_fill_colour({0, 0, 0});
}

// A page still being painted, as when end_document() was never called, is ended before its painter
// goes.
PageSurface::~PageSurface() {
    if (painter_ && painter_->isActive()) painter_->end();
}

// Only the first call starts the page. Later calls give the same painter, or null once it could
// not start, was cancelled, or was ended by end_document(), so drawing after any of these is
// ignored.
QPainter* PageSurface::painter() {
    if (begun_) return painter_ && painter_->isActive() ? painter_.get() : nullptr;
    begun_ = true;
    QPrinter& p = current_printer();
    p.setDocName(QStringLiteral("Clavenote - ") + sheet_name_);
    QPaintDevice* device = &p;
    // The PDF path is taken either when the system has no printer or when the printer setup chose
    // a file.
    if (p.outputFormat() == QPrinter::PdfFormat) {
        pdf_file_ = ask_pdf_file(sheet_name_);
        if (pdf_file_.isEmpty()) {
            // A cancelled sheet leaves error_ empty, so cancelled() is true while ok() is false.
            cancelled_ = true;
            return nullptr;
        }
        // The PDF is made in memory with the printer's page set-up and saved like every
        // other file of the program: a full disk leaves no cut-off file behind.
        pdf_bytes_ = std::make_unique<QBuffer>();
        pdf_bytes_->open(QIODevice::WriteOnly);
        pdf_writer_ = std::make_unique<QPdfWriter>(pdf_bytes_.get());
        // The writer takes the printer's resolution and layout because every conversion
        // (twips_to_device, device_width_twips) reads current_printer(), even when the pixels go
        // to the PDF.
        pdf_writer_->setResolution(p.resolution());
        pdf_writer_->setPageLayout(p.pageLayout());
        pdf_writer_->setTitle(p.docName());
        pdf_writer_->setCreator(p.creator());
        device = pdf_writer_.get();
    }
    painter_ = std::make_unique<QPainter>();
    // The wording of the error depends on whether a PDF file was chosen. Resetting the painter
    // makes every later painter() call give null, since begun_ is already set.
    if (!painter_->begin(device)) {
        error_ = pdf_file_.isEmpty()
                     ? QStringLiteral("The printer \"%1\" could not start the page.").arg(p.printerName())
                     : QStringLiteral("The file \"%1\" could not be written.").arg(pdf_file_);
        painter_.reset();
        return nullptr;
    }
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    // At 1200 dpi k is about 0.833, so a line drawn at x = 1440 lands 1200 pixels (one inch) from
    // the printable area's left edge.
    const double k = twips_to_device(p);
    painter_->scale(k, k);  // from here on the painter speaks twips
    return painter_.get();
}

bool PageSurface::end_document() {
    QPainter* p = painter();  // a sheet with nothing drawn still ejects its page
    if (!p) return false;
    // Ending the painter finishes the page. For a PDF, the bytes are now complete in pdf_bytes_.
    bool done = p->end();
    if (done && pdf_writer_) {
        pdf_writer_.reset();
        QString why;
        // The buffer is saved whole through write_file_atomically(); its reason is put into
        // error_.
        done = write_file_atomically(pdf_file_, pdf_bytes_->data(), &why);
        if (!done) error_ = QStringLiteral("The file \"%1\" could not be written: %2.").arg(pdf_file_, why);
    }
    // The general message is used only when no more particular error was recorded already.
    if (!done && error_.isEmpty()) error_ = QStringLiteral("The printer did not accept the page.");
    return done;
}

bool PageSurface::new_page() {
    if (!painter()) return false;
    // painter() is called first, so the first page has begun before the next is asked for. A PDF's
    // pages come from the writer, and a printer's from the printer.
    const bool started = pdf_writer_ ? pdf_writer_->newPage() : current_printer().newPage();
    if (!started && error_.isEmpty()) error_ = QStringLiteral("The printer did not start the next page.");
    return started;
}

double PageSurface::device_width_twips() const {
    const QPrinter& p = current_printer();
    // The paint rectangle in device pixels divided by pixels per twip gives twips: 9600 pixels at
    // 1200 dpi is 9600 / 0.833 = 11520 twips, or 8 inches.
    return p.pageLayout().paintRectPixels(p.resolution()).width() / twips_to_device(p);
}

double PageSurface::device_height_twips() const {
    const QPrinter& p = current_printer();
    return p.pageLayout().paintRectPixels(p.resolution()).height() / twips_to_device(p);
}

QPen PageSurface::pen() const {
    QPen pen(to_qcolor(fore_colour()));
    // For example, draw_width() 3 gives 3 × 4.8 = 14.4 twips.
    pen.setWidthF(draw_width() * twips_per_inch / dots_per_inch);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void PageSurface::do_line(double x1, double y1, double x2, double y2) {
    if (QPainter* p = painter()) {
        p->setPen(pen());
        p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
}

void PageSurface::do_box(double x1, double y1, double x2, double y2, bool filled) {
    if (QPainter* p = painter()) {
        // normalized() accepts the two corners in any order.
        const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
        // A filled box takes the fore colour and has no outline. An open box is outlined with the
        // pen and has no fill.
        if (filled) {
            p->fillRect(r, to_qcolor(fore_colour()));
        } else {
            p->setPen(pen());
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
        }
    }
}

// The radius and aspect arguments are not used; the ellipse is drawn from rx and ry. It is filled
// with the fill colour only for FillStyle::Solid.
void PageSurface::do_ellipse(double x, double y, double rx, double ry, double, double) {
    if (QPainter* p = painter()) {
        p->setPen(pen());
        p->setBrush(fill_style() == FillStyle::Solid ? QBrush(to_qcolor(fill_colour())) : Qt::NoBrush);
        p->drawEllipse(QPointF(x, y), rx, ry);
    }
}

void PageSurface::do_arc(double x, double y, double rx, double ry, double start, double end, double,
                         double) {
    if (QPainter* p = painter()) {
        p->setPen(pen());
        p->setBrush(Qt::NoBrush);
        double span = end - start;
        // Angles come in radians and Qt wants sixteenths of a degree, with the span wrapped to be
        // positive. For example, start 3π/2 and end π/2 give span −π + 2π = π, drawn as start 4320
        // and span 2880.
        if (span < 0) span += 2 * M_PI;
        p->drawArc(QRectF(x - rx, y - ry, 2 * rx, 2 * ry), static_cast<int>(std::lround(start * 180 / M_PI * 16)),
                   static_cast<int>(std::lround(span * 180 / M_PI * 16)));
    }
}

void PageSurface::do_text(double x, double y, const std::string& utf8) {
    if (QPainter* p = painter()) {
        QFont f = to_qfont(font());
        // resetTransform() below drops the fit_to_page() scale, so the font is scaled here
        // instead: at fit_ 0.5 a 12 pt font is drawn at 6 pt.
        if (fit_ != 1) f.setPointSizeF(f.pointSizeF() * fit_);
        p->setFont(f);
        p->setPen(to_qcolor(fore_colour()));
        // The metrics are taken for the painter's device, so the ascent is in device pixels.
        const QFontMetricsF m(f, p->device());
        const double k = twips_to_device(current_printer());
        // Fonts are sized for the device itself, so text is placed in device pixels.
        p->save();
        p->resetTransform();
        // The fit transform (x·fit_ + fit_dx_) is applied by hand and then converted to pixels.
        // Adding the ascent makes y the top of the text rather than its baseline.
        p->drawText(QPointF((x * fit_ + fit_dx_) * k, (y * fit_ + fit_dy_) * k + m.ascent()),
                    QString::fromStdString(utf8));
        p->restore();
    }
}

void PageSurface::fit_to_page(double left, double top, double right, double bottom) {
    QPainter* p = painter();
    // A rectangle of no width or height, an inverted one, or one holding NaN leaves the transform
    // as it is.
    if (!p || !(right > left) || !(bottom > top)) return;
    const double w = device_width_twips(), h = device_height_twips();
    // For example, a rectangle from left 1000 to 15400 and from top 500 to 9500 on an 11520 ×
    // 15120 twip page gives fit_ = min(11520 / 14400, 15120 / 9000) = 0.8, fit_dx_ = (11520 −
    // 11520) / 2 − 800 = −800 and fit_dy_ = −400. The rectangle's left edge then lands at 0.
    fit_ = std::min(w / (right - left), h / (bottom - top));
    fit_dx_ = (w - fit_ * (right - left)) / 2 - fit_ * left;
    fit_dy_ = -fit_ * top;
    // Translating first and then scaling maps x to fit_dx_ + fit_·x, the same sum do_text()
    // computes by hand.
    p->translate(fit_dx_, fit_dy_);
    p->scale(fit_, fit_);
}

void PageSurface::do_glyph(double x, double y, const MusicGlyph& g, double em) {
    if (QPainter* p = painter()) {
        p->setPen(to_qcolor(fore_colour()));
        paint_music_glyph(*p, x, y, g, em);
    }
}

void PageSurface::do_clip() {
    if (QPainter* p = painter()) {
        if (has_clip()) {
            const ScaleRect& c = clip();
            // The clip rectangle is given in the painter's current units, twips after any
            // fit_to_page().
            p->setClipRect(QRectF(QPointF(c.left, c.top), QPointF(c.right, c.bottom)).normalized());
        } else {
            p->setClipping(false);
        }
    }
}

// A face counts as available when music_font_family() finds a family for it.
bool PageSurface::has_music_face(MusicFace face) const { return !music_font_family(face).isEmpty(); }

// The same 4.8 twips per width step that pen() uses.
double PageSurface::units_per_width_step() const { return twips_per_inch / dots_per_inch; }

double PageSurface::text_width(const std::string& utf8) const {
    QPrinter& p = current_printer();
    const QFontMetricsF m(to_qfont(font()), &p);
    // The font is measured on the printer's device and the result turned from pixels into twips.
    return m.horizontalAdvance(QString::fromStdString(utf8)) / twips_to_device(p);
}

double PageSurface::text_height() const {
    QPrinter& p = current_printer();
    const QFontMetricsF m(to_qfont(font()), &p);
    return m.height() / twips_to_device(p);
}

void PageSurface::draw_image_to_fit(const QImage& image) {
    QPainter* p = painter();
    if (!p || image.isNull()) return;
    const double w = device_width_twips(), h = device_height_twips();
    // For example, a 4000 × 3000 image on an 11520 × 15120 twip area becomes 11520 × 8640 twips,
    // placed at the top-left corner.
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
    p->drawImage(QRectF(0, 0, fitted.width(), fitted.height()), image);
}

}  // namespace cn::platform
