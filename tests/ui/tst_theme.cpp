/*
 * Compares Theme's text styles and colours with the fonts Qt resolves, with the roles in the
 * bundled JSON, and with a minimum contrast on light backgrounds. The JSON check goes through the
 * meta-object, so a role is found by its property name, while the contrast checks call static
 * colours and feed them to contraste. QTEST_MAIN supplies the GUI application that the font
 * lookups need.
 */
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
#include <cmath>

namespace {
// WCAG 2 contrast ratio of two opaque colours.
double luminancia(const QColor& c) {
    // Undoes the sRGB gamma of one channel in 0 to 1. For 0x42, v is about 0.259, above the
    // threshold, so the power branch gives about 0.054.
    const auto canal = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}
double contraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a), lb = luminancia(b);
    // The lighter colour goes on top, so argument order does not matter. The result runs from 1
    // for equal colours to 21 for black on white (1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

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
        // QFontInfo reports the font actually matched, while QFont::family only repeats the name
        // asked for, so a silent fallback fails here.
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
        // Malformed JSON parses to an empty object, and the loop below would then pass without
        // comparing anything.
        QVERIFY(roles.size() > 40);
        Theme theme;
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            // An unknown property name yields an invalid QVariant, so a role missing from Theme
            // fails with its key.
            const QVariant value = theme.property(it.key().toLatin1().constData());
            QVERIFY2(value.isValid(), qPrintable(it.key()));
            // QColor::name gives lower-case #rrggbb without alpha, so the JSON values have to be
            // written in that form.
            QCOMPARE(value.value<QColor>().name(), it.value().toString());
        }
        QCOMPARE(Theme::pageBackground(), QColor(0xF5, 0xF5, 0xF5));
        QCOMPARE(Theme::grey800(), QColor(0x42, 0x42, 0x42));
    }

    // Grey helper lines stay readable on every light surface they are drawn on.
    void helperTextContrast_data() {
        QTest::addColumn<QColor>("fundo");
        QTest::newRow("white") << Theme::white();
        QTest::newRow("grey 50 (striped rows)") << Theme::grey50();
        QTest::newRow("page background") << Theme::pageBackground();
    }
    void helperTextContrast() {
        QFETCH(QColor, fundo);
        QVERIFY2(contraste(Theme::helperText(), fundo) >= 4.5,
                 qPrintable(QString::number(contraste(Theme::helperText(), fundo))));
        QVERIFY(contraste(Theme::textColor(), fundo) >= 4.5);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
