#pragma once
// How a 1280x720 design is fitted to a screen: the rule every page follows (ScaleManager's
// scaleSameAsSource, then setCenter), kept here so that a game's scene, drawn in a process of
// its own, is fitted exactly as the pages are. Header-only: the game program shares it.

#include <QPointF>
#include <QSizeF>
#include <cmath>

namespace stage {

// v rounded to two significant digits, halves up (0.5625 -> 0.56); 0 for what is not positive.
inline double roundTwoSignificant(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return 0;
    const int exponent = int(std::floor(std::log10(v)));
    const double shift = std::pow(10.0, 1 - exponent);
    // The tiny allowance keeps exact halves (0.555 is stored as 0.55499999...) rounding up.
    const double digits = std::floor(v * shift * (1 + 1e-12) + 0.5);
    return digits / shift;
}

// The uniform factor for the design on the screen: the screen's height on screens relatively
// wider than the design (ratios compared at two significant digits), its width on all others.
// 0 while either size is empty.
inline double designScale(double screenWidth, double screenHeight, double designWidth = 1280, double designHeight = 720)
{
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(designWidth > 0) || !(designHeight > 0))
        return 0;
    const double designRatio = roundTwoSignificant(designHeight / designWidth);
    const double screenRatio = roundTwoSignificant(screenHeight / screenWidth);
    return screenRatio < designRatio ? screenHeight / designHeight : screenWidth / designWidth;
}

struct DesignFit
{
    double scale = 0;
    QPointF offset;   // of the scaled design's top-left corner, centred on the screen
};

inline DesignFit fitDesign(const QSizeF &screen, const QSizeF &design = QSizeF(1280, 720))
{
    DesignFit fit;
    fit.scale = designScale(screen.width(), screen.height(), design.width(), design.height());
    fit.offset = QPointF(screen.width() / 2 - design.width() * fit.scale / 2,
                         screen.height() / 2 - design.height() * fit.scale / 2);
    return fit;
}

} // namespace stage
