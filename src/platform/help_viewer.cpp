// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"

namespace cn::platform {

namespace {

// Resolves links and ".." in the help folder's path and adds a trailing slash, so a prefix test
// matches whole folders only: "/x/help/" is not a prefix of "/x/help2/a.html". The result is empty
// when the folder does not exist.
QString canonical_help_folder() {
    const QString c = QFileInfo(HelpViewer::help_folder()).canonicalFilePath();
    return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

// The local file a link points at when it is a page of the help folder; empty
// for anything outside it, so a page can never make the viewer show other files.
QString help_page_path(const QUrl& url) {
    // A web, mail or any other non-file URL is never a help page.
    if (!url.isLocalFile()) return {};
    const QString folder = canonical_help_folder();
    // canonicalFilePath resolves "../" and symbolic links, so "help/../other.html" becomes a path
    // outside the folder and fails the prefix test. It is empty for a missing file, so a missing
    // page is refused as well.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // With no help folder, no URL counts as a page.
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder)) return {};
    return file;
}

// The first block of a document whose text carries the named anchor.
QTextBlock block_with_anchor(const QTextDocument& doc, const QString& anchor) {
    // Checks every fragment of every block, because an anchor can sit on any run of text in a
    // block. Returns an invalid block when nothing matches, which callers test with isValid.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return b;
        }
    }
    return {};
}

// A resource that is not there: empty, of the kind asked for. An invalid answer
// would send Qt to open the file itself, FIFOs and devices included.
QVariant no_resource(int type) {
    // Html and style sheet resources are taken as text and everything else as bytes, so the empty
    // answer is of the same kind a real one would be.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QVariant(QString(QLatin1String("")));
    return QVariant(QByteArray(""));
}

// The page browser loads pages, pictures and style sheets from the help folder
// only: "file:///..." or "../../" in a page reaches nothing outside it, and only
// regular files within the help files' size cap are read.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Qt calls this for the page itself on setSource and for each picture and style sheet it
    // references. A relative name resolves against the page shown, or against the help folder
    // before any page is shown. For example, "img/a.png" on help/rhythm.html becomes
    // help/img/a.png.
    QVariant loadResource(int type, const QUrl& name) override {
        QUrl url = name;
        if (url.isRelative()) {
            const QUrl base = source().isValid() ? source() : QUrl::fromLocalFile(HelpViewer::help_folder());
            url = base.resolved(name);
        }
        const QString file = help_page_path(url);
        if (file.isEmpty()) return no_resource(type);
        const auto bytes = read_file(file, help_file_limit);
        // A file that read_file does not return also gets the empty resource, never an invalid
        // answer.
        if (!bytes) return no_resource(type);
        // Pages and style sheets are decoded as UTF-8, and pictures go back as raw bytes.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(*bytes);
        return *bytes;
    }
};

// A page read for its words only (the terms list, the search): it loads nothing
// that the page references.
class WordsOnlyPage : public QTextDocument {
public:
    // Every reference gets the empty resource, so setHtml on this document fetches no pictures or
    // style sheets.
    QVariant loadResource(int type, const QUrl&) override { return no_resource(type); }
};

// Links handed to the desktop: web pages, and mail addresses without anything
// added (no attachment, no prepared text).
bool is_outside_link(const QUrl& link) {
    // The scheme is lowercased so "HTTPS:" counts. A web link also needs a host, and a mail link
    // is refused for any query, fragment or '?' left in its path, so "mailto:a@b?subject=x" is not
    // handed on.
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !link.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !link.hasQuery() && !link.hasFragment() && !link.path().isEmpty() &&
               !link.path().contains(QLatin1Char('?'));
    return false;
}

// An unreadable page gives an empty string, so setHtml builds an empty document and the loops over
// it find nothing.
QString read_page(const QString& path) {
    const auto bytes = read_file(path, help_file_limit);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

}  // namespace

// find_help_window also compares this title, so it must stay distinct per book.
QString HelpViewer::title_of(Book book) {
    return book == Book::contents ? QStringLiteral("A Clavenote Help")
                                  : QStringLiteral("A Clavenote Terms Help");
}

QString HelpViewer::start_page(Book book) {
    return book == Book::contents ? QStringLiteral("index.html") : QStringLiteral("terms.html");
}

QString HelpViewer::help_folder() { return program_folder() + QStringLiteral("help/"); }

