// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_font.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QProcess>
#include <QRawFont>

#include <array>

namespace cn::platform {

namespace {

struct Face {
    bool tried = false;
    QString family;
};

std::array<Face, 2> faces;

Face& face_of(MusicFace f) { return faces[f == MusicFace::Symbols ? 0 : 1]; }

// A character the face must have for the program to use it.
char32_t probe(MusicFace f) { return f == MusicFace::Symbols ? U'\U0001D11E' : U'5'; }

QString first_existing(const QStringList& files) {
    for (const QString& f : files)
        if (QFileInfo(f).isFile()) return f;
    return {};
}

// Asks fontconfig for a family's file; empty when it only offers a substitute.
QString fontconfig_file(const QString& family) {
    QProcess fc;
    fc.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}\n%{file}"), family});
    if (!fc.waitForFinished(3000) || fc.exitStatus() != QProcess::NormalExit) return {};
    const QStringList lines = QString::fromLocal8Bit(fc.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !lines[0].split(QLatin1Char(',')).contains(family)) return {};
    return lines[1];
}

}  // namespace

QString installed_music_font_file(MusicFace face) {
    if (face == MusicFace::Symbols) {
        const QString known = first_existing({QStringLiteral("/usr/share/fonts/truetype/euterpe/Euterpe.ttf"),
                                              QStringLiteral("/usr/local/share/fonts/truetype/euterpe/Euterpe.ttf")});
        return known.isEmpty() ? fontconfig_file(QStringLiteral("Euterpe")) : known;
    }
    // LilyPond keeps its fonts in a folder named after its version.
    for (const QString& root : {QStringLiteral("/usr/share/lilypond"), QStringLiteral("/usr/local/share/lilypond")}) {
        QDir dir(root);
        const QStringList versions = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& v : versions) {
            const QString f = dir.filePath(v + QStringLiteral("/fonts/otf/emmentaler-20.otf"));
            if (QFileInfo(f).isFile()) return f;
        }
    }
    return {};
}

bool load_music_font(MusicFace face, const QString& file) {
    Face& f = face_of(face);
    f.tried = true;
    f.family.clear();
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    // A file that is not a font, or lacks the glyphs, is not used.
    const QRawFont raw(file, 20);
    if (!raw.isValid() || !raw.supportsCharacter(probe(face))) return false;
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) return false;
    f.family = families.first();
    return true;
}

QString music_font_family(MusicFace face) {
    Face& f = face_of(face);
    if (!f.tried) load_music_font(face, installed_music_font_file(face));
    return f.family;
}

}  // namespace cn::platform
