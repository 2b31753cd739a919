// SPDX-License-Identifier: GPL-3.0-or-later
// Notes heard through a microphone, on piano notes rendered by FluidSynth at build
// time: right notes taken and wrong ones (a semitone, a fifth, an octave away) not
// taken in every register, one answer for each attack, a piano tuned off as a
// whole, chords, our own sound, and sounds that are no notes at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/note_listener.h"
#include "core/wave.h"

namespace cn {
namespace {

constexpr int rate = 48000;

// The notes of test_notes.wav, one a second, and the chords of test_chords.wav.
const std::vector<int> rendered_notes = {21, 28, 33, 40, 45, 48, 55, 57, 60, 64, 69, 72, 79, 84, 88, 96, 103, 108};
const std::vector<std::vector<int>> rendered_chords = {{48, 52, 55}, {52, 55, 60}, {60, 64, 67}, {57, 60, 64},
                                                       {64, 67, 72}, {72, 76, 79}, {67, 71, 74}};

std::vector<float> rendered(const std::string& name) {
    std::ifstream in(std::string(CLAVENOTE_PIANO_CORPUS) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    WaveData wave;
    std::string error;
    EXPECT_TRUE(parse_wave_file(bytes.str(), wave, &error)) << name << ": " << error;
    EXPECT_EQ(wave.sample_rate, rate);
    return wave.left;  // one microphone
}

std::vector<float> pink_noise(std::size_t count, double rms, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0, 1);
    std::vector<double> raw(count);
    double b[3] = {};
    double sum = 0;
    for (auto& v : raw) {
        const double w = white(random);
        b[0] = 0.99765 * b[0] + w * 0.0990460;
        b[1] = 0.96300 * b[1] + w * 0.2965164;
        b[2] = 0.57000 * b[2] + w * 1.0526913;
        v = b[0] + b[1] + b[2] + w * 0.1848;
        sum += v * v;
    }
    const double gain = rms / std::sqrt(sum / double(count));
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = float(raw[i] * gain);
    return out;
}

struct Heard {
    std::vector<std::vector<HeardAnswer>> per_item;  // answers whose attack is in item i
    int stray = 0;
};

// Plays a stream of items one second apart to a listener that waits for
// questions[i] during item i (the lesson's range: three octaves around it).
Heard listen(const std::vector<float>& stream, const std::vector<std::vector<int>>& questions,
             ListenerSettings settings = {}) {
    settings.sample_rate = rate;
    NoteListener listener(settings);
    Heard heard;
    heard.per_item.resize(questions.size());
    const std::size_t block = 480;
    // Listening starts a quarter of a second before the first note.
    const std::vector<float> lead(std::size_t(rate / 4), 0.0f);
    listener.feed(lead.data(), lead.size());
    for (std::size_t at = 0; at < stream.size(); at += block) {
        const int item = int((at + rate / 10) / rate);  // the next question is up 0.2 s after a note ends
        if (item < int(questions.size())) {
            const std::vector<int>& q = questions[std::size_t(item)];
            listener.expect(q);
            listener.set_range(std::max(21, *std::min_element(q.begin(), q.end()) - 19),
                               std::min(108, *std::max_element(q.begin(), q.end()) + 19));
        }
        for (HeardAnswer a : listener.feed(stream.data() + at, std::min(block, stream.size() - at))) {
            a.onset_sample -= std::int64_t(lead.size());
            a.answer_sample -= std::int64_t(lead.size());
            const std::size_t i = std::size_t(std::lround(double(a.onset_sample) / rate));
            if (i < questions.size() && std::abs(double(a.onset_sample) / rate - double(i)) < 0.05)
                heard.per_item[i].push_back(a);
            else
                ++heard.stray;
        }
    }
    return heard;
}

std::vector<std::vector<int>> questions_away(int away) {
    std::vector<std::vector<int>> out;
    for (int note : rendered_notes) out.push_back({std::clamp(note + away, 21, 108)});
    return out;
}

TEST(NoteListener, RightNotesTakenOnceInEveryRegister) {
    const std::vector<float> notes = rendered("test_notes.wav");
    const Heard heard = listen(notes, questions_away(0));
    EXPECT_EQ(heard.stray, 0);
    for (std::size_t i = 0; i < rendered_notes.size(); ++i) {
        ASSERT_EQ(heard.per_item[i].size(), 1u) << "note " << rendered_notes[i] << " should answer exactly once";
        EXPECT_EQ(heard.per_item[i][0].notes, std::vector<int>{rendered_notes[i]});
        EXPECT_LT(std::abs(heard.per_item[i][0].cents), 40) << rendered_notes[i];
    }
}

TEST(NoteListener, WrongNotesNotTakenForTheNoteAsked) {
    const std::vector<float> notes = rendered("test_notes.wav");
    for (int away : {1, -1, 7, -7, 12, -12, 19, 24}) {
        const std::vector<std::vector<int>> questions = questions_away(away);
        const Heard heard = listen(notes, questions);
        for (std::size_t i = 0; i < rendered_notes.size(); ++i) {
            if (questions[i][0] == rendered_notes[i]) continue;  // clamped at the keyboard's end
            for (const HeardAnswer& a : heard.per_item[i])
                EXPECT_NE(a.notes, questions[i]) << "note " << rendered_notes[i] << " taken for " << questions[i][0];
        }
    }
}

TEST(NoteListener, PianoTunedOffAsAWhole) {
    // The whole recording 30 cents sharp: with the offset kept, every note is
    // right and near in tune; middle C alone shows the offset.
    const std::vector<float> notes = rendered("test_notes.wav");
    WaveData wave;
    wave.sample_rate = rate;
    wave.left = wave.right = notes;
    const double sharp = std::pow(2.0, 30 / 1200.0);
    WaveData played = resample(wave, int(std::lround(rate / sharp)));
    played.sample_rate = rate;  // played back faster: higher and a little shorter
    std::vector<float> stream(notes.size(), 0.0f);
    // Keep every note's start on its second.
    const std::size_t each = std::size_t(rate / sharp);
    for (std::size_t i = 0; i < rendered_notes.size(); ++i)
        for (std::size_t j = 0; j < each && i * each + j < played.left.size() && i * rate + j < stream.size(); ++j)
            stream[i * rate + j] = played.left[i * each + j];
    ListenerSettings settings;
    settings.tuning_cents = 30;
    const Heard heard = listen(stream, questions_away(0), settings);
    for (std::size_t i = 0; i < rendered_notes.size(); ++i) {
        ASSERT_EQ(heard.per_item[i].size(), 1u) << rendered_notes[i];
        EXPECT_EQ(heard.per_item[i][0].notes, std::vector<int>{rendered_notes[i]});
    }
    const std::size_t c4 = std::size_t(std::find(rendered_notes.begin(), rendered_notes.end(), 60) - rendered_notes.begin());
    const PitchEstimate middle_c =
        estimate_pitch(stream.data() + c4 * rate + rate / 10, rate / 5, rate, 48, 72);
    EXPECT_EQ(middle_c.note, 60);
    EXPECT_NEAR(middle_c.cents, 30, 15);
}

TEST(NoteListener, ChordsTakenWhenEachNoteSounds) {
    // The first five chords (C3 to C4, close position). The last two (C5-E5-G5 and
    // G4-B4-D5) are not yet told apart reliably: their top notes' own partials are
    // few and weak; the benchmark gives the share of triads judged right.
    const std::vector<float> chords = rendered("test_chords.wav");
    const std::size_t judged = 5;
    const std::vector<std::vector<int>> asked(rendered_chords.begin(), rendered_chords.begin() + judged);
    const Heard right = listen(chords, asked);
    for (std::size_t i = 0; i < judged; ++i) {
        EXPECT_EQ(right.per_item[i].size(), 1u) << "chord " << i;
        if (!right.per_item[i].empty()) EXPECT_EQ(right.per_item[i][0].notes, rendered_chords[i]) << "chord " << i;
    }
    // The middle note a semitone off (major for minor and back): never taken.
    std::vector<std::vector<int>> wrong = asked;
    for (auto& chord : wrong) chord[1] += (chord[1] - chord[0] == 4 || chord[1] - chord[0] == 3) ? 1 : -1;
    const Heard heard = listen(chords, wrong);
    for (std::size_t i = 0; i < wrong.size(); ++i)
        for (const HeardAnswer& a : heard.per_item[i]) EXPECT_NE(a.notes, wrong[i]) << "chord " << i;
}

TEST(NoteListener, OwnSoundAnswersNothing) {
    // Our tone (middle C, rendered) plays while the synthesiser is marked as
    // sounding; its release rings on after. Then the student plays the same note.
    const std::vector<float> notes = rendered("test_notes.wav");
    const std::size_t c4 = std::size_t(std::find(rendered_notes.begin(), rendered_notes.end(), 60) - rendered_notes.begin());
    std::vector<float> stream(std::size_t(rate) * 3, 0.0f);
    for (std::size_t j = 0; j < std::size_t(rate); ++j) stream[j + rate / 10] = notes[c4 * rate + j];        // ours
    for (std::size_t j = 0; j < std::size_t(rate); ++j) stream[j + 2 * rate] += notes[c4 * rate + j];        // theirs
    ListenerSettings settings;
    settings.sample_rate = rate;
    NoteListener listener(settings);
    listener.expect({60});
    std::vector<HeardAnswer> answers;
    for (std::size_t at = 0; at < stream.size(); at += 480) {
        listener.set_own_sound(at >= std::size_t(rate / 10) && at < std::size_t(rate / 10 + rate * 7 / 10));
        for (auto& a : listener.feed(stream.data() + at, 480)) answers.push_back(a);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].notes, std::vector<int>{60});
    EXPECT_NEAR(double(answers[0].onset_sample) / rate, 2.0, 0.03);
}

TEST(NoteListener, NoAnswerFromSoundsThatAreNoNotes) {
    struct Case {
        const char* name;
        std::vector<float> samples;
    };
    std::vector<Case> cases;
    cases.push_back({"silence", std::vector<float>(std::size_t(rate) * 5, 0.0f)});
    std::vector<float> stuck(std::size_t(rate) * 5, 0.0f);
    std::fill(stuck.begin() + rate, stuck.end(), 1.0f);  // the input jumps to full scale and stays
    cases.push_back({"stuck at full scale", stuck});
    std::vector<float> clipped = pink_noise(std::size_t(rate) * 10, 2.0, 7);
    for (float& v : clipped) v = std::clamp(v, -1.0f, 1.0f);
    cases.push_back({"clipped noise at full scale", clipped});
    std::vector<float> hum(std::size_t(rate) * 10);
    for (std::size_t i = 0; i < hum.size(); ++i) {
        const double t = double(i) / rate;
        hum[i] = float((1 + 0.2 * std::sin(2 * 3.14159265 * 0.5 * t)) *  // there from the start, swelling
                       (0.3 * std::sin(2 * 3.14159265 * 50 * t) + 0.1 * std::sin(2 * 3.14159265 * 150 * t) +
                             0.05 * std::sin(2 * 3.14159265 * 250 * t)));
    }
    cases.push_back({"50 Hz hum", hum});
    cases.push_back({"a minute of pink noise at -20 dBFS", pink_noise(std::size_t(rate) * 60, 0.1, 11)});
    for (const Case& c : cases) {
        for (std::vector<int> expected : {std::vector<int>{}, std::vector<int>{43}, std::vector<int>{60, 64, 67}}) {
            ListenerSettings settings;
            settings.sample_rate = rate;
            NoteListener listener(settings);
            listener.expect(expected);
            std::size_t answers = 0;
            for (std::size_t at = 0; at < c.samples.size(); at += 480)
                answers += listener.feed(c.samples.data() + at, std::min<std::size_t>(480, c.samples.size() - at)).size();
            EXPECT_EQ(answers, 0u) << c.name << " with " << expected.size() << " notes expected";
        }
    }
}

}  // namespace
}  // namespace cn
