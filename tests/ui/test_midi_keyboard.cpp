// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard end to end: a JACK server with the dummy backend started by
// the test, a second JACK client that plays into the program's port, and the
// lessons answering what it plays. Without any MIDI server, or without the MIDI
// plug-in, the program says why once and the lessons work with the mouse.
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "core/midi_answers.h"
#include "lessons/key_lessons.h"
#include "lessons/sight_read.h"
#include "lessons/sr_drill.h"
#include "notation/keyboard.h"
#include "platform/midi_input.h"
#include "settings/midi_dialog.h"
#include "shell/about_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;
using platform::midi_input;

namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes note_on(int key, int velocity = 90) { return {0x90, std::uint8_t(key + 21), std::uint8_t(velocity)}; }
Bytes note_off(int key) { return {0x80, std::uint8_t(key + 21), 0}; }

// A JACK server of the test's own (a name of its own, so nothing else running
// is touched), stopped when the test ends.
class JackServer {
public:
    JackServer() {
        name_ = QStringLiteral("clavenote-test-%1").arg(getpid());
        qputenv("JACK_DEFAULT_SERVER", name_.toLocal8Bit());
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("jackd"), {"--no-realtime", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "256"});
        if (!server_.waitForStarted(10000)) return;
        for (int i = 0; i < 200 && !running_; ++i) {
            jack_status_t status;
            if (jack_client_t* c = jack_client_open("probe", JackNoStartServer, &status)) {
                jack_client_close(c);
                running_ = true;
            } else {
                QThread::msleep(50);
            }
        }
    }
    ~JackServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
        qunsetenv("JACK_DEFAULT_SERVER");
    }
    bool running() const { return running_; }
    QByteArray output() { return server_.readAll(); }

private:
    QString name_;
    QProcess server_;
    bool running_ = false;
};

// The second client: a MIDI keyboard that plays the messages it is given, one
// message per audio frame.
class Keyboard {
public:
    Keyboard() {
        client_ = jack_client_open("Test Piano", JackNoStartServer, nullptr);
        if (!client_) return;
        port_ = jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &Keyboard::process, this);
        jack_activate(client_);
    }
    ~Keyboard() { unplug(); }
    bool ok() const { return client_ && port_; }
    void play(const Bytes& m) {
        std::lock_guard lock(mutex_);
        queue_.push_back(m);
    }
    bool idle() {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }
    void unplug() {
        if (!client_) return;
        jack_deactivate(client_);
        jack_client_close(client_);
        client_ = nullptr;
    }

