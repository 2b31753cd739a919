// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <optional>

#include "core/notation.h"

#include "platform/files.h"
#include "platform/message_box.h"

namespace cn::platform {

namespace {

// Picture names the windows ask for, and the drawings that show them.
const QHash<QString, QString>& picture_table() {
    static const QHash<QString, QString> table{
        {QStringLiteral("piano.grf"), QStringLiteral("piano.svg")},
        {QStringLiteral("face_l.grf"), QStringLiteral("face_left.svg")},
        {QStringLiteral("face_r.grf"), QStringLiteral("face_right.svg")},
        {QStringLiteral("sr_mgn.gra"), QStringLiteral("sr_mgn.svg")},
        {QStringLiteral("keysig_b.gra"), QStringLiteral("keysig_b.svg")},
        {QStringLiteral("title_corner"), QStringLiteral("title_corner.svg")},
        {QStringLiteral("web_button"), QStringLiteral("web_button.svg")},
        {QStringLiteral("app_icon"), QStringLiteral("app_icon.svg")},
        {QStringLiteral("level_novice"), QStringLiteral("level_novice.svg")},
        {QStringLiteral("level_beginner"), QStringLiteral("level_beginner.svg")},
        {QStringLiteral("level_intermediate"), QStringLiteral("level_intermediate.svg")},
        {QStringLiteral("level_advanced"), QStringLiteral("level_advanced.svg")},
        {QStringLiteral("type_natural"), QStringLiteral("type_natural.svg")},
        {QStringLiteral("type_flat"), QStringLiteral("type_flat.svg")},
        {QStringLiteral("type_sharp"), QStringLiteral("type_sharp.svg")},
        // Piano keys of the keyboard strips.
        {QStringLiteral("cn_key_w.0"), QStringLiteral("key_white_plain.svg")},
        {QStringLiteral("cn_key_w.1"), QStringLiteral("key_white.svg")},
        {QStringLiteral("cn_key_b.1"), QStringLiteral("key_black.svg")},
        {QStringLiteral("cn_keywp.1"), QStringLiteral("key_white_pressed.svg")},
        {QStringLiteral("keywhite.mag"), QStringLiteral("key_white_marked.svg")},
        {QStringLiteral("keyblack.mag"), QStringLiteral("key_black_marked.svg")},
    };
    return table;
}

void report_missing(const QString& name, const QString& path) {
    static QSet<QString> told;
    if (told.contains(name)) return;
    told.insert(name);
    message_box(QStringLiteral("The picture \"%1\" could not be loaded from\n%2\n\n"
                               "Clavenote goes on without it; reinstalling the program "
                               "brings it back.")
                    .arg(name, path),
                Buttons::ok, Icon::exclamation);
}

}  // namespace

QString picture_path(const QString& name) {
    const auto it = picture_table().find(name);
    if (it != picture_table().end()) return program_folder() + QStringLiteral("pictures/") + it.value();
    // Pictures named after their drawing ("tb_exit" is pictures/tb_exit.svg).
    const QString own = program_folder() + QStringLiteral("pictures/") + name + QStringLiteral(".svg");
    return QFileInfo::exists(own) ? own : QString();
}

namespace {

QString css(const Rgb& c) {
    return QColor(c.r, c.g, c.b).name();
}

double luminance(const Rgb& c) {
    return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0;
}

double distance(const Rgb& a, const Rgb& b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// A progress marker's name: "nft.N" (treble) or "nfb.N" (bass), N being one or
// two digits. Read by hand: the pictures of the start need no regular expression.
struct MarkerName {
    bool treble;
    int colour;
};
std::optional<MarkerName> marker_name(const QString& name) {
    if (name.size() < 5 || name.size() > 6 || !name.startsWith(QLatin1String("nf")) || name[3] != QLatin1Char('.'))
        return std::nullopt;
    if (name[2] != QLatin1Char('t') && name[2] != QLatin1Char('b')) return std::nullopt;
    int colour = 0;
    for (qsizetype i = 4; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        colour = colour * 10 + (c - u'0');
    }
    return MarkerName{name[2] == QLatin1Char('t'), colour};
}

// The progress markers "nft.N" (treble) and "nfb.N" (bass) are drawn for the
// lesson background of palette colour N: the drawing's colour slots get an ink
// and an accent that stand out on that colour.
bool progress_marker(const QString& name, QString& path, QByteArray& svg) {
    const std::optional<MarkerName> marker = marker_name(name);
    if (!marker) return false;
    const int index = marker->colour;
    if (index > 15) return false;
    path = program_folder() + QStringLiteral("pictures/") +
           (marker->treble ? QStringLiteral("progress_treble.svg") : QStringLiteral("progress_bass.svg"));
    const auto bytes = read_file(path, picture_file_limit);
    if (!bytes) return true;
    const Rgb bg = palette_colour(index);
    const Rgb ink = luminance(bg) > 0.55 ? Rgb{0, 0, 96} : Rgb{255, 255, 255};
    Rgb accent = palette_colour(14);
    for (int candidate : {14, 12, 11, 13, 9}) {
        const Rgb c = palette_colour(candidate);
        if (distance(c, bg) > distance(accent, bg)) accent = c;
    }
    svg = *bytes;
    svg.replace("{BG}", css(bg).toLatin1());
    svg.replace("{INK}", css(ink).toLatin1());
    svg.replace("{ACCENT}", css(accent).toLatin1());
    return true;
}

constexpr int largest_picture_side = 4096;

}  // namespace

QPixmap load_picture(const QString& name, QSize size) {
    // Each picture is drawn when a window first asks for it, at the size it is shown,
    // and kept for the next window that shows it so (the cache drops the least used).
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QString key = QStringLiteral("cn-picture:%1%2:%3x%4@%5")
                      .arg(program_folder(), name)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(dpr);
    if (const auto marker = marker_name(name))  // drawn in the palette's colours
        key += QLatin1Char(':') + css(palette_colour(marker->colour & 15));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QString path;
    QByteArray svg;
    QSvgRenderer renderer;
    bool loaded = false;
    if (progress_marker(name, path, svg)) {
        loaded = !svg.isEmpty() && renderer.load(svg);
    } else {
        path = picture_path(name);
        // Read through the bounded reader: a picture replaced by a FIFO or a huge file is refused.
        if (!path.isEmpty()) {
            if (const auto bytes = read_file(path, picture_file_limit)) loaded = renderer.load(*bytes);
        }
    }
    if (!loaded || !renderer.isValid()) {
        report_missing(name, path.isEmpty() ? name : path);
        return {};
    }
    if (!size.isValid() || size.isEmpty()) size = renderer.defaultSize();
    // A drawing that states an enormous size is drawn no larger than a big screen.
    if (size.width() > largest_picture_side || size.height() > largest_picture_side)
        size.scale(largest_picture_side, largest_picture_side, Qt::KeepAspectRatio);
    if (size.isEmpty()) {
        report_missing(name, path);
        return {};
    }
    QPixmap pm((QSizeF(size) * dpr).toSize());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    pm.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap load_picture(const QString& name) {
    return load_picture(name, QSize());
}

}  // namespace cn::platform