// The Qt::Window flag makes the viewer a top-level window even when it has a parent.
HelpViewer::HelpViewer(Book book, QWidget* parent) : QWidget(parent, Qt::Window), book_(book) {
    setObjectName(book == Book::contents ? QStringLiteral("help_contents")
                                         : QStringLiteral("help_terms"));
    setWindowTitle(title_of(book));

    back_ = new QPushButton(QStringLiteral("< &Back"), this);
    forward_ = new QPushButton(QStringLiteral("&Forward >"), this);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* label = new QLabel(QStringLiteral("&Search:"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(book == Book::terms ? QStringLiteral("a musical term, e.g. staccato")
                                                    : QStringLiteral("a word in the help"));
    label->setBuddy(search_);
    auto* find = new QPushButton(QStringLiteral("F&ind"), this);
    // None of the buttons becomes a default button, so Return in the search field reaches only
    // returnPressed.
    for (QPushButton* b : {back_, forward_, contents, find}) b->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(contents);
    bar->addSpacing(16);
    bar->addWidget(label);
    bar->addWidget(search_, 1);
    bar->addWidget(find);

    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("page"));
    // Every link goes through on_link: help pages inside the viewer, web
    // addresses in the desktop's browser, nothing else.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({help_folder()});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Only the terms book gets the list beside the page. In the contents book terms_list_ stays
    // null, which on_search_edited checks.
    if (book == Book::terms) {
        terms_list_ = new QListWidget(this);
        terms_list_->setObjectName(QStringLiteral("terms"));
        auto* split = new QSplitter(Qt::Horizontal, this);
        split->addWidget(terms_list_);
        split->addWidget(browser_);
        // Extra width goes to the page, and the list starts at 200 pixels against the page's 600.
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
        split->setSizes({200, 600});
        layout->addWidget(split, 1);
        // Reads the glossary file on its own, so it does not depend on what the browser shows.
        load_terms();
        // Enter or a double click (activated) and a single click both show the term.
        connect(terms_list_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { show_term(item->data(Qt::UserRole).toString()); });
        connect(terms_list_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { show_term(item->data(Qt::UserRole).toString()); });
    } else {
        layout->addWidget(browser_, 1);
    }

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    // Contents always goes to the contents book's start page, even in the terms book, and through
    // show_page with its folder check.
    connect(contents, &QPushButton::clicked, this,
            [this] { show_page(start_page(Book::contents)); });
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::on_link);
    // History changes keep Back and Forward in step. The call after show_page below sets their
    // first state.
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpViewer::update_buttons);
    connect(search_, &QLineEdit::textEdited, this, &HelpViewer::on_search_edited);
    connect(search_, &QLineEdit::returnPressed, this, &HelpViewer::on_search_return);
    connect(find, &QPushButton::clicked, this, &HelpViewer::on_search_return);

    resize(860, 620);
    show_page(start_page(book));
    update_buttons();
}

// Splits off a fragment, for example "terms.html#t-tie" into the file "terms.html" and the
// fragment "t-tie". The folder check ignores the fragment, and a missing or outside file returns
// false with the page left as it was.
bool HelpViewer::show_page(const QString& relative) {
    const qsizetype hash = relative.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? relative : relative.left(hash);
    QUrl url = QUrl::fromLocalFile(help_folder() + file);
    if (hash >= 0) url.setFragment(relative.mid(hash + 1));
    if (help_page_path(url).isEmpty()) return false;
    browser_->setSource(url);
    return true;
}

void HelpViewer::on_link(const QUrl& link) {
    if (is_outside_link(link)) {
        QDesktopServices::openUrl(link);
        return;
    }
    // Web and mail links that is_outside_link refused are dropped here and are not read as help
    // pages.
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return;  // a mail link with additions, or a web link without a host
    // Relative links resolve against the page shown: "terms.html#t-tie" on help/index.html becomes
    // help/terms.html#t-tie. They are then shown only when they stay inside the help folder.
    const QUrl url = browser_->source().resolved(link);
    if (!help_page_path(url).isEmpty()) browser_->setSource(url);
}

void HelpViewer::update_buttons() {
    back_->setEnabled(browser_->isBackwardAvailable());
    forward_->setEnabled(browser_->isForwardAvailable());
}

void HelpViewer::load_terms() {
    // The glossary page lists each term as a definition term with an anchor
    // "t-..." in front of the name; the list is read from the page as shown.
    WordsOnlyPage doc;
    doc.setHtml(read_page(help_folder() + start_page(Book::terms)));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            for (const QString& a : it.fragment().charFormat().anchorNames()) {
                // Each anchor starting "t-" adds the whole trimmed text of its block as the name,
                // in page order. A block with two such anchors gives two entries with the same
                // name.
                if (a.startsWith(QLatin1String("t-"))) terms_.push_back({b.text().trimmed(), a});
            }
        }
    }
    for (const Term& t : terms_) {
        auto* item = new QListWidgetItem(t.name, terms_list_);
        item->setData(Qt::UserRole, t.anchor);
    }
}