private:
    static int process(jack_nframes_t frames, void* data) {
        auto* k = static_cast<Keyboard*>(data);
        void* buffer = jack_port_get_buffer(k->port_, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock lock(k->mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return 0;
        for (jack_nframes_t t = 0; t < frames && !k->queue_.empty(); ++t) {
            const Bytes& m = k->queue_.front();
            jack_midi_event_write(buffer, t, m.data(), m.size());
            k->queue_.pop_front();
        }
        return 0;
    }
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::mutex mutex_;
    std::deque<Bytes> queue_;
};

void make_active(QWidget& w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

}  // namespace

class MidiKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(7);
    }

    void a_keyboard_on_a_jack_server_answers_the_lessons() {
        test::UiFixture fx;
        JackServer server;
        QVERIFY2(server.running(), server.output().constData());
        platform::set_midi_input(std::make_unique<platform::MidiInput>());
        Keyboard piano;
        QVERIFY(piano.ok());
        midi_input().start();
        QVERIFY(midi_input().wait_until_started());
        QTRY_VERIFY(midi_input().status_line().contains("JACK"));
        // The source is found and connected (the look for new sources does it).
        QTRY_VERIFY(!midi_input().sources().empty() && midi_input().sources()[0].connected);
        QCOMPARE(midi_input().sources()[0].name, QString("Test Piano:keys"));

        // The dialog lists the source and lights the keys played.
        {
            MidiDialog dialog;
            QCOMPARE(int(dialog.source_boxes().size()), 1);
            QVERIFY(dialog.source_boxes()[0]->isChecked());
            QVERIFY(!dialog.sound_keys()->isChecked());
            QVERIFY(!dialog.octave_must_match()->isChecked());
            piano.play(note_on(middle_c_key));
            QTRY_VERIFY(dialog.keys()->held().count(middle_c_key));
            piano.play(note_off(middle_c_key));
            QTRY_VERIFY(dialog.keys()->held().empty());
        }

        // Sight reading: a right key counts and moves the progress marker, a wrong
        // one counts as a wrong answer.
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        make_active(w);
        const int asked = w.note().key;
        piano.play(note_on(asked + 12));  // any octave
        piano.play(note_off(asked + 12));
        QTRY_COMPARE(w.note_position(), 2);
        QCOMPARE(session().counters.treble_attempts, 1);
        QCOMPARE(session().counters.treble_correct, 1);
        QVERIFY(w.Image1[0]->isVisible());
        const int wrong = w.note().key + 1;
        piano.play(note_on(wrong));
        piano.play(note_off(wrong));
        QTRY_COMPARE(session().counters.treble_attempts, 2);
        QCOMPARE(session().counters.treble_correct, 1);
        QCOMPARE(w.note_position(), 2);
        w.hide();

        // Piano keys: the played key is pressed on the strip and answers.
        PianoKeysWindow keys("Treble ");
        keys.open_in_main_window();
        make_active(keys);
        std::vector<int> pressed;
        QString picture_when_pressed;
        connect(keys.strip(), &KeyboardStrip::key_pressed, this, [&](int n) {
            pressed.push_back(n);
            picture_when_pressed = keys.strip()->key(n)->picture_name();
        });
        const int key = keys.note().key;
        piano.play(note_on(key));
        piano.play(note_off(key));
        QTRY_COMPARE(keys.note_position(), 2);
        QCOMPARE(pressed, std::vector<int>{key});
        if (is_white_key(key)) QCOMPARE(picture_when_pressed, keys.strip()->key_press);
        QCOMPARE(session().counters.treble_correct, 2);

        // Unplugged mid-lesson: the lesson goes on with the mouse.
        piano.unplug();
        QTRY_VERIFY(midi_input().sources().empty());
        keys.strip()->key_clicked(keys.note().key);
        QCOMPARE(keys.note_position(), 3);
        keys.hide();
        platform::set_midi_input(nullptr);
    }

    void bad_input_and_a_flood_leave_the_lesson_working() {
        test::UiFixture fx;
        JackServer server;
        QVERIFY(server.running());
        platform::set_midi_input(std::make_unique<platform::MidiInput>());
        Keyboard piano;
        QVERIFY(piano.ok());
        midi_input().start();
        QVERIFY(midi_input().wait_until_started());
        QTRY_VERIFY(!midi_input().sources().empty() && midi_input().sources()[0].connected);

        SightReadWindow w("Treble ");
        w.open_in_main_window();
        make_active(w);
        int downs = 0;
        connect(&midi_input(), &platform::MidiInput::key_down, this, [&] { ++downs; });

        // Nothing here is a key: running status, system exclusive, clock, active
        // sensing, and notes off the piano.
        const Bytes junk[] = {{60, 100},
                              {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                              {0xF8},
                              {0xFE},
                              {0x90, 20, 100},
                              {0x90, 109, 100},
                              {0x90, 127, 100},
                              {0xB0, 64, 127}};
        for (const Bytes& m : junk) piano.play(m);
        QTRY_VERIFY(piano.idle());
        QTest::qWait(200);
        QCOMPARE(downs, 0);
        QCOMPARE(session().counters.treble_attempts, 0);

        // With the octave to match, keys above the novice treble notes are all wrong.
        platform::MidiOptions exact;
        exact.octave_must_match = true;
        midi_input().set_options(exact);

        // A flood: 1,000 notes a second for ten seconds. The queue never grows
        // past its limit and is drained when the flood stops.
        std::atomic<bool> flooding{true};
        std::thread flood([&] {
            for (int i = 0; i < 10000; ++i) {
                const int k = 50 + i % 38;
                midi_input().receive(note_on(k).data(), 3);
                midi_input().receive(note_off(k).data(), 3);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            flooding = false;
        });
        std::size_t most = 0;
        while (flooding) {
            most = std::max(most, midi_input().pending());
            QTest::qWait(5);
        }
        flood.join();
        QVERIFY(most <= platform::MidiInput::max_pending);
        QTRY_COMPARE(midi_input().pending(), std::size_t(0));
        QVERIFY(downs > 1000);
        QCOMPARE(session().counters.treble_correct, 0);

        // The lesson still answers a key played afterwards, at once.
        QTest::qWait(300);
        const int position = w.note_position();
        const int before = session().counters.treble_correct;
        piano.play(note_on(w.note().key));
        QTRY_COMPARE(session().counters.treble_correct, before + 1);
        QVERIFY(w.note_position() != position || w.lines_done() > 0);
        w.hide();
        platform::set_midi_input(nullptr);
    }

    void keys_go_only_to_the_front_window_and_not_while_it_is_busy() {
        test::UiFixture fx;
        platform::set_midi_input(std::make_unique<platform::MidiInput>());
        SightReadWindow front("Treble ");
        SightReadWindow behind("Bass ");
        behind.open_in_main_window();
        front.open_in_main_window();
        make_active(front);
        const int bass_key = behind.note().key;
        midi_input().receive(note_on(front.note().key).data(), 3);
        QTRY_COMPARE(front.note_position(), 2);
        QCOMPARE(behind.note_position(), 1);
        QCOMPARE(session().counters.bass_attempts, 0);

        // A press that waited while the program was busy is dropped, not queued.
        emit midi_input().key_down(front.note().key, platform::midi_clock_ms() - 2000);
        QCOMPARE(front.note_position(), 2);
        QCOMPARE(session().counters.treble_attempts, 1);

        // The octave rule: an octave off no longer answers.
        platform::MidiOptions o;
        o.octave_must_match = true;
        midi_input().set_options(o);
        emit midi_input().key_down(front.note().key + 12, platform::midi_clock_ms());
        QCOMPARE(session().counters.treble_attempts, 2);
        QCOMPARE(session().counters.treble_correct, 1);
        emit midi_input().key_down(front.note().key, platform::midi_clock_ms());
        QCOMPARE(session().counters.treble_correct, 2);
        (void)bass_key;
        platform::set_midi_input(nullptr);
    }

    void without_a_midi_system_or_its_plug_in_the_program_says_why_once_and_the_mouse_works() {
        QTemporaryDir no_plugins;
        struct Case {
            const char* name;
            QString plugin_folder;  // "" for the program's own
            QString says;
        };
        const Case cases[] = {
            {"no MIDI system", "", "MIDI keyboard: off, no MIDI system"},
            {"no MIDI plug-in", no_plugins.path(),
             "MIDI keyboard: off, the MIDI plug-in " + no_plugins.path() +
                 "/libclavenote_midi.so could not be loaded: cannot open shared object file"},
        };
        for (const Case& c : cases) {
            qInfo() << "case" << c.name;
            test::UiFixture fx;
            // No JACK server by this name, and an ALSA set-up without a sequencer.
            qputenv("JACK_DEFAULT_SERVER", "clavenote-none");
            QTemporaryFile empty_alsa;
            QVERIFY(empty_alsa.open());
            qputenv("ALSA_CONFIG_PATH", empty_alsa.fileName().toLocal8Bit());
            if (!c.plugin_folder.isEmpty()) qputenv("CLAVENOTE_PLUGIN_DIR", c.plugin_folder.toLocal8Bit());

            // Standard error goes to a file while the input starts.
            QTemporaryFile err;
            QVERIFY(err.open());
            fflush(stderr);
            const int saved = dup(2);
            dup2(err.handle(), 2);
            platform::set_midi_input(std::make_unique<platform::MidiInput>());
            midi_input().start();
            const bool on = midi_input().wait_until_started();
            QTest::qWait(1500);  // the input would have looked for sources by now
            fflush(stderr);
            dup2(saved, 2);
            ::close(saved);
            qunsetenv("ALSA_CONFIG_PATH");
            qunsetenv("JACK_DEFAULT_SERVER");
            qunsetenv("CLAVENOTE_PLUGIN_DIR");
            QVERIFY(!on);

            err.seek(0);
            const QString said = QString::fromLocal8Bit(err.readAll());
            if (!said.contains("MIDI keyboard")) qWarning() << said << midi_input().status_line();
            QCOMPARE(said.count("MIDI keyboard: off"), 1);
            QVERIFY2(midi_input().status_line().startsWith(c.says), qPrintable(midi_input().status_line()));
            about_window().refresh();
            QVERIFY(about_window().sound_label()->text().contains(midi_input().status_line()));
            {
                MidiDialog dialog;
                QCOMPARE(dialog.status()->text(), midi_input().status_line());
                QVERIFY(dialog.source_boxes().empty());
            }

            // Every keyboard-strip and letter lesson still answers the mouse.
            SightReadWindow w("Bass ");
            w.open_in_main_window();
            w.answer(w.note().name[0] - 'A');
            QCOMPARE(w.note_position(), 2);
            PianoKeysWindow keys("Bass ");
            keys.open_in_main_window();
            keys.strip()->key_clicked(keys.note().key);
            QCOMPARE(keys.note_position(), 2);
            NoteIdWindow id("Treble ");
            id.open_in_main_window();
            id.strip()->key_clicked(id.note().key);
            QCOMPARE(id.note_position(), 2);
            platform::set_midi_input(nullptr);
        }
    }
};

QTEST_MAIN(MidiKeyboardTest)
#include "test_midi_keyboard.moc"
