// SPDX-License-Identifier: GPL-3.0-or-later
// Sound rendered off line: the generated files sound the notes they should, a new
// sound of one kind cuts off the last one of that kind, and waits last as long
// as the file.
#include <QtTest>
#include <cmath>

#include "core/midi_sequence.h"
#include "core/wave.h"
#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Sample rate shared by the offline engine, every rendered buffer and the tone file, so a time in
// seconds becomes a frame index as seconds * rate: 0.3 s is frame 13230.
constexpr int rate = 44100;

// Two channel buffers of equal length, filled by one render call; the measurements below read only
// the left one.
struct Rendered {
    std::vector<float> left, right;
};

// The frame count is truncated, so 0.2 s gives 8820 frames; times later passed to strength and
// loudness count from the start of this returned stretch.
Rendered render(double seconds) {
    Rendered r;
    const int frames = int(seconds * rate);
    r.left.resize(frames);
    r.right.resize(frames);
    platform::audio_engine().render(r.left.data(), r.right.data(), frames);
    return r;
}

// Strength of one frequency in a stretch of the left channel (Goertzel).
double strength(const Rendered& r, double from, double to, double hz) {
    // Only the upper bound is clamped to the buffer: a `to` beyond the rendered length stops at
    // the last frame, and an empty range (b <= a) skips the loop entirely.
    const int a = int(from * rate), b = std::min<int>(int(to * rate), r.left.size());
    // For 261.63 Hz at 44100 Hz, w is about 0.03728 radians per sample and c about 1.9986; each
    // frame then runs one step of the recurrence below.
    const double w = 2 * M_PI * hz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = a; i < b; ++i) {
        const double s0 = r.left[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude of the frequency bin at hz, taken from the last two states; it is clamped
    // at zero before the root because rounding can make it slightly negative.
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // Dividing by the frame count gives about half the sine's amplitude whatever the stretch
    // length, so one threshold such as 0.005 fits any window; a 0.3 amplitude tone measures about
    // 0.15. max(1, ...) keeps an empty range from dividing by zero.
    return std::sqrt(std::max(0.0, power)) / std::max(1, b - a);
}

// Root mean square of the left channel over the stretch, with the same clamping as strength; an
// empty range gives 0.
double loudness(const Rendered& r, double from, double to) {
    double sum = 0;
    const int a = int(from * rate), b = std::min<int>(int(to * rate), r.left.size());
    for (int i = a; i < b; ++i) sum += r.left[i] * r.left[i];
    return std::sqrt(sum / std::max(1, b - a));
}

// The same sample goes into both channels at amplitude 0.3; 1000 Hz for 1.0 s is 44100 frames,
// which strength would measure at about 0.15.
void write_sine_wave(const QString& path, double hz, double seconds) {
    WaveData w;
    w.sample_rate = rate;
    for (int i = 0; i < int(seconds * rate); ++i) {
        const float v = 0.3f * std::sin(2 * M_PI * hz * i / rate);
        w.left.push_back(v);
        w.right.push_back(v);
    }
    QFile f(path);
    // A failing QVERIFY here returns from this helper only, with the failure recorded; the calling
    // test goes on to play the file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(format_wave_file(w)));
}

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::UiFixture> fx;

private slots:
    // The order matters: the fixture first, then the offline engine, whose readiness decides
    // whether the test is skipped, and only then the MIDI folder, the generated start files and
    // the player window.
    void init() {
        fx = std::make_unique<test::UiFixture>();
        platform::set_audio_engine(std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline, rate));
        // QSKIP in init skips the test function that was about to run.
        if (!platform::audio_engine().wait_until_ready())
            QSKIP("No General MIDI SoundFont on this machine");
        platform::make_midi_folder();
        QVERIFY(generate_start_files());
        load_player_window();
    }
    // Undoes init in reverse: music stopped and the wave device closed while the engine still
    // exists, then the engine dropped, then the fixture.
    void cleanup() {
        stop_music();
        wave_device().Command("Close");
        platform::set_audio_engine(nullptr);
        fx.reset();
    }

    void start_files_are_all_there() {
        const QDir dir(platform::midi_temp_folder());
        // 68 files in each of the two generated families, plus the chord template.
        QCOMPARE(dir.entryList({"nottmp*.mid"}, QDir::Files).size(), 68);
        QCOMPARE(dir.entryList({"midtmp*.mid"}, QDir::Files).size(), 68);
        QVERIFY(dir.exists("crd_tmpl.mid"));
    }

    // C4 must be at least five times stronger than G at 392 Hz, and the RMS from 2.0 to 2.5 s must
    // fall below a fiftieth of the first 0.3 s.
    void a_single_note_sounds_middle_c_then_falls_silent() {
        play_midi("midi_tmp\\nottmp39.mid");
        const Rendered r = render(2.5);
        const double c4 = strength(r, 0.02, 0.3, 261.63);
        QVERIFY2(c4 > 0.005, qPrintable(QString::number(c4)));
        QVERIFY(c4 > 5 * strength(r, 0.02, 0.3, 392.0));   // not a G
        QVERIFY(loudness(r, 2.0, 2.5) < loudness(r, 0.02, 0.3) / 50);
    }

    // Three renders in a row: C4 is confirmed in the tune's first 0.2 s, then A4 is started
    // mid-tune and must beat C4 tenfold in the next 0.3 s, and after the MIDI device is closed the
    // loudness must drop below a hundredth.
    void a_second_file_and_close_cut_the_first_off() {
        play_midi("midi_tmp\\midtmp39.mid");   // C4 tune, about 1.3 s
        Rendered first = render(0.2);
        QVERIFY(strength(first, 0.02, 0.2, 261.63) > 0.005);
        play_midi("midi_tmp\\nottmp48.mid");  // A4
        Rendered second = render(0.3);
        QVERIFY(strength(second, 0.03, 0.3, 440.0) > 0.005);
        QVERIFY(strength(second, 0.03, 0.3, 261.63) < strength(second, 0.03, 0.3, 440.0) / 10);

        midi_device().Command("Close");
        const Rendered after = render(0.2);
        QVERIFY2(loudness(after, 0.03, 0.2) < loudness(second, 0.03, 0.3) / 100,
                 qPrintable(QString::number(loudness(after, 0.03, 0.2))));
    }

    void a_wave_effect_sounds_over_music_and_outlives_stop_music() {
        // The old value of CLAVENOTE_DATA_DIR is kept so that it can be put back at the end of the
        // test.
        const QByteArray data_dir = qgetenv("CLAVENOTE_DATA_DIR");
        qputenv("CLAVENOTE_DATA_DIR", fx->home.path().toLocal8Bit());
        write_sine_wave(platform::program_folder() + "test_tone.wav", 1000, 1.0);
        play_midi("midi_tmp\\midtmp39.mid");
        play_wave("test_tone.wav");
        const Rendered both = render(0.2);
        QVERIFY(strength(both, 0.02, 0.2, 1000) > 0.05);
        QVERIFY(strength(both, 0.02, 0.2, 261.63) > 0.005);
        // stop_music must end the tune but not the effect: afterwards 1000 Hz stays above 0.05
        // while C4 falls under 0.001, measured from 0.05 s into the stretch.
        stop_music();
        const Rendered wave_only = render(0.3);
        QVERIFY(strength(wave_only, 0.05, 0.3, 1000) > 0.05);
        QVERIFY(strength(wave_only, 0.05, 0.3, 261.63) < 0.001);
        qputenv("CLAVENOTE_DATA_DIR", data_dir);
    }

    void waiting_lasts_as_long_as_the_file() {
        const double before = fx->clock->total_waited();
        // 143 ticks at 0.6 / 240 = 0.0025 s each give 0.3575 s, and the difference must be within
        // 1 ms of it.
        play_midi_and_wait("midi_tmp\\nottmp39.mid");
        // 118 + 25 ticks at 0.6 s a quarter of 240 ticks.
        QVERIFY(std::abs(fx->clock->total_waited() - before - 0.3575) < 0.001);

        const double tune_before = fx->clock->total_waited();
        // 1180 ticks at 0.272727 / 240 s each come to about 1.3409 s.
        play_note_tune(39);
        // Six notes (944 ticks) and the tail (236) at 272727 us a quarter.
        QVERIFY(std::abs(fx->clock->total_waited() - tune_before - 1180 * 0.272727 / 240) < 0.001);
    }

    // Both a file that does not exist and one holding text must leave the clock unchanged and set
    // the device error; a missing wave also sets its error, and 0.1 s rendered afterwards must
    // stay under 1e-5 RMS.
    void a_missing_or_damaged_file_plays_nothing_and_does_not_wait() {
        QFile bad(platform::midi_temp_folder() + "bad.mid");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a midi file at all");
        bad.close();
        for (const char* name : {"midi_tmp\\missing.mid", "midi_tmp\\bad.mid"}) {
            const double before = fx->clock->total_waited();
            play_midi_and_wait(name);
            QCOMPARE(fx->clock->total_waited(), before);
            QVERIFY(midi_device().Error() != 0);
        }
        play_wave("no_such_effect.wav");
        QVERIFY(wave_device().Error() != 0);
        QVERIFY(loudness(render(0.1), 0, 0.1) < 1e-5);
    }

    void the_chord_template_sounds_the_patched_chord() {
        // Counting from 39 as C4, as nottmp39 is, 43 and 46 sound at 329.63 and 392 Hz; the zero
        // fourth note would sit at 27.5 Hz on the same numbering and must stay below the
        // threshold.
        set_chord_notes(39, 43, 46, 0, 2);  // C major triad, no fourth note
        play_midi("midi_tmp\\crd_tmpl.mid");
        const Rendered r = render(0.8);
        for (double hz : {261.63, 329.63, 392.0}) QVERIFY(strength(r, 0.05, 0.8, hz) > 0.003);
        QVERIFY(strength(r, 0.05, 0.8, 27.5) < 0.003);
    }

    // The SoundFont's sounds other than the piano are read only when a sequence needs
    // them: each one is heard all the same, from the first note, and the keyboard's
    // piano still sounds after a sequence that played other sounds.
    void every_sound_a_sequence_asks_for_is_heard() {
        // Event time in seconds, with the status and data bytes held as int for brace
        // initialisation; they are narrowed to bytes when copied into the sequence.
        struct Note {
            double at;
            int status, data1, data2;
        };
        // Each case pairs a named sequence with the window, in seconds of its own render, where
        // loudness must exceed 0.005.
        struct Case {
            const char* what;
            std::vector<Note> events;
            double from, to;  // where the sound is listened for
        };
        // The cases run in order on one engine, so the last one, a piano note, is heard after the
        // earlier cases have needed the drum and other sounds.
        const Case cases[] = {
            {"drum kit", {{0, 0x99, 38, 120}, {0.3, 0x89, 38, 0}}, 0.01, 0.2},
            {"violin before the first note", {{0, 0xC2, 40, 0}, {0, 0x92, 69, 110}, {0.5, 0x82, 69, 0}}, 0.05, 0.4},
            {"flute after a piano note",
             {{0, 0x90, 60, 110}, {0.2, 0x80, 60, 0}, {0.25, 0xC0, 73, 0}, {0.3, 0x90, 72, 110}, {0.7, 0x80, 72, 0}},
             0.35, 0.6},
            {"another bank", {{0, 0xB4, 0, 8}, {0, 0xC4, 4, 0}, {0, 0x94, 64, 110}, {0.5, 0x84, 64, 0}}, 0.05, 0.4},
            {"piano after the drums and the flute", {{0, 0x90, 57, 110}, {0.5, 0x80, 57, 0}}, 0.05, 0.4},
        };
        for (const Case& c : cases) {
            auto seq = std::make_shared<MidiSequence>();
            for (const Note& n : c.events)
                seq->events.push_back({n.at, std::uint8_t(n.status), std::uint8_t(n.data1), std::uint8_t(n.data2)});
            // The length is the time of the last event; each case then gets 0.8 s of render, more
            // than the longest sequence (0.7 s).
            seq->length_seconds = c.events.back().at;
            platform::audio_engine().play_midi(seq);
            const Rendered r = render(0.8);
            const double heard = loudness(r, c.from, c.to);
            QVERIFY2(heard > 0.005, qPrintable(QString("%1: %2").arg(c.what).arg(heard)));
        }
        // The keyboard path is checked last, after every sequence, for C4 at key 60.
        platform::audio_engine().play_key(60, true);
        const Rendered key = render(0.3);
        platform::audio_engine().play_key(60, false);
        QVERIFY2(strength(key, 0.02, 0.3, 261.63) > 0.005, "the keyboard's piano after other sounds");
    }

    void note_tunes_follow_the_optional_sound_switch() {
        // When the switch is off, no time may pass on the clock; when it is on, some waiting must
        // be recorded.
        app_settings().optional_sound = flag_false;
        const double before = fx->clock->total_waited();
        play_note_tune_if_enabled(39);
        QCOMPARE(fx->clock->total_waited(), before);
        app_settings().optional_sound = flag_true;
        play_note_tune_if_enabled(39);
        QVERIFY(fx->clock->total_waited() > before);
    }
};

QTEST_MAIN(SoundTest)
#include "test_sound.moc"
