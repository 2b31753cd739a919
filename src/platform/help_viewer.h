// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own help viewer: a top-level window that shows the HTML pages of
// the help folder, with back, forward and contents buttons and a search field.
// There is one window per help book, found again by its title.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace cn::platform {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    enum class Book { contents, terms };

    // A term of the glossary page: its shown name and the anchor it stands at.
    struct Term {
        QString name;
        QString anchor;
    };

    static QString title_of(Book book);   // "A Clavenote Help" / "A Clavenote Terms Help"
    static QString start_page(Book book); // file name inside the help folder
    static QString help_folder();         // program_folder() + "help/"

    explicit HelpViewer(Book book, QWidget* parent = nullptr);

    Book book() const { return book_; }
    QTextBrowser* browser() const { return browser_; }
    QLineEdit* search_field() const { return search_; }
    // The terms help's list of glossary terms matching the search text; null in
    // the contents help.
    QListWidget* term_list() const { return terms_list_; }
    const std::vector<Term>& terms() const { return terms_; }

    // Shows a page of the help folder ("rhythm.html", "terms.html#t-tie"). Only
    // pages inside the help folder are shown; false when there is no such page.
    bool show_page(const QString& relative);
    // The search of the field: in the terms help the first term whose name
    // contains the text (names that start with it first), else the text in the
    // pages. The text is matched as plain text. False when nothing is found.
    bool search(const QString& text);

private:
    void on_link(const QUrl& url);
    void on_search_edited(const QString& text);
    void on_search_return();
    void show_term(const QString& anchor);
    bool find_in_pages(const QString& text);
    void load_terms();
    void update_buttons();

    Book book_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* terms_list_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    std::vector<Term> terms_;
};

// The open help window of a book, or null.
HelpViewer* find_help_window(HelpViewer::Book book);

// "&Contents" and the toolbar's " Start Help File ": the program's help, titled
// "A Clavenote Help". An open window is brought to the front instead of a second.
void open_help_contents();
// "&Musical Terms": the terms help, titled "A Clavenote Terms Help", opened with
// its search field focused; an open window is brought to the front.
void open_help_terms();
inline void open_terms_help() { open_help_terms(); }

}  // namespace cn::platform
