/*
 * Builds the fifteen text styles that Theme declares. Each accessor passes its size, weight and
 * letter spacing to one helper, which returns a new QFont by value, so the styles share no state.
 * Only display-large names a family; the others take the helper's default, Cabin.
 */
#include "theme.h"

namespace {
// Material 3 type scale (size in pixels, weight, letter spacing in pixels), in Cabin.
QFont style(qreal pixelSize, QFont::Weight weight, qreal letterSpacing,
            const QString& family = Theme::fontFamily()) {
    QFont f(family);
    // setPixelSize takes an int, hence the rounding of the qreal.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(weight);
    // AbsoluteSpacing adds the value in pixels, and a negative one tightens the text:
    // display-large's -0.25 draws its digits closer.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}
}  // namespace

// The price figure on the product view: Cabin Condensed 600 at 200.
QFont Theme::displayLarge() {
    return style(200, QFont::DemiBold, -0.25, condensedFontFamily());
}
QFont Theme::displayMedium() {
    return style(64, QFont::Normal, 0);
}
QFont Theme::displaySmall() {
    return style(36, QFont::Normal, 0);
}
QFont Theme::headlineLarge() {
    return style(32, QFont::Normal, 0);
}
QFont Theme::headlineMedium() {
    return style(28, QFont::Normal, 0);
}
QFont Theme::headlineSmall() {
    return style(24, QFont::Normal, 0);
}
QFont Theme::titleLarge() {
    return style(22, QFont::Medium, 0);
}
QFont Theme::titleMedium() {
    return style(16, QFont::Medium, 0.15);
}
QFont Theme::titleSmall() {
    return style(14, QFont::Medium, 0.1);
}
QFont Theme::bodyLarge() {
    return style(16, QFont::Normal, 0.5);
}
QFont Theme::bodyMedium() {
    return style(14, QFont::Normal, 0.25);
}
QFont Theme::bodySmall() {
    return style(12, QFont::Normal, 0.4);
}
QFont Theme::labelLarge() {
    return style(14, QFont::Medium, 0.1);
}
QFont Theme::labelMedium() {
    return style(12, QFont::Medium, 0.5);
}
QFont Theme::labelSmall() {
    return style(11, QFont::Medium, 0.5);
}
