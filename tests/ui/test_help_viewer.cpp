// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: one window per help book found again by its title, the terms
// search, and the help pages themselves (every link lands on a page and anchor
// that exist, the glossary is complete enough to be useful).
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>

#include "platform/files.h"
#include "platform/help_viewer.h"
#include "ui_test_support.h"

using namespace cn;
using platform::HelpViewer;
using Book = HelpViewer::Book;

// Registering Book as a metatype lets it serve as a QTest::addColumn type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(HelpViewer::Book)

namespace {

// Counts only visible top-level viewers whose title matches exactly. A closed viewer still waiting
// for deletion is hidden, so it is not counted.
QList<HelpViewer*> open_viewers(const QString& title) {
    QList<HelpViewer*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<HelpViewer*>(w); v && v->isVisible() && v->windowTitle() == title) found << v;
    return found;
}

// Closes every viewer, then flushes deferred deletes, so the next test starts with no viewer
// objects left over.
void close_all_viewers() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<HelpViewer*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Any book other than contents opens the terms help.
void open(Book book) {
    if (book == Book::contents)
        platform::open_help_contents();
    else
        platform::open_terms_help();
}

// Returns an empty string when the file cannot be opened. Callers treat empty as failure.
QString page_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The names a page defines as link targets (<a name="..."> and id="...").
QSet<QString> anchors_in(const QString& html) {
    // Captures the double-quoted value of a name or id attribute, in any letter case. For example,
    // <a NAME="tie"> yields tie. Single-quoted or unquoted values are not matched. The regex is
    // static, so it is compiled once.
    static const QRegularExpression re(QStringLiteral("\\b(?:name|id)\\s*=\\s*\"([^\"]+)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (auto it = re.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
    return names;
}

// [^"]* also matches href="", giving an empty link, which the link test then rejects.
QStringList links_in(const QString& html) {
    static const QRegularExpression re(QStringLiteral("\\bhref\\s*=\\s*\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto it = re.globalMatch(html); it.hasNext();) links << it.next().captured(1);
    return links;
}

// Whether the selection of the browser is on screen.
bool selection_visible(const QTextBrowser& b) {
    // cursorRect is in viewport coordinates, so its centre lying inside the viewport rect means
    // the browser has scrolled to the selection.
    return b.viewport()->rect().contains(b.cursorRect().center());
}

using cn::test::save_shot;

}  // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every test slot, so viewers never carry over between tests.
    void cleanup() { close_all_viewers(); }

    // Each book is paired with the other book's title, to check that opening one book never opens
    // the other.
    void one_window_per_book_found_again_data() {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("other_title");
        QTest::newRow("contents") << Book::contents << "A Clavenote Help" << "A Clavenote Terms Help";
        QTest::newRow("terms") << Book::terms << "A Clavenote Terms Help" << "A Clavenote Help";
    }
    void one_window_per_book_found_again() {
        QFETCH(Book, book);
        QFETCH(QString, title);
        QFETCH(QString, other_title);
        test::UiFixture fx;

        open(book);
        QCOMPARE(open_viewers(title).size(), 1);
        QCOMPARE(open_viewers(other_title).size(), 0);
        HelpViewer* first = open_viewers(title).front();
        QCOMPARE(first->windowTitle(), title);
        // The lookup by book must return the very window that was found by its title.
        QCOMPARE(platform::find_help_window(book), first);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // Only the terms book is expected to be activated with keyboard focus in its search field.
        if (book == Book::terms) {
            QVERIFY(QTest::qWaitForWindowActive(first));
            QCOMPARE(QApplication::focusWidget(), first->search_field());
        }

        // Opening again brings the same window back, even from the task bar.
        first->showMinimized();
        open(book);
        QCOMPARE(open_viewers(title), QList<HelpViewer*>{first});
        QVERIFY(!first->isMinimized());

        // A closed window is gone; the next command opens a new one.
        first->close();
        // Only after the deferred delete has run must the lookup report no window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(platform::find_help_window(book), nullptr);
        open(book);
        QCOMPARE(open_viewers(title).size(), 1);
        // None of the opens above may raise a message box.
        QVERIFY(fx.boxes.empty());
    }

    // With the data folder pointed at an empty temporary directory, each of the two open commands
    // shows one message and opens no window. The variable is restored before the checks.
    void without_help_files_one_message_and_no_window() {
        test::UiFixture fx;
        QTemporaryDir empty;
        const QByteArray saved = qgetenv("CLAVENOTE_DATA_DIR");
        qputenv("CLAVENOTE_DATA_DIR", empty.path().toLocal8Bit());
        platform::open_help_contents();
        platform::open_terms_help();
        qputenv("CLAVENOTE_DATA_DIR", saved);
        QCOMPARE(fx.boxes.size(), size_t(2));
        QVERIFY(open_viewers("A Clavenote Help").isEmpty());
        QVERIFY(open_viewers("A Clavenote Terms Help").isEmpty());
    }

    // Names that start with the typed text are chosen before names that only contain it: tie
    // selects Tie, and minor scale selects Minor scale.
    void typing_a_term_filters_the_list_and_shows_it_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("term");
        QTest::newRow("staccato") << "staccato" << "Staccato";
        QTest::newRow("fermata") << "fermata" << "Fermata";
        QTest::newRow("capitals") << "FERMATA" << "Fermata";
        QTest::newRow("start of the name first") << "tie" << "Tie";
        QTest::newRow("start of a name before inside one") << "minor scale" << "Minor scale";
        QTest::newRow("inside a name") << "ending" << "First and second endings";
    }
    void typing_a_term_filters_the_list_and_shows_it() {
        QFETCH(QString, typed);
        QFETCH(QString, term);
        test::UiFixture fx;
        platform::open_terms_help();
        HelpViewer* v = platform::find_help_window(Book::terms);
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowExposed(v));

        // keyClicks types one character at a time, so the filter runs after each key.
        QTest::keyClicks(v->search_field(), typed);
        QListWidget* list = v->term_list();
        // Every item still shown must contain the typed text in any case. At least one item is
        // shown and at least one is hidden.
        int shown = 0;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isHidden()) continue;
            ++shown;
            QVERIFY2(list->item(i)->text().contains(typed, Qt::CaseInsensitive), qPrintable(list->item(i)->text()));
        }
        QVERIFY(shown >= 1);
        QVERIFY(shown < list->count());
        QCOMPARE(list->currentItem()->text(), term);
        QCOMPARE(v->browser()->textCursor().selectedText(), term);
        QVERIFY(selection_visible(*v->browser()));
        if (typed == "staccato") save_shot(*v, "help_terms_search");

        // Enter finds it as well, from another page.
        v->show_page("index.html");
        QTest::keyClick(v->search_field(), Qt::Key_Return);
        QCOMPARE(QFileInfo(v->browser()->source().toLocalFile()).fileName(), QString("terms.html"));
        QCOMPARE(v->browser()->textCursor().selectedText(), term);
    }

    // Search text is matched literally. Regex patterns, brackets and markup must find nothing, and
    // text that is only blanks finds nothing either.
    void search_text_is_plain_text_data() {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("page");
        // Words of the definitions, not of the names: found in the page text.
        QTest::newRow("in a definition") << Book::terms << "dampers" << true << "terms.html";
        QTest::newRow("on another page") << Book::contents << "Every Good Boy" << true << "reading.html";
        QTest::newRow("pattern characters") << Book::terms << ".*" << false << "";
        QTest::newRow("open bracket") << Book::contents << "[(" << false << "";
        QTest::newRow("markup") << Book::contents << "<b>" << false << "";
        QTest::newRow("nothing") << Book::contents << "   " << false << "";
    }
    void search_text_is_plain_text() {
        QFETCH(Book, book);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, page);
        test::UiFixture fx;
        open(book);
        HelpViewer* v = platform::find_help_window(book);
        QVERIFY(v);
        QCOMPARE(v->search(text), found);
        if (!found) return;
        QCOMPARE(QFileInfo(v->browser()->source().toLocalFile()).fileName(), page);
        // The comparison is lowercased and trimmed, so letter case and surrounding blanks in the
        // search text do not matter.
        QCOMPARE(v->browser()->textCursor().selectedText().toLower(), text.trimmed().toLower());
    }

    void only_pages_of_the_help_folder_are_shown() {
        test::UiFixture fx;
        platform::open_help_contents();
        HelpViewer* v = platform::find_help_window(Book::contents);
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        save_shot(*v, "help_contents");
        // A page outside the help folder and a missing page are both refused and leave rhythm.html
        // shown. Going back returns to index.html, the page the contents book opened on.
        QVERIFY(v->show_page("rhythm.html"));
        QVERIFY(!v->show_page("../cntonlex.htm"));
        QVERIFY(!v->show_page("no_such_page.html"));
        QCOMPARE(QFileInfo(v->browser()->source().toLocalFile()).fileName(), QString("rhythm.html"));
        QVERIFY(v->browser()->isBackwardAvailable());
        v->browser()->backward();
        QCOMPARE(QFileInfo(v->browser()->source().toLocalFile()).fileName(), QString("index.html"));
    }

    // Checks every html page in the help folder plus cntonlex.htm in the program folder. The size
    // guard keeps an empty folder from passing with nothing checked.
    void every_link_lands_on_a_page_and_anchor() {
        const QString help = HelpViewer::help_folder();
        QStringList pages;
        for (const QString& name : QDir(help).entryList({"*.html"}, QDir::Files, QDir::Name)) pages << help + name;
        pages << platform::program_folder() + "cntonlex.htm";
        QVERIFY(pages.size() > 20);

        QSet<QString> linked;  // help pages some other page links to
        for (const QString& path : pages) {
            const QString html = page_text(path);
            QVERIFY2(!html.isEmpty(), qPrintable(path));
            QVERIFY2(!html.contains("<script", Qt::CaseInsensitive), qPrintable(path));
            for (const QString& link : links_in(html)) {
                const QString where = QFileInfo(path).fileName() + " -> " + link;
                QVERIFY2(!link.isEmpty(), qPrintable(where));
                // Web and mail links are skipped. Any other link containing a colon is refused.
                if (link.startsWith("http://") || link.startsWith("https://") || link.startsWith("mailto:")) continue;
                QVERIFY2(!link.contains(':'), qPrintable(where));
                // Splits the link at #. For example, rhythm.html#tie gives file rhythm.html and
                // anchor tie, while #top gives an empty file, which means the page itself.
                const qsizetype hash = link.indexOf('#');
                const QString file = hash < 0 ? link : link.left(hash);
                const QString target = file.isEmpty() ? path : QFileInfo(path).dir().absoluteFilePath(file);
                QVERIFY2(QFileInfo(target).isFile(), qPrintable(where));
                if (hash >= 0) QVERIFY2(anchors_in(page_text(target)).contains(link.mid(hash + 1)), qPrintable(where));
                // Links from a page to itself do not count as reaching it.
                if (QFileInfo(target).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
                    linked.insert(QFileInfo(target).canonicalFilePath());
            }
        }
        // No page is left where no link reaches it.
        for (const QString& path : pages) {
            // index.html and cntonlex.htm are exempt from needing an incoming link.
            if (path.endsWith("index.html") || path.endsWith("cntonlex.htm")) continue;
            QVERIFY2(linked.contains(QFileInfo(path).canonicalFilePath()), qPrintable(path));
        }
    }

    void the_glossary_is_complete_and_every_term_can_be_shown() {
        test::UiFixture fx;
        platform::open_terms_help();
        HelpViewer* v = platform::find_help_window(Book::terms);
        QVERIFY(v);
        QVERIFY(v->terms().size() >= 150);
        // The list holds one entry per term.
        QCOMPARE(v->term_list()->count(), int(v->terms().size()));

        QSet<QString> names;
        for (const HelpViewer::Term& t : v->terms()) {
            // Names must be unique regardless of letter case.
            QVERIFY2(!names.contains(t.name.toLower()), qPrintable(t.name));
            names.insert(t.name.toLower());
        }
        // Words every piano student meets, one of each kind.
        for (const char* must : {"staccato", "fermata", "legato", "crescendo", "allegro", "andante", "forte",
                                 "ritardando", "key signature", "time signature", "ledger line", "triad",
                                 "inversion", "sonata", "rondo", "damper pedal", "interval", "octave"})
            QVERIFY2(names.contains(must), must);

        // Each entry of the list shows its own term.
        for (int i = 0; i < v->term_list()->count(); ++i) {
            QListWidgetItem* item = v->term_list()->item(i);
            // Emitting itemActivated stands in for a user activating the entry. The browser's
            // selection must then be exactly that entry's text.
            emit v->term_list()->itemActivated(item);
            QCOMPARE(v->browser()->textCursor().selectedText(), item->text());
        }
    }

    void the_page_about_the_program() {
        const QString html = page_text(platform::program_folder() + "cntonlex.htm");
        QVERIFY(html.contains("<title>"));
        QVERIFY(html.contains("1.0"));
    }
};

QTEST_MAIN(HelpViewerTest)
#include "test_help_viewer.moc"
