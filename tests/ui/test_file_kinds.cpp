// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program opens by a path a user can change, replaced by each kind
// of thing that is not a readable regular file (a FIFO, a link to an endless
// device, a folder, an empty file, a huge file): nothing waits on it, nothing
// outside the user folder is touched, and the message says what is wrong.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBrowser>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/progress_store.h"
#include "platform/user_options.h"
#include "progress/sqlite_progress_store.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Ends the whole test with the case's name when the case has not ended in time:
// a hang fails instead of waiting for the test runner's own limit.
class TimeLimit {
public:
    TimeLimit(const QString& what, int seconds) : what_(what.toLocal8Bit()) {
        watcher_ = std::thread([this, seconds] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) {
                std::fprintf(stderr, "FAIL: the case \"%s\" hung for %d s\n", what_.constData(), seconds);
                std::fflush(stderr);
                ::_exit(3);
            }
        });
    }
    ~TimeLimit() {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        watcher_.join();
    }

private:
    QByteArray what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread watcher_;
};

enum class Kind { fifo, device_link, folder, empty, oversized };
const Kind all_kinds[] = {Kind::fifo, Kind::device_link, Kind::folder, Kind::empty, Kind::oversized};

const char* kind_name(Kind k) {
    switch (k) {
    case Kind::fifo: return "FIFO";
    case Kind::device_link: return "link to /dev/zero";
    case Kind::folder: return "folder";
    case Kind::empty: return "empty file";
    case Kind::oversized: return "oversized file";
    }
    return "";
}

// Puts a thing of the kind at path; an oversized file is sparse, `size` bytes long.
void make(Kind k, const QString& path, qint64 size) {
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (k) {
    case Kind::fifo: QVERIFY(::mkfifo(name.constData(), 0600) == 0); break;
    case Kind::device_link: QVERIFY(::symlink("/dev/zero", name.constData()) == 0); break;
    case Kind::folder: QVERIFY(QDir().mkpath(path)); break;
    case Kind::empty: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        break;
    }
    case Kind::oversized: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
        break;
    }
    }
}

// The reason each kind is refused with, as the messages say it.
const char* refusal(Kind k) {
    switch (k) {
    case Kind::fifo:
    case Kind::device_link:
    case Kind::folder: return "not a regular file";
    case Kind::oversized: return "larger than";
    case Kind::empty: return "empty";
    }
    return "";
}

}  // namespace

class FileKindsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app_settings() = AppSettings();
        session() = SessionState();
    }

    void the_options_file_of_any_kind_reads_as_defaults_without_waiting() {
        for (Kind k : all_kinds) {
            const QString what = QString("clavenote.ini, %1").arg(kind_name(k));
            TimeLimit limit(what, 10);
            test::UiFixture fx;
            make(k, platform::user_options_path(), platform::options_file_limit + 1);
            qputenv("CLAVENOTE_HOME", fx.home.path().toLocal8Bit());
            const platform::SoundOptions o = platform::load_sound_options();
            QVERIFY2(o == platform::SoundOptions{}, qPrintable(what));
            QCOMPARE(platform::load_notation_style(), NotationStyle::Engraved);
            QString error;
            const bool saved = platform::set_user_option("display/notation", "Classic", &error);
            // An empty file is an options file with nothing in it yet; anything else is left as it is.
            QCOMPARE(saved, k == Kind::empty);
            if (!saved) {
                QVERIFY2(error.contains(platform::user_options_path()) && error.contains(refusal(k)),
                         qPrintable(error));
            }
            QVERIFY(!QFileInfo::exists("/dev/null/refused.ini"));
        }
        // The weak-notes option beside the history follows the same rule.
        test::UiFixture fx;
        make(Kind::fifo, fx.home_file("progress.ini"), 0);
        TimeLimit limit("progress.ini, FIFO", 10);
        QVERIFY(!platform::practise_weak_notes());
        platform::set_practise_weak_notes(true);
        QVERIFY(QFileInfo(fx.home_file("progress.ini")).isFile() == false);
    }

    void a_soundfont_of_any_kind_falls_back_to_the_default_without_waiting() {
        const QString fallback = platform::find_soundfont();
        if (fallback.isEmpty()) QSKIP("no General MIDI SoundFont on this machine to fall back to");
        for (Kind k : all_kinds) {
            const QString what = QString("SoundFont, %1").arg(kind_name(k));
            TimeLimit limit(what, 20);
            test::UiFixture fx;
            const QString path = fx.home_file("chosen.sf2");
            make(k, path, platform::soundfont_file_limit + 1);
            platform::SoundOptions options;
            options.soundfont = path;
            platform::AudioEngine engine(platform::AudioEngine::Mode::offline, 44100, options);
            QVERIFY2(engine.wait_until_ready(15), qPrintable(what + ": " + engine.status_line()));
            QCOMPARE(engine.soundfont_in_use(), fallback);
            const QString notice = engine.fallback_notice();
            QVERIFY2(notice.contains(path) && notice.contains(fallback), qPrintable(notice));
            QVERIFY(!platform::AudioEngine::soundfont_loads(path));
        }
        // Through the environment (which stands for the system's SoundFont): a FIFO
        // there is never opened; the sound is off, saying why.
        test::UiFixture fx;
        const QString fifo = fx.home_file("env.sf2");
        make(Kind::fifo, fifo, 0);
        qputenv("CLAVENOTE_SOUNDFONT", QFile::encodeName(fifo));
        {
            TimeLimit limit("CLAVENOTE_SOUNDFONT, FIFO", 20);
            platform::AudioEngine engine(platform::AudioEngine::Mode::offline);
            QVERIFY(!engine.wait_until_ready(15));
            QVERIFY(engine.finished_starting());
            QVERIFY2(engine.off_reason().contains("env.sf2 could not be loaded"), qPrintable(engine.off_reason()));
        }
        qunsetenv("CLAVENOTE_SOUNDFONT");
    }

    void an_unknown_output_falls_back_to_the_automatic_choice() {
        TimeLimit limit("unknown audio output", 30);
        platform::SoundOptions options;
        options.driver = "no-such-output";
        platform::AudioEngine engine(platform::AudioEngine::Mode::device, 44100, options);
        engine.start();
        QVERIFY(engine.wait_until_started(25));
        QVERIFY2(engine.fallback_notice().contains("\"no-such-output\"") &&
                     engine.fallback_notice().contains("automatic choice"),
                 qPrintable(engine.fallback_notice()));
        // The automatic choice found an output, or there is none on this machine at all.
        QVERIFY2(engine.can_sound() || engine.off_reason().contains("no audio output"), qPrintable(engine.status_line()));
    }

    void a_song_of_any_kind_is_named_with_its_reason_and_the_shipped_piece_plays() {
        const QString shipped = song_file_path("march");
        QVERIFY2(QFileInfo(shipped).isFile(), qPrintable(shipped));
        for (Kind k : all_kinds) {
            const QString what = QString("songs folder, %1").arg(kind_name(k));
            TimeLimit limit(what, 10);
            test::UiFixture fx;
            const QString own = fx.home_file("songs/march.mid");
            make(k, own, platform::sound_file_limit + 1);
            QCOMPARE(song_file_path("march"), shipped);
            // A folder of the name is no recording at all: nothing to say.
            if (k == Kind::folder) {
                QVERIFY(fx.boxes.empty());
                continue;
            }
            QCOMPARE(fx.boxes.size(), size_t(1));
            const QString text = fx.boxes[0].text;
            QVERIFY2(text.contains(own) && text.contains(refusal(k)) && text.contains("plays in its place"),
                     qPrintable(text));
            // Once a run.
            QCOMPARE(song_file_path("march"), shipped);
            QCOMPARE(fx.boxes.size(), size_t(1));
        }
        // A piece longer than 15 minutes (the slowest tempo, then the end 2^28 ticks later).
        test::UiFixture fx;
        const QString own = fx.home_file("songs/lullaby.mid");
        QDir().mkpath(fx.home_file("songs"));
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("4D546864000000060000000100014D54726B0000000E00FF5103FFFFFFFFFFFF7FFF2F00"));
        f.close();
        QVERIFY(song_file_path("lullaby") != own);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY2(fx.boxes[0].text.contains("is longer than 15 minutes"), qPrintable(fx.boxes[0].text));
    }

    void a_history_of_any_kind_is_moved_aside_and_nothing_beside_its_target_is_written() {
        for (Kind k : all_kinds) {
            const QString what = QString("progress.sqlite, %1").arg(kind_name(k));
            TimeLimit limit(what, 20);
            test::UiFixture fx;
            QStringList notices;
            platform::set_progress_notice_handler([&notices](const QString& t) { notices << t; });
            const QString path = fx.home_file("progress.sqlite");
            make(k, path, platform::history_file_limit + 1);
            {
                platform::SqliteProgressStore store(path, 300);
                QCoreApplication::processEvents();
                QVERIFY2(store.recording(), qPrintable(what));
                QCOMPARE(store.path(), path);
                AnswerRecord r;
                r.activity = "Intervals";
                r.correct = true;
                store.record(r);
                store.flush();
                QCOMPARE(int(store.answers().size()), 1);
            }
            if (k == Kind::empty) {
                QVERIFY2(notices.isEmpty(), qPrintable(notices.join('|')));
            } else {
                QCOMPARE(notices.size(), 1);
                QVERIFY2(notices[0].contains(k == Kind::device_link ? "it is a link" : refusal(k)) &&
                             notices[0].contains("progress.sqlite.damaged"),
                         qPrintable(notices[0]));
                // The old thing keeps its kind under the new name: a link still points at the device.
                QFileInfo aside(path + ".damaged");
                QVERIFY(aside.exists() || aside.isSymLink());
                if (k == Kind::device_link) QCOMPARE(aside.symLinkTarget(), QString("/dev/zero"));
            }
            QVERIFY(!QFileInfo::exists("/dev/zero-wal") && !QFileInfo::exists("/dev/zero-journal"));
            platform::set_progress_notice_handler({});
        }
    }

    void help_pictures_and_pages_of_any_kind_load_as_nothing() {
        test::UiFixture fx;
        // A help folder of the test's own: a page that shows a picture of each kind.
        const QString data = fx.home_file("data");
        QDir().mkpath(data + "/help");
        QString html = "<html><body><p>Pictures</p>";
        for (Kind k : all_kinds) {
            const QString file = QString("pic%1.png").arg(int(k));
            make(k, data + "/help/" + file, platform::help_file_limit + 1);
            html += QString("<img src=\"%1\" width=\"20\" height=\"20\">").arg(file);
        }
        html += "<img src=\"page.css\"></body></html>";
        make(Kind::fifo, data + "/help/page.css", 0);
        for (const char* page : {"index.html", "terms.html"}) {
            QFile f(data + "/help/" + page);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(html.toUtf8());
        }
        make(Kind::fifo, data + "/help/other.html", 0);
        const QByteArray old_data = qgetenv("CLAVENOTE_DATA_DIR");
        qputenv("CLAVENOTE_DATA_DIR", QFile::encodeName(data));
        {
            TimeLimit limit("help pictures", 20);
            platform::HelpViewer viewer(platform::HelpViewer::Book::contents);
            viewer.resize(600, 400);
            viewer.show();
            QCoreApplication::processEvents();
            viewer.grab();  // lays out and draws every picture
            QTextBrowser* page = viewer.browser();
            QVERIFY(page->toPlainText().contains("Pictures"));
            for (Kind k : all_kinds) {
                TimeLimit each(QString("help picture, %1").arg(kind_name(k)), 10);
                const QVariant v = page->loadResource(QTextDocument::ImageResource, QUrl(QString("pic%1.png").arg(int(k))));
                QVERIFY(v.isValid());
                QVERIFY(v.toByteArray().isEmpty());
            }
            // The search reads every page, the FIFO among them, for its words.
            QVERIFY(!viewer.search("no such words anywhere"));
        }
        {
            TimeLimit limit("help terms", 20);
            platform::HelpViewer terms(platform::HelpViewer::Book::terms);
            terms.grab();
        }
        qputenv("CLAVENOTE_DATA_DIR", old_data);
    }
};

QTEST_MAIN(FileKindsTest)
#include "test_file_kinds.moc"
