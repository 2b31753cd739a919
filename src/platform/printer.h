// SPDX-License-Identifier: GPL-3.0-or-later
// Printed pages: a drawing surface in twips on the chosen printer, or on a PDF
// file when the system has no printer or the user chose one.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/surface.h"

class QImage;
class QBuffer;
class QFileDialog;
class QPdfWriter;
class QPainter;
class QPen;
class QPagedPaintDevice;
class QPrinter;
class QPageSize;
class QWidget;

namespace cn::platform {

// The printer every sheet goes to. Made on first use: the system's default
// printer, or PDF output when the system has none.
QPrinter& current_printer();
// True when the system knows at least one printer.
bool system_has_printer();

// The printer setup: the platform's print dialog, whose choices (printer, paper,
// orientation, or printing to a PDF file) the next sheets use.
void show_printer_setup(QWidget* parent = nullptr);

// Where a sheet printed to PDF goes. The default chooser asks the user for a file
// name (suggested in the documents folder); tests replace it. An empty answer
// cancels the sheet.
using PdfFileChooser = std::function<QString(const QString& suggested_name)>;
void set_pdf_file_chooser(PdfFileChooser chooser);
// Sets up the file dialog the default chooser shows: a save dialog for PDF files
// that adds ".pdf" to a name without it before asking about an existing file.
void prepare_pdf_file_dialog(QFileDialog& dialog, const QString& suggested);

// One printed page. Coordinates are twips from the printable area's top-left
// corner; a draw width of n is n printer dots of 1/300 inch. The page starts with
// the first drawing call and is ejected by end_document().
class PageSurface : public Surface {
public:
    // sheet_name suggests the PDF file name ("Empty Staff").
    explicit PageSurface(const QString& sheet_name);
    ~PageSurface() override;

    // Starts the page now (asking for the PDF file when the sheet goes to one)
    // instead of at the first drawing call; false when it cannot start.
    bool begin() { return painter() != nullptr; }
    // Ends the document: the page is printed (or the PDF written). Gives false
    // and fills error() when the printer could not take it.
    bool end_document();
    // Ends the page drawn so far and starts the next one of the same paper; false
    // when the page could not start.
    bool new_page();
    // False when the sheet could not start (no file chosen, printer refused).
    bool ok() const { return error_.isEmpty() && !cancelled_; }
    bool cancelled() const { return cancelled_; }
    const QString& error() const { return error_; }
    // The PDF file the page went to, if it went to one.
    const QString& pdf_file() const { return pdf_file_; }

    // Draws an image scaled to fit the printable area, keeping its proportions.
    void draw_image_to_fit(const QImage& image);
    // From now on the rectangle (twips) is drawn as large as the printable area
    // allows, keeping its proportions, centred across the page and at its top.
    void fit_to_page(double left, double top, double right, double bottom);

    double text_width(const std::string& utf8) const override;
    double text_height() const override;
    double units_per_pixel_x() const override { return 1.0; }
    double units_per_pixel_y() const override { return 1.0; }
    bool has_music_face(MusicFace face) const override;

protected:
    double units_per_width_step() const override;
    double device_width_twips() const override;
    double device_height_twips() const override;
    void do_clear() override {}
    void do_line(double x1, double y1, double x2, double y2) override;
    void do_box(double x1, double y1, double x2, double y2, bool filled) override;
    void do_ellipse(double x, double y, double rx, double ry, double radius, double aspect) override;
    void do_arc(double x, double y, double rx, double ry, double start, double end, double radius,
                double aspect) override;
    void do_text(double x, double y, const std::string& utf8) override;
    void do_glyph(double x, double y, const MusicGlyph& g, double em) override;
    void do_clip() override;

private:
    QPainter* painter();  // begins the page on first use; null when it cannot
    QPen pen() const;

    QString sheet_name_;
    std::unique_ptr<QPainter> painter_;
    bool begun_ = false;
    bool cancelled_ = false;
    QString error_;
    QString pdf_file_;
    std::unique_ptr<QBuffer> pdf_bytes_;      // the PDF file's bytes until they are saved
    std::unique_ptr<QPdfWriter> pdf_writer_;
    double fit_ = 1, fit_dx_ = 0, fit_dy_ = 0;  // the fit_to_page transform, in twips
};

// The paper of the desktop locale (LC_PAPER), A4 when it names none: the page
// size of sheets printed to PDF until the printer setup chooses another.
QPageSize locale_paper_size();

}  // namespace cn::platform
