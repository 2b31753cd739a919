// SPDX-License-Identifier: GPL-3.0-or-later
// The song list, the random piece, the title line and the "Play Classics" windows.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "core/midi_sequence.h"
#include "core/songs.h"
#include "platform/audio_engine.h"
#include "platform/media_device.h"
#include "shell/main_window.h"
#include "sound/classics.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

// All but the last slot build a test::UiFixture first, and the checks rely on the boxes, modals
// and home folder it exposes; init() resets the program state before every slot.
class ClassicsTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<MainWindow> started_main_window() {
        // Loads and shows a real main window so its song list and title label are live; the
        // returned unique_ptr owns it and deletes it when the slot ends.
        auto w = std::make_unique<MainWindow>();
        w->load();
        w->show();
        return w;
    }

private slots:
    void init() {
        // QtTest runs this before every slot, so settings changed in one slot do not carry into
        // the next.
        test::reset_program_state();
    }

    void the_song_list_plays_the_chosen_piece() {
        test::UiFixture fx;
        auto main = started_main_window();
        QComboBox* list = main->song_list();
        // 46 entries: the "Choose From List" prompt at index 0, then the pieces, so list index 1
        // is the first piece.
        QCOMPARE(list->count(), 46);
        QCOMPARE(list->itemText(0), QString("Choose From List"));
        QCOMPARE(list->itemText(1), QString("Barber of Seville"));
        // Clearing the file name first gives the next check meaning: activating the prompt entry
        // must start no song.
        midi_device().FileName.clear();
        emit list->activated(0);
        QVERIFY(midi_device().FileName.isEmpty());
        emit list->activated(1);
        QVERIFY(midi_device().FileName.endsWith("/barber.mid"));
        QCOMPARE(main->song_title_label()->text(), QString(" Barber of Seville - Rossini "));
        QVERIFY(main->song_title_label()->isVisibleTo(main->start_screen()));
        // Calling play_song directly must update the same title label as choosing from the list.
        play_song(2);
        QCOMPARE(main->song_title_label()->text(), QString(" Fur Elise - Beethoven "));
    }

    void the_random_piece_is_one_of_the_first_23() {
        test::UiFixture fx;
        QSet<QString> heard;
        // 300 draws make it very likely that any piece outside the allowed range would turn up;
        // each chosen file must also exist on disk.
        for (int i = 0; i < 300; ++i) {
            play_random_song();
            QVERIFY2(QFileInfo::exists(midi_device().FileName), qPrintable(midi_device().FileName));
            heard.insert(QFileInfo(midi_device().FileName).completeBaseName());
        }
        QSet<QString> allowed;
        for (int i = 0; i < random_song_count; ++i) allowed.insert(QString::fromStdString(song_info(i).file));
        // subtract() leaves only the heard names that are not among the first random_song_count
        // table entries, so the result must be empty.
        QVERIFY(heard.subtract(allowed).isEmpty());
    }

    void the_classics_window_offers_the_first_21_pieces() {
        test::UiFixture fx;
        ClassicsWindow w;
        // findChildren counts every QPushButton: 21 title buttons plus Exit, so title_button(20)
        // is the last piece.
        QCOMPARE(w.findChildren<QPushButton*>().size(), 22);  // 21 pieces and Exit
        QCOMPARE(w.title_button(0)->text(), QString("March Militaire"));
        QCOMPARE(w.title_button(20)->text(), QString("Military Polonaise"));
    }

    void a_missing_piece_says_so_and_the_classics_window_stays() {
        test::UiFixture fx;
        const QByteArray data_dir = qgetenv("CLAVENOTE_DATA_DIR");
        // The data folder is pointed at the fixture's empty home, so piece 3 cannot be found; the
        // old value is restored right after the click so later checks see the real folder.
        qputenv("CLAVENOTE_DATA_DIR", fx.home.path().toLocal8Bit());  // a program folder without songs
        ClassicsWindow w;
        w.show();
        w.title_button(3)->click();
        qputenv("CLAVENOTE_DATA_DIR", data_dir);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QCOMPARE(fx.boxes[0].text, QString("Action / device not available."));
        QCOMPARE(fx.boxes[0].title, QString("A Clavenote "));
        // The window must not have reopened as a new "Play Classics" modal, and it stays visible
        // with song 3 still selected.
        QVERIFY(fx.modals.empty() || fx.modals.back() != "Play Classics");
        QVERIFY(w.isVisible());
        QCOMPARE(w.selected_song(), 3);
    }

    // A teacher's own recording in the user folder's "songs" folder plays in place
    // of a piece the program lacks, and in place of one it ships.
    void a_recording_in_the_user_songs_folder_plays_in_place_of_the_piece() {
        test::UiFixture fx;
        const QString data_dir = qEnvironmentVariable("CLAVENOTE_DATA_DIR");
        const QString songs = fx.home.path() + "/songs/";
        QVERIFY(QDir().mkpath(songs));
        // The same MIDI data is saved under two names, one of them written in capitals, so that
        // both songs 13 and 2 have a recording in the user folder.
        QVERIFY(QFile::copy(data_dir + "/odetojoy.mid", songs + "meditate.mid"));
        QVERIFY(QFile::copy(data_dir + "/odetojoy.mid", songs + "FURELISE.MID"));
        // A directory carrying the recording's name must be skipped, so song 1 still comes from
        // the program's data folder.
        QVERIFY(QDir().mkpath(songs + "lullaby.mid"));  // a folder of that name is no recording
        // Each pair is a song index and the path the player must open; cleanPath removes doubled
        // slashes before the paths are compared.
        for (const auto& [song, expected] : std::vector<std::pair<int, QString>>{
                 {13, songs + "meditate.mid"}, {2, songs + "FURELISE.MID"}, {1, data_dir + "/lullaby.mid"}}) {
            PlayerWindow player(song);
            QVERIFY2(player.open_song(), qPrintable(expected));
            QCOMPARE(QDir::cleanPath(midi_device().FileName), QDir::cleanPath(expected));
            QVERIFY(fx.boxes.empty());
            player.close();
        }
        // play_song must choose the same user recording as PlayerWindow::open_song.
        play_song(13);
        QCOMPARE(QDir::cleanPath(midi_device().FileName), QDir::cleanPath(songs + "meditate.mid"));
    }

    // The line saying what the player needs shows only while nothing can sound,
    // and goes as soon as sound can be made.
    void the_player_tells_what_it_needs_only_without_sound() {
        test::UiFixture fx;
        PlayerWindow player(1);
        player.show();
        // The fixture's engine is never started, so can_sound() is false and the hint is shown.
        QVERIFY(!platform::audio_engine().can_sound());  // the fixture's engine never starts
        QVERIFY(player.sound_hint()->isVisible());
        QCOMPARE(player.sound_hint()->text(),
                 QString("Requires a sound output and a General MIDI SoundFont to play Midi files."));

        // A started offline engine becomes ready without an audio device; the hint must then
        // vanish within 3000 ms without reopening the player.
        platform::set_audio_engine(std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline));
        platform::audio_engine().start();
        QVERIFY(platform::audio_engine().wait_until_ready());
        QTRY_VERIFY_WITH_TIMEOUT(!player.sound_hint()->isVisible(), 3000);
        QVERIFY(player.open_song());
        QVERIFY(!player.sound_hint()->isVisible());
        player.close();
    }

    // Every piece of the song table is a real file of 40 seconds to 5 minutes.
    // The pieces still being arranged are listed here, so a title can never point
    // at a file that went missing by mistake.
    void every_piece_of_the_song_table_plays_long_enough() {
        // Table entries whose files must not exist yet; once one of these files appears the test
        // fails, so the list has to shrink as pieces are added.
        const QSet<QString> not_yet_arranged = {
            "meditate", "poem", "melody_f", "minuet_g", "bagatl1", "bagatl2",
            "bagatl3", "bagatl4", "bagatl5", "bagatl6", "bagatl7", "rondo_c"};
        const QString folder = qEnvironmentVariable("CLAVENOTE_DATA_DIR");
        QVERIFY(!folder.isEmpty());
        for (int i = 0; i < song_count; ++i) {
            const QString base = QString::fromStdString(song_info(i).file);
            QFile f(folder + "/" + base + ".mid");
            if (not_yet_arranged.contains(base)) {
                QVERIFY2(!f.exists(), qPrintable(base + " is arranged now: take it off the list"));
                continue;
            }
            // Each remaining file must open and parse, and the parser's error text goes into the
            // failure message.
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(base));
            const QByteArray bytes = f.readAll();
            MidiSequence seq;
            std::string error;
            QVERIFY2(parse_midi_file(std::string_view(bytes.constData(), bytes.size()), seq, &error),
                     qPrintable(base + ": " + QString::fromStdString(error)));
            // The length in seconds must lie between 40 and 300, that is 40 s to 5 minutes.
            QVERIFY2(seq.length_seconds >= 40 && seq.length_seconds <= 300,
                     qPrintable(QString("%1 lasts %2 s").arg(base).arg(seq.length_seconds)));
        }
    }
};

QTEST_MAIN(ClassicsTest)
#include "test_classics.moc"
