// SPDX-License-Identifier: GPL-3.0-or-later
// Options > Sound: the choices, where they are kept, the refusal of a bad SoundFont,
// the start screen's line when there is no sound, and the test chord heard through a
// PulseAudio null sink started by the test.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/fluid_library.h"
#include "platform/user_options.h"
#include "settings/settings_store.h"
#include "shell/main_window.h"
#include "sound/sound_dialog.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;
using platform::AudioEngine;
using platform::SoundOptions;

namespace {

// Returns the canonical path of the first of two system SoundFonts that exists, or an empty
// string; the null-sink test then tries this font after the default one.
QString second_soundfont() {
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/MuseScore_General.sf3"})
        if (QFileInfo::exists(QString::fromLatin1(p))) return QFileInfo(QString::fromLatin1(p)).canonicalFilePath();
    return {};
}

// Installs a fresh engine at 44100 Hz with the given options as the global engine and starts it at
// once.
void use_engine(AudioEngine::Mode mode, const SoundOptions& o) {
    platform::set_audio_engine(std::make_unique<AudioEngine>(mode, 44100, o));
    platform::audio_engine().start();
}

// A PulseAudio server of the test's own with one null sink; its monitor is recorded.
class NullSink {
public:
    // Returns false when pulseaudio or parec is missing, so the caller skips. The server runs in
    // the foreground with no default script and never exits when idle; its runtime and home
    // directories are the temporary directory, with an anonymous native socket there and one null
    // sink named clavenote_test.
    bool start() {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty() ||
            QStandardPaths::findExecutable("parec").isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("HOME", dir_.path());
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start("pulseaudio",
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                       "-L", "module-native-protocol-unix socket=" + socket() + " auth-anonymous=1",
                       "-L", "module-null-sink sink_name=clavenote_test"});
        if (!server_.waitForStarted()) return false;
        // Waits up to 200 × 25 ms = 5 s for the socket file to appear.
        for (int i = 0; i < 200 && !QFileInfo::exists(socket()); ++i) QTest::qWait(25);
        // PULSE_SERVER is set even when the wait ran out; the return value reports whether the
        // socket appeared. Engines made after this point are given this server.
        qputenv("PULSE_SERVER", ("unix:" + socket()).toLocal8Bit());
        return QFileInfo::exists(socket());
    }
    // Clears PULSE_SERVER, then stops the recorder before the server, giving each up to 5 s to
    // end.
    ~NullSink() {
        qunsetenv("PULSE_SERVER");
        if (recorder_) {
            recorder_->terminate();
            recorder_->waitForFinished(5000);
        }
        server_.terminate();
        server_.waitForFinished(5000);
    }
    // Starts recording the sink's monitor; returns once sound data flows.
    bool start_recording() {
        // parec reads the sink's monitor as raw signed 16-bit little-endian mono at 44100 Hz, with
        // a 20 ms latency so that data arrives in small pieces. Waiting up to 20 s for the first
        // bytes ensures that later reads measure a stream already flowing.
        recorder_ = std::make_unique<QProcess>();
        recorder_->start("parec", {"--server=unix:" + socket(), "-d", "clavenote_test.monitor", "--raw",
                                   "--format=s16le", "--rate=44100", "--channels=1", "--latency-msec=20"});
        if (!recorder_->waitForStarted()) return false;
        QDeadlineTimer give_up(20000);
        while (recorder_->bytesAvailable() == 0 && !give_up.hasExpired()) recorder_->waitForReadyRead(100);
        return recorder_->bytesAvailable() > 0;
    }
    // Forgets what was recorded so far.
    void skip_recorded() { recorder_->readAllStandardOutput(); }
    // The loudest sample (0 to 32767) of the next `seconds` of sound; -1 when the sound
    // stopped coming.
    int peak_of_next(double seconds) {
        // Two bytes per mono sample, so 1.0 s wants 88200 bytes. Reads continue in 100 ms waits
        // until that much has arrived or 30 s have passed; bytes beyond `wanted` are consumed here
        // but not examined.
        const qsizetype wanted = qsizetype(seconds * 44100) * 2;
        QByteArray raw;
        QDeadlineTimer give_up(30000);
        while (raw.size() < wanted && !give_up.hasExpired()) {
            recorder_->waitForReadyRead(100);
            raw += recorder_->readAllStandardOutput();
        }
        // Too little data yields -1 after logging the byte count, the process state and parec's
        // error output; callers then fail their check of the peak.
        if (raw.size() < wanted) {
            qWarning("recorded %lld bytes; recorder state %d: %s", static_cast<long long>(raw.size()),
                     int(recorder_->state()), recorder_->readAllStandardError().constData());
            return -1;
        }
        int peak = 0;
        // Each byte pair is joined little-endian and read as signed: 0x18 then 0xFC give 0xFC18,
        // which is -1000, so it counts as 1000.
        for (qsizetype i = 0; i + 1 < wanted; i += 2)
            peak = std::max(peak, std::abs(int(qint16(quint8(raw[i]) | (quint8(raw[i + 1]) << 8)))));
        return peak;
    }

private:
    // One path serves both the server's -L argument and PULSE_SERVER, so the two always agree.
    QString socket() const { return dir_.path() + "/native"; }
    // Declared before the processes, so it is destroyed after them: the server and recorder end
    // before their directory is removed.
    QTemporaryDir dir_;
    QProcess server_;
    std::unique_ptr<QProcess> recorder_;
};

}  // namespace

class SoundDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Program state is reset before each test; each test then makes its own UiFixture.
    void init() {
        test::reset_program_state();
    }

    // Choices accepted in the dialog must appear under sound/ in clavenote.ini in the fixture's
    // home and be read back by load_sound_options. value_or turns a missing cnwin.set into an
    // empty array, so the font path must not appear in either case.
    void choices_go_to_the_options_file_only() {
        test::UiFixture fx;
        const QString font = platform::find_soundfont();
        QVERIFY2(!font.isEmpty(), "the build installs a General MIDI SoundFont");
        {
            SoundDialog d;
            QCOMPARE(d.windowTitle(), QString("Sound"));
            QVERIFY(d.choose_soundfont(font));
            // findData picks the entry whose item data is 1024; if no entry had it, the result
            // would be -1 and the selection would be cleared.
            d.buffer_list()->setCurrentIndex(d.buffer_list()->findData(1024));
            d.volume_slider()->setValue(80);
            // Accepted inside its own scope, so the dialog is destroyed before the ini file is
            // read.
            d.accept();
        }
        QSettings ini(fx.home_file("clavenote.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("sound/soundfont").toString(), font);
        QCOMPARE(ini.value("sound/buffer_frames").toInt(), 1024);
        QCOMPARE(ini.value("sound/volume").toInt(), 80);
        const SoundOptions kept = platform::load_sound_options();
        QCOMPARE(kept.buffer_frames, 1024);
        // The engine now runs with the kept choices, and the lesson settings file is untouched.
        QCOMPARE(platform::audio_engine().options().buffer_frames, 1024);
        QVERIFY(!platform::read_file(fx.home_file("cnwin.set")).value_or(QByteArray()).contains(font.toLocal8Bit()));

        // Cancel puts back what was in use, even after a Test Sound with other choices.
        {
            SoundDialog d;
            QCOMPARE(d.buffer_list()->currentData().toInt(), 1024);
            QCOMPARE(d.volume_slider()->value(), 80);
            d.buffer_list()->setCurrentIndex(d.buffer_list()->findData(128));
            // Test Sound applies 128 to the running engine at once; reject must then bring both
            // the engine and the stored options back to 1024.
            d.test_sound();
            QCOMPARE(platform::audio_engine().options().buffer_frames, 128);
            d.reject();
        }
        QCOMPARE(platform::audio_engine().options().buffer_frames, 1024);
        QCOMPARE(platform::load_sound_options().buffer_frames, 1024);
    }

    // Four refusals: text under an .sf2 name, an empty .sf3, a path that does not exist, and a
    // directory. For each, the error line must name the path and say the font in use is kept, and
    // neither the field nor choices() may change.
    void a_file_that_is_not_a_soundfont_is_refused() {
        test::UiFixture fx;
        QFile text(fx.home_file("notes.sf2"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a SoundFont\n");
        text.close();
        QFile empty(fx.home_file("empty.sf3"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QString cases[] = {fx.home_file("notes.sf2"), fx.home_file("empty.sf3"),
                                 fx.home_file("missing.sf2"), fx.home.path()};
        SoundDialog d;
        const QString before = d.soundfont_field()->text();
        const QString chosen_before = d.choices().soundfont;
        for (const QString& path : cases) {
            QVERIFY2(!d.choose_soundfont(path), qPrintable(path));
            // isVisibleTo works on the dialog even though it is never shown, so the error line's
            // own visibility is what is tested.
            QVERIFY(d.error_line()->isVisibleTo(&d));
            QVERIFY2(d.error_line()->text().contains(path), qPrintable(d.error_line()->text()));
            QVERIFY(d.error_line()->text().contains("The SoundFont in use is kept."));
            QCOMPARE(d.soundfont_field()->text(), before);
            QCOMPARE(d.choices().soundfont, chosen_before);
        }
        QVERIFY(d.choose_soundfont(platform::find_soundfont()));
        // Choosing a good font afterwards hides the error line again.
        QVERIFY(!d.error_line()->isVisibleTo(&d));
    }

    void latency_follows_the_buffer() {
        test::UiFixture fx;
        SoundDialog d;
        const std::pair<int, QString> cases[] = {
            {64, "latency 2.9 ms"}, {256, "latency 11.6 ms"}, {1024, "latency 46.4 ms"}, {4096, "latency 185.8 ms"}};
        for (const auto& [frames, text] : cases) {
            d.buffer_list()->setCurrentIndex(d.buffer_list()->findData(frames));
            QCOMPARE(d.latency_label()->text(), text);
        }
    }

    // The start screen says why there is no sound and where to fix it; with sound it says nothing.
    void start_screen_says_why_there_is_no_sound() {
        // A JACK server name of the test's own, so a server running on the
        // machine is never the output that is "not there".
        qputenv("JACK_NO_START_SERVER", "1");
        qputenv("JACK_DEFAULT_SERVER",
                QByteArray("clavenote-none-") + QByteArray::number(QCoreApplication::applicationPid()));
        // problem is the prefix the start screen's line must begin with; the first case's prefix
        // stops at "the default SoundFont ", leaving the rest of that sentence unchecked.
        struct Case {
            const char* name;
            AudioEngine::Mode mode;
            QString soundfont;
            QString driver;
            QString problem;  // empty: no line
        };
        const Case cases[] = {
            // The default SoundFont plays in place of the chosen one; the line says so.
            {"damaged SoundFont", AudioEngine::Mode::offline, "/nonexistent/broken.sf2", "",
             "The SoundFont /nonexistent/broken.sf2 chosen under Options > Sound could not be used (No such file or "
             "directory); the default SoundFont "},
            // The automatic choice is tried after the chosen output; here there is none.
            {"output not there", AudioEngine::Mode::device, "", "jack",
             "No audio output could be opened. To fix it, open Options > Sound."},
            {"sound works", AudioEngine::Mode::offline, "", "", ""},
        };
        // Each case builds its own fixture, engine and main window, with the music entry screen
        // setting turned off.
        for (const Case& c : cases) {
            test::UiFixture fx;
            app_settings().show_music_entry_screen = flag_false;
            use_engine(c.mode, SoundOptions{c.soundfont, c.driver, 256, 50});
            MainWindow w;
            w.load();
            w.resize(1024, 768);
            w.show();
            // The line's visibility is compared only after the engine reports it has finished
            // starting, which is allowed up to 30 s.
            QTRY_VERIFY_WITH_TIMEOUT(platform::audio_engine().finished_starting(), 30000);
            QTRY_COMPARE(w.sound_line()->isVisibleTo(w.start_screen()), !c.problem.isEmpty());
            if (!c.problem.isEmpty()) {
                QVERIFY2(w.sound_line()->text().startsWith(c.problem) &&
                             w.sound_line()->text().endsWith("To fix it, open Options > Sound."),
                         qPrintable(w.sound_line()->text()));
                // Below the piano picture, inside the screen.
                QVERIFY2(w.sound_line()->y() > w.piano_picture()->geometry().bottom(), c.name);
            }
        }
        qunsetenv("JACK_NO_START_SERVER");
        qunsetenv("JACK_DEFAULT_SERVER");
    }

    // Without an audio output the SoundFont is not loaded at all; once an output is
    // there, the dialog's test starts the sound again and the chord is heard.
    void soundfont_is_loaded_only_once_an_output_is_there() {
        test::UiFixture fx;
        // A socket that does not exist makes the pulseaudio driver fail; the variable is cleared
        // once starting ends, so the null sink below can set its own server.
        qputenv("PULSE_SERVER", "unix:/nonexistent/clavenote-no-server");
        use_engine(AudioEngine::Mode::device, SoundOptions{{}, "pulseaudio", 256, 50});
        QTRY_VERIFY_WITH_TIMEOUT(platform::audio_engine().finished_starting(), 30000);
        qunsetenv("PULSE_SERVER");
        QVERIFY(!platform::audio_engine().can_sound());
        QCOMPARE(platform::audio_engine().soundfont_in_use(), QString());
        // PulseAudio first, then the automatic choice: nothing opens here.
        QCOMPARE(platform::audio_engine().problem(), QString("No audio output could be opened."));
        // The notice must name the chosen driver in quotes; the status line must say the SoundFont
        // is not loaded.
        QVERIFY(platform::audio_engine().fallback_notice().contains("\"pulseaudio\""));
        QVERIFY2(platform::audio_engine().status_line().contains("not loaded"),
                 qPrintable(platform::audio_engine().status_line()));
        // Nor is the synthesizer's library kept in memory.
        QVERIFY(!platform::fluid_library_open());

        NullSink sink;
        if (!sink.start()) QSKIP("pulseaudio and parec are not installed");
        // The dialog is made before recording starts, and what was recorded up to the end of the
        // chord is skipped, so the one-second peak covers sound after the chord has played.
        SoundDialog d;
        QVERIFY(sink.start_recording());
        d.test_button()->click();
        QTRY_VERIFY_WITH_TIMEOUT(d.test_chord_played(), 30000);
        QCOMPARE(platform::audio_engine().soundfont_in_use(), platform::find_soundfont());
        sink.skip_recorded();
        const int peak = sink.peak_of_next(1.0);
        QVERIFY2(peak > 1000, qPrintable(QString("peak %1").arg(peak)));
        d.reject();
        // Closing with reject leaves the restarted output running and the library loaded.
        QVERIFY(platform::audio_engine().can_sound());
        QVERIFY(platform::fluid_library_open());
    }

    // A machine whose synthesizer library is missing: no sound, the reason in words,
    // and everything else goes on.
    void a_missing_synthesizer_library_is_named_and_nothing_breaks() {
        test::UiFixture fx;
        // The variable stays set across both static checks, so soundfont_loads and
        // available_drivers see the same missing library as the engine; it is cleared before the
        // results are compared.
        qputenv("CLAVENOTE_FLUIDSYNTH", "/nonexistent/libfluidsynth.so.3");
        use_engine(AudioEngine::Mode::offline, SoundOptions{});
        QVERIFY(!platform::audio_engine().wait_until_ready());
        QString why;
        const bool loads = AudioEngine::soundfont_loads(platform::find_soundfont(), &why);
        const QStringList drivers = AudioEngine::available_drivers();
        qunsetenv("CLAVENOTE_FLUIDSYNTH");
        // The engine's reason is lower case with no full stop, while the loader's message starts
        // with a capital and ends with one.
        QCOMPARE(platform::audio_engine().off_reason(),
                 QString("the FluidSynth library /nonexistent/libfluidsynth.so.3 could not be opened"));
        QVERIFY(!loads);
        QCOMPARE(why, QString("The FluidSynth library /nonexistent/libfluidsynth.so.3 could not be opened."));
        QVERIFY(drivers.isEmpty());
        // Nothing plays, and nothing breaks.
        platform::audio_engine().play_key(60, true);
        // 512 frames are rendered after a key press; the largest left sample must be exactly 0.0f.
        std::vector<float> left(512), right(512);
        platform::audio_engine().render(left.data(), right.data(), 512);
        QCOMPARE(*std::max_element(left.begin(), left.end()), 0.0f);
        SoundDialog d;
        d.reject();
    }

    void test_chord_is_heard_through_the_null_sink() {
        test::UiFixture fx;
        NullSink sink;
        // The sink is started before the engine, so PULSE_SERVER already points at it when the
        // pulseaudio driver opens.
        if (!sink.start()) QSKIP("pulseaudio and parec are not installed");
        use_engine(AudioEngine::Mode::device, SoundOptions{{}, "pulseaudio", 256, 50});
        QTRY_VERIFY_WITH_TIMEOUT(platform::audio_engine().finished_starting(), 30000);
        QVERIFY2(platform::audio_engine().can_sound(), qPrintable(platform::audio_engine().status_line()));

        SoundDialog d;
        QCOMPARE(d.output_list()->currentData().toString(), QString("pulseaudio"));
        QVERIFY(d.status_label()->text().contains("PulseAudio"));

        // Nothing plays: the monitor is silent.
        QVERIFY(sink.start_recording());
        // Before anything plays, 0.5 s of the monitor must peak at exactly 0.
        QCOMPARE(sink.peak_of_next(0.5), 0);

        // The default font is tried first, then a second one when installed. Each must become the
        // font in use after its test chord and peak above 1000 in the second that follows.
        QStringList fonts = {platform::find_soundfont()};
        if (!second_soundfont().isEmpty()) fonts << second_soundfont();
        for (const QString& font : fonts) {
            QVERIFY(d.choose_soundfont(font));
            d.test_button()->click();
            QTRY_VERIFY_WITH_TIMEOUT(d.test_chord_played(), 30000);
            QCOMPARE(platform::audio_engine().soundfont_in_use(), font);
            sink.skip_recorded();
            const int peak = sink.peak_of_next(1.0);
            QVERIFY2(peak > 1000, qPrintable(QString("%1: peak %2").arg(font).arg(peak)));
        }
        d.reject();
    }
};

QTEST_MAIN(SoundDialogTest)
#include "test_sound_dialog.moc"
