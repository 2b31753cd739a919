#include "platform/pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include "platform/files.h"
#include "platform/message_box.h"

namespace cn::platform {

namespace {

// Picture names the windows ask for, and the drawings that show them.
const QHash<QString, QString>& picture_table() {
    static const QHash<QString, QString> table{
        {QStringLiteral("piano.grf"), QStringLiteral("piano.svg")},
        {QStringLiteral("title_corner"), QStringLiteral("title_corner.svg")},
        {QStringLiteral("web_button"), QStringLiteral("web_button.svg")},
        {QStringLiteral("app_icon"), QStringLiteral("app_icon.svg")},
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
    if (it == picture_table().end()) return {};
    return program_folder() + QStringLiteral("pictures/") + it.value();
}

QPixmap load_picture(const QString& name, QSize size) {
    const QString path = picture_path(name);
    QSvgRenderer renderer;
    if (path.isEmpty() || !QFileInfo::exists(path) || !renderer.load(path) || !renderer.isValid()) {
        report_missing(name, path.isEmpty() ? name : path);
        return {};
    }
    if (!size.isValid() || size.isEmpty()) size = renderer.defaultSize();
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm((QSizeF(size) * dpr).toSize());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap load_picture(const QString& name) {
    return load_picture(name, QSize());
}

}  // namespace cn::platform