// Loads the glossary page only when another file is shown, comparing file names alone. Then it
// selects the term's whole block, from its start to its end, so the term is highlighted. An anchor
// that is not on the page does nothing.
void HelpViewer::show_term(const QString& anchor) {
    const QString page = start_page(Book::terms);
    if (QFileInfo(browser_->source().toLocalFile()).fileName() != page) show_page(page);
    const QTextBlock b = block_with_anchor(*browser_->document(), anchor);
    if (!b.isValid()) return;
    browser_->scrollToAnchor(anchor);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    browser_->setTextCursor(c);
    browser_->ensureCursorVisible();
}

// Hides list entries that do not contain the text. The first match is the best one, and it is
// replaced once by the first entry that starts with the text. For example, "to" over Ostinato,
// Tone, Tonic picks Tone. Empty text shows every entry and clears the selection.
void HelpViewer::on_search_edited(const QString& text) {
    if (!terms_list_) return;
    const QString t = text.trimmed();
    QListWidgetItem* best = nullptr;
    for (int i = 0; i < terms_list_->count(); ++i) {
        QListWidgetItem* item = terms_list_->item(i);
        const bool match = t.isEmpty() || item->text().contains(t, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && !t.isEmpty() &&
            (!best || (item->text().startsWith(t, Qt::CaseInsensitive) &&
                       !best->text().startsWith(t, Qt::CaseInsensitive))))
            best = item;
    }
    terms_list_->setCurrentItem(best);
    if (best) show_term(best->data(Qt::UserRole).toString());
}

void HelpViewer::on_search_return() {
    // A beep is the only sign that nothing was found.
    if (!search(search_->text())) QApplication::beep();
}

// Empty or all-space text finds nothing. Among terms, the first name starting with the text wins
// at once. Failing that, the first name containing it wins. For example, "ten" over Legato,
// Sostenuto, Tenuto picks Tenuto. With no term matching, even the terms book falls back to the
// page search.
bool HelpViewer::search(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (!terms_.empty()) {
        const Term* best = nullptr;
        for (const Term& term : terms_) {
            if (term.name.startsWith(t, Qt::CaseInsensitive)) {
                best = &term;
                break;
            }
            if (!best && term.name.contains(t, Qt::CaseInsensitive)) best = &term;
        }
        if (best) {
            show_term(best->anchor);
            return true;
        }
    }
    return find_in_pages(t);
}

bool HelpViewer::find_in_pages(const QString& text) {
    // The QString overload of find matches plain text: the user's words are
    // never read as a pattern.
    QTextDocument* doc = browser_->document();
    // The search starts after the current selection, so pressing Find again moves to the next
    // occurrence, and it wraps to the top below. QTextDocument::find without flags ignores case.
    QTextCursor found = doc->find(text, browser_->textCursor());
    if (found.isNull()) found = doc->find(text, 0);
    if (found.isNull()) {
        // The other pages are tried in name order with the book's start page first, each read as
        // words only. The first page that holds the text is shown, and its first occurrence is
        // selected.
        QStringList pages = QDir(help_folder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        pages.removeAll(start_page(book_));
        pages.prepend(start_page(book_));
        for (const QString& page : pages) {
            WordsOnlyPage other;
            other.setHtml(read_page(help_folder() + page));
            if (other.find(text).isNull()) continue;
            show_page(page);
            found = browser_->document()->find(text, 0);
            break;
        }
    }
    if (found.isNull()) return false;
    browser_->setTextCursor(found);
    browser_->ensureCursorVisible();
    return true;
}

HelpViewer* find_help_window(HelpViewer::Book book) {
    const QString title = HelpViewer::title_of(book);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* v = qobject_cast<HelpViewer*>(w);
        // A closed window is hidden until it is deleted; it does not count.
        if (v && v->isVisible() && v->book() == book && v->windowTitle() == title) return v;
    }
    return nullptr;
}

namespace {

void open_book(HelpViewer::Book book) {
    // An open window is restored from the minimized state and brought forward instead of a second
    // one being made.
    if (HelpViewer* open = find_help_window(book)) {
        if (open->isMinimized()) open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    const QString page = HelpViewer::help_folder() + HelpViewer::start_page(book);
    // Refuses, with a message naming the path, before any window is built when the start page is
    // not a readable regular file within the help size cap.
    if (!is_regular_file(page, help_file_limit)) {
        message_box(QStringLiteral("The help file could not be found at\n%1").arg(page), Buttons::ok,
                    Icon::exclamation);
        return;
    }
    // The busy pointer covers the construction, which for the terms book reads and parses the
    // glossary page.
    show_busy_pointer();
    auto* viewer = new HelpViewer(book);
    // The window is deleted after it closes. Until then it is hidden, which find_help_window
    // skips.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    centre_on_screen(*viewer);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    if (book == HelpViewer::Book::terms) viewer->search_field()->setFocus(Qt::OtherFocusReason);
    show_normal_pointer();
}

}  // namespace

void open_help_contents() { open_book(HelpViewer::Book::contents); }
void open_help_terms() { open_book(HelpViewer::Book::terms); }

}  // namespace cn::platform
