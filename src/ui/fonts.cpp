#include "fonts.h"

#include "theme.h"
#include "ui_logging.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

bool loadApplicationFonts() {
    static bool loaded = false;
    static bool allLoaded = true;
    if (loaded)
        return allLoaded;
    loaded = true;

    // Only the latin files of Cabin Condensed: they already cover Portuguese. The
    // latin-ext files register under the same family and weight but lack ASCII, and when
    // Qt picks them the big texts fall back to another face.
    const QStringList files = {
        QStringLiteral("cabin-regular.otf"),
        QStringLiteral("cabin-italic.otf"),
        QStringLiteral("cabin-medium.otf"),
        QStringLiteral("cabin-mediumitalic.otf"),
        QStringLiteral("cabin-semibold.otf"),
        QStringLiteral("cabin-semibolditalic.otf"),
        QStringLiteral("cabin-bold.otf"),
        QStringLiteral("cabin-bolditalic.otf"),
        QStringLiteral("cabin-condensed-latin-400-normal.woff2"),
        QStringLiteral("cabin-condensed-latin-600-normal.woff2"),
    };
    for (const QString& file : files) {
        const QString path = QStringLiteral(":/assets/fonts/") + file;
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qCWarning(lcUi).noquote() << "Fonte não carregada:" << path;
            allLoaded = false;
        }
    }

    QFont font = QGuiApplication::font();
    font.setFamilies({Theme::fontFamily()});
    QGuiApplication::setFont(font);
    return allLoaded;
}
