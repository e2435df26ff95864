/*
 * Serves a fixed light palette and a set of text styles to QML and C++ from the same static
 * functions. The QML engine creates one Theme object and reads its properties, whose READ
 * accessors are those statics, so C++ callers need no instance and both sides get equal values.
 * Nothing is stored: a call builds its colour, font or family name anew. The properties are
 * CONSTANT, so bindings are not told of changes, and switching schemes at run time would need
 * NOTIFY signals. Aliases such as card and textColor follow the colour they call.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>

// Colours and text styles every screen draws with, as `Theme.<name>` in QML and
// `Theme::<name>()` in C++.
//
// The colour scheme is Material 3's light tonal-spot scheme derived from the brand colour
// 0xFF4237B3. The blocks between the "colour scheme" markers were generated once from
// assets/theme/material_light.json (itself computed as tools/colors/README.md describes):
// one property and one accessor per role of the JSON, in its order, value "#rrggbb" ->
// QColor::fromRgb(QRgb(0xrrggbb)). When the JSON is regenerated, regenerate these blocks the same
// way.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // colour scheme: begin
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint CONSTANT)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed CONSTANT)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed CONSTANT)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant CONSTANT)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed CONSTANT)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed CONSTANT)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant CONSTANT)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed CONSTANT)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed CONSTANT)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant CONSTANT)
    // colour scheme: end

    // Surfaces and the fixed palette shades the screens use.
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor grey50 READ grey50 CONSTANT)
    Q_PROPERTY(QColor grey100 READ grey100 CONSTANT)
    Q_PROPERTY(QColor grey200 READ grey200 CONSTANT)
    Q_PROPERTY(QColor grey300 READ grey300 CONSTANT)
    Q_PROPERTY(QColor grey400 READ grey400 CONSTANT)
    Q_PROPERTY(QColor grey500 READ grey500 CONSTANT)
    Q_PROPERTY(QColor grey600 READ grey600 CONSTANT)
    Q_PROPERTY(QColor grey700 READ grey700 CONSTANT)
    Q_PROPERTY(QColor grey800 READ grey800 CONSTANT)
    Q_PROPERTY(QColor grey900 READ grey900 CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    // No fill: a flat button's background while it is not hovered.
    Q_PROPERTY(QColor transparent READ transparent CONSTANT)
    // Default colour of text on pages and cards; display-large text is white.
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor displayLargeColor READ displayLargeColor CONSTANT)
    // Grey explanatory lines on white or near-white cards: at least 4.5:1 against them
    // (grey 700 gives 6.2:1 on white, 5.9:1 on grey 50). Never set below 14 px.
    Q_PROPERTY(QColor helperText READ helperText CONSTANT)

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString condensedFontFamily READ condensedFontFamily CONSTANT)

    // Material text styles, all in Cabin except display-large (Cabin Condensed 600).
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

public:
    // The default parent makes the class default-constructible, which lets the QML engine create
    // the singleton by itself. The object holds no state of its own.
    explicit Theme(QObject* parent = nullptr) : QObject(parent) {}

    // colour scheme: begin
    static QColor primary() { return QColor::fromRgb(QRgb(0x5b5891)); }
    // The literals carry no alpha byte. QColor::fromRgb(QRgb) ignores alpha and gives an opaque
    // colour, whereas fromRgba would read the missing byte as 0 and make it invisible. White on
    // primary gives about 6.5:1. An "on" role is the text or icon colour for the role it names, so
    // change the two as a pair.
    static QColor onPrimary() { return QColor::fromRgb(QRgb(0xffffff)); }
    // Same value as primaryFixed in this light scheme, as onPrimaryContainer is the same as
    // onPrimaryFixedVariant. The secondary and tertiary groups repeat the pattern. The roles stay
    // separate because in a dark scheme the container colours change while the fixed ones do not.
    static QColor primaryContainer() { return QColor::fromRgb(QRgb(0xe3dfff)); }
    static QColor onPrimaryContainer() { return QColor::fromRgb(QRgb(0x434078)); }
    static QColor secondary() { return QColor::fromRgb(QRgb(0x5e5c71)); }
    static QColor onSecondary() { return QColor::fromRgb(QRgb(0xffffff)); }
    static QColor secondaryContainer() { return QColor::fromRgb(QRgb(0xe4dff9)); }
    static QColor onSecondaryContainer() { return QColor::fromRgb(QRgb(0x464559)); }
    static QColor tertiary() { return QColor::fromRgb(QRgb(0x7a5367)); }
    static QColor onTertiary() { return QColor::fromRgb(QRgb(0xffffff)); }
    static QColor tertiaryContainer() { return QColor::fromRgb(QRgb(0xffd8e9)); }
    static QColor onTertiaryContainer() { return QColor::fromRgb(QRgb(0x603b4f)); }
    // The scheme's own error colour, darker than the palette's red() further down: white text on
    // it reaches about 6.5:1, against about 3.7:1 on red().
    static QColor error() { return QColor::fromRgb(QRgb(0xba1a1a)); }
    static QColor onError() { return QColor::fromRgb(QRgb(0xffffff)); }
    static QColor errorContainer() { return QColor::fromRgb(QRgb(0xffdad6)); }
    static QColor onErrorContainer() { return QColor::fromRgb(QRgb(0x93000a)); }
    static QColor background() { return QColor::fromRgb(QRgb(0xfcf8ff)); }
    static QColor onBackground() { return QColor::fromRgb(QRgb(0x1c1b20)); }
    // background, surface and surfaceBright are all 0xfcf8ff here, so an area filled with one does
    // not stand out against another.
    static QColor surface() { return QColor::fromRgb(QRgb(0xfcf8ff)); }
    static QColor onSurface() { return QColor::fromRgb(QRgb(0x1c1b20)); }
    static QColor surfaceVariant() { return QColor::fromRgb(QRgb(0xe5e1ec)); }
    static QColor onSurfaceVariant() { return QColor::fromRgb(QRgb(0x47464f)); }
    // The darkest of the plain surface shades, below even surfaceContainerHighest (0xdcd8e0
    // against 0xe5e1e9).
    static QColor surfaceDim() { return QColor::fromRgb(QRgb(0xdcd8e0)); }
    static QColor surfaceBright() { return QColor::fromRgb(QRgb(0xfcf8ff)); }
    // The five container shades step from white down to 0xe5e1e9, a higher name being darker.
    // Nested areas stay distinguishable when the inner one takes another step of this ladder;
    // neighbouring steps differ by only five to nine per channel.
    static QColor surfaceContainerLowest() { return QColor::fromRgb(QRgb(0xffffff)); }
    static QColor surfaceContainerLow() { return QColor::fromRgb(QRgb(0xf6f2fa)); }
    static QColor surfaceContainer() { return QColor::fromRgb(QRgb(0xf0ecf4)); }
    static QColor surfaceContainerHigh() { return QColor::fromRgb(QRgb(0xebe7ef)); }
    static QColor surfaceContainerHighest() { return QColor::fromRgb(QRgb(0xe5e1e9)); }
    // About 4.3:1 against surface: enough for the border of a control, but under the 4.5:1 wanted
    // for small text.
    static QColor outline() { return QColor::fromRgb(QRgb(0x787680)); }
    // About 1.6:1 against surface, so it suits decorative dividers rather than an edge the user
    // must see.
    static QColor outlineVariant() { return QColor::fromRgb(QRgb(0xc8c5d0)); }
    static QColor shadow() { return QColor::fromRgb(QRgb(0x000000)); }
    // Opaque black, like shadow. Whoever draws it has to lower the opacity, or it hides the page
    // instead of dimming it.
    static QColor scrim() { return QColor::fromRgb(QRgb(0x000000)); }
    static QColor inverseSurface() { return QColor::fromRgb(QRgb(0x313036)); }
    static QColor inverseOnSurface() { return QColor::fromRgb(QRgb(0xf3eff7)); }
    // The accent for use on inverseSurface, where it gives about 7.7:1; primary itself would give
    // only about 2:1 there. Same value as primaryFixedDim.
    static QColor inversePrimary() { return QColor::fromRgb(QRgb(0xc4c0ff)); }
    // Equal to primary, but written out as its own literal: editing primary alone leaves the tint
    // behind.
    static QColor surfaceTint() { return QColor::fromRgb(QRgb(0x5b5891)); }
    static QColor primaryFixed() { return QColor::fromRgb(QRgb(0xe3dfff)); }
    static QColor primaryFixedDim() { return QColor::fromRgb(QRgb(0xc4c0ff)); }
    // The fixed roles pair differently from the containers: onPrimaryFixed is the stronger text
    // colour for primaryFixed and primaryFixedDim, and onPrimaryFixedVariant the softer one. The
    // secondary and tertiary groups below follow the same order.
    static QColor onPrimaryFixed() { return QColor::fromRgb(QRgb(0x17134a)); }
    static QColor onPrimaryFixedVariant() { return QColor::fromRgb(QRgb(0x434078)); }
    static QColor secondaryFixed() { return QColor::fromRgb(QRgb(0xe4dff9)); }
    static QColor secondaryFixedDim() { return QColor::fromRgb(QRgb(0xc7c4dc)); }
    static QColor onSecondaryFixed() { return QColor::fromRgb(QRgb(0x1b1a2c)); }
    static QColor onSecondaryFixedVariant() { return QColor::fromRgb(QRgb(0x464559)); }
    static QColor tertiaryFixed() { return QColor::fromRgb(QRgb(0xffd8e9)); }
    static QColor tertiaryFixedDim() { return QColor::fromRgb(QRgb(0xebb9d0)); }
    static QColor onTertiaryFixed() { return QColor::fromRgb(QRgb(0x2f1123)); }
    static QColor onTertiaryFixedVariant() { return QColor::fromRgb(QRgb(0x603b4f)); }
    // colour scheme: end

    static QColor pageBackground() { return grey100(); }
    // Pure white against the page's grey 100, a slight difference (0xFFFFFF against 0xF5F5F5) that
    // sets the card off from the page.
    static QColor card() { return white(); }
    static QColor white() { return QColor::fromRgb(QRgb(0xFFFFFF)); }
    static QColor black() { return QColor::fromRgb(QRgb(0x000000)); }
    // The greys darken as the number rises. They are neutral, with equal red, green and blue,
    // unlike the scheme's faintly violet surfaces.
    static QColor grey50() { return QColor::fromRgb(QRgb(0xFAFAFA)); }
    // Also the page background, through pageBackground(), so a change here recolours the pages.
    static QColor grey100() { return QColor::fromRgb(QRgb(0xF5F5F5)); }
    static QColor grey200() { return QColor::fromRgb(QRgb(0xEEEEEE)); }
    static QColor grey300() { return QColor::fromRgb(QRgb(0xE0E0E0)); }
    static QColor grey400() { return QColor::fromRgb(QRgb(0xBDBDBD)); }
    static QColor grey500() { return QColor::fromRgb(QRgb(0x9E9E9E)); }
    // Gives 4.6:1 on white but only 4.4:1 on grey 50, which is why helperText takes the next shade
    // down.
    static QColor grey600() { return QColor::fromRgb(QRgb(0x757575)); }
    static QColor grey700() { return QColor::fromRgb(QRgb(0x616161)); }
    static QColor grey800() { return QColor::fromRgb(QRgb(0x424242)); }
    static QColor grey900() { return QColor::fromRgb(QRgb(0x212121)); }
    static QColor red() { return QColor::fromRgb(QRgb(0xF44336)); }
    // About 2.8:1 against white, too little for small text in this colour on a card.
    static QColor green() { return QColor::fromRgb(QRgb(0x4CAF50)); }
    // Black with alpha 0. fromRgb cannot express it, since it forces full opacity. A colour
    // animation from here to a light shade passes through darker, half-transparent tones.
    static QColor transparent() { return QColor(Qt::transparent); }
    // Follows the scheme's onSurface, about 17:1 on white, so regenerating the scheme changes the
    // default text too.
    static QColor textColor() { return onSurface(); }
    // Needs a dark or strong colour behind it: on card(), also white, the text would vanish.
    static QColor displayLargeColor() { return white(); }
    // Tied to grey700(), so altering that shade alters the contrast figures given at the property;
    // on the grey 100 page it gives about 5.7:1.
    static QColor helperText() { return grey700(); }

    // Must match the family name the font registers under. QFont does not fail on an unknown name;
    // it quietly substitutes another font, with other widths.
    static QString fontFamily() { return QStringLiteral("Cabin"); }
    // The 600 weight of Cabin Condensed registers as a family of its own.
    static QString condensedFontFamily() { return QStringLiteral("Cabin Condensed SemiBold"); }

    // The styles set font properties only, not colour, so text in this one has to take
    // displayLargeColor separately.
    static QFont displayLarge();
    static QFont displayMedium();
    static QFont displaySmall();
    static QFont headlineLarge();
    static QFont headlineMedium();
    static QFont headlineSmall();
    static QFont titleLarge();
    static QFont titleMedium();
    // Same size, weight and spacing as labelLarge (14, Medium, 0.1), though each is set by its own
    // call in theme.cpp.
    static QFont titleSmall();
    static QFont bodyLarge();
    static QFont bodyMedium();
    static QFont bodySmall();
    static QFont labelLarge();
    static QFont labelMedium();
    static QFont labelSmall();
};
