#pragma once
// Uniform scaling of clips designed at 1280x720 onto the real screen. The stage itself is never
// scaled, so every page scales its own parts with these operations. Scaling is about the item's
// top-left corner (the origin of our layouts), so width on screen is width x scale.

#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <functional>

class ScaleManager
{
public:
    static inline const QString ALIGN_BOTTOM = QStringLiteral("bottom");
    static inline const QString ALIGN_CENTER = QStringLiteral("center");
    static inline const QString ALIGN_TOP = QStringLiteral("top");
    static inline const QString PROPORTIONAL_OUTSIDE = QStringLiteral("proportionalOutside");
    static inline const QString PROPORTIONAL_INSIDE = QStringLiteral("proportionalInside");

    // Desktop: the size of the stage mc is on; devices, or mc on no stage (or a stage that has no
    // size yet): the screen size read at first use.
    static double getStageWidth(const QQuickItem *mc);
    static double getStageHeight(const QQuickItem *mc);

    // Sets the scale of mc so the design fits the screen (see scaleFactor). Does nothing while the
    // screen has no size.
    static void scaleSameAsSource(QQuickItem *mc, uint defaultWidth = 1280, uint defaultHeight = 720);
    // Centres mc's current (scaled) size on the screen.
    static void setCenter(QQuickItem *mc, bool x = true, bool y = true);
    // Fits mc uniformly into (0, 0, screen width, screen height) of its parent: covering it
    // (proportionalOutside) or inside it (proportionalInside), centred horizontally and aligned
    // vertically by alignMode ("bottom", "center", "top").
    static void myAutoFit(QQuickItem *mc, const QString &alignMode = ALIGN_BOTTOM,
                          const QString &scaleMode = PROPORTIONAL_OUTSIDE);
    // The same fit for an object whose parent is any kind of container. Our display tree makes
    // no difference between containers, so both accept every parent.
    static void myAutoFitContainer(QQuickItem *mc, const QString &alignMode = ALIGN_BOTTOM,
                                   const QString &scaleMode = PROPORTIONAL_OUTSIDE);
    // The usual page opening: the background covers the screen aligned to the bottom, the content
    // is scaled to the design and centred, then its y set to the stage height (its artwork lies
    // above its origin).
    static void layOutPage(QQuickItem *bg, QQuickItem *content);
    // The factor scaleSameAsSource would set; 0 while the screen has no size.
    static double getScaleSize(const QQuickItem *mc, uint width = 1280, uint height = 720);
    // Replaces the screen size read at first use.
    static void setstageWidthHeightFromMotherStage(double s_width, double s_height);

    // Pure parts, public for tests.
    // v rounded to two significant digits, halves up (0.5625 -> 0.56, 0.555 -> 0.56).
    static double roundTwoSignificant(double v);
    // Height-bound (screen height / design height) when the rounded screen ratio is below the
    // rounded design ratio, else width-bound. 0 when any size is not positive.
    static double scaleFactor(double screenWidth, double screenHeight, double designWidth = 1280,
                              double designHeight = 720);

    // Calls fn whenever the stage item is on changes size (also when it moves to another
    // window), until owner is destroyed. For clips that must keep covering the window.
    static void onStageResize(QQuickItem *item, QObject *owner, std::function<void()> fn);

    // The screen size read at first use; renewing it (platform::AppState::renew<ScaleManager::State>())
    // makes the next use read the screen again.
    struct State;

private:
    static QSizeF screenSize(const QQuickItem *mc);
    static QSizeF firstUseScreen();
};
