#include "ui/fonts.h"
#include "ui/theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTest>

// The bundled fonts resolve to the families the text styles name, and the committed colour
// constants match the generated scheme.
class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fontsLoadAndResolve() {
        QVERIFY(loadApplicationFonts());
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Cabin")));
        QVERIFY(families.contains(QStringLiteral("Cabin Condensed SemiBold")));
        QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Cabin"));
        QCOMPARE(QFontInfo(Theme::displayLarge()).family(),
                 QStringLiteral("Cabin Condensed SemiBold"));
        QCOMPARE(QFontInfo(Theme::titleLarge()).family(), QStringLiteral("Cabin"));
        QCOMPARE(Theme::displayLarge().pixelSize(), 200);
        QCOMPARE(Theme::displayMedium().pixelSize(), 64);
        QCOMPARE(Theme::titleLarge().weight(), QFont::Medium);
    }

    void schemeMatchesJson() {
        QFile file(QStringLiteral(":/assets/theme/material_light.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject roles = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(roles.size() > 40);
        Theme theme;
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            const QVariant value = theme.property(it.key().toLatin1().constData());
            QVERIFY2(value.isValid(), qPrintable(it.key()));
            QCOMPARE(value.value<QColor>().name(), it.value().toString());
        }
        QCOMPARE(Theme::pageBackground(), QColor(0xF5, 0xF5, 0xF5));
        QCOMPARE(Theme::grey800(), QColor(0x42, 0x42, 0x42));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
