#include "utility/usefulfunction/ScaleManager.h"

#include "platform/AppState.h"
#include "stage/DisplayTree.h"
#include "stage/GameFit.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <cmath>
#include <optional>

// The screen size, read at first use in the run.
struct ScaleManager::State
{
    // Empty means not read yet, which differs from a stored size that is unusable.
    std::optional<QSizeF> screen;
};

namespace {
std::optional<QSizeF> &screenOfRun()
{
    return platform::AppState::part<ScaleManager::State>().screen;
}

// Rejects zero, negative, NaN and infinite sides, so callers can divide by or centre on the size.
bool hasSize(const QSizeF &s)
{
    return s.width() > 0 && s.height() > 0 && std::isfinite(s.width()) && std::isfinite(s.height());
}
} // namespace

QSizeF ScaleManager::firstUseScreen()
{
    // Without a primary screen the default QSizeF, -1 x -1, is stored; scaleFactor then gives 0
    // and the placing functions leave the item alone.
    if (!screenOfRun()) {
        QSizeF s;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            s = QSizeF(screen->size());
        screenOfRun() = s;
    }
    return *screenOfRun();
}

QSizeF ScaleManager::screenSize(const QQuickItem *mc)
{
    if (SharedFunctionDevice::isDESKTOP()) {
        // A window that has no size yet (before it is shown full screen) would divide by zero:
        // the screen it will fill stands in.
        if (QQuickItem *s = stage::stageOf(mc)) {
            const QSizeF size(s->width(), s->height());
            if (hasSize(size))
                return size;
        }
    }
    return firstUseScreen();
}

double ScaleManager::getStageWidth(const QQuickItem *mc)
{
    return screenSize(mc).width();
}

double ScaleManager::getStageHeight(const QQuickItem *mc)
{
    return screenSize(mc).height();
}

double ScaleManager::roundTwoSignificant(double v)
{
    return stage::roundTwoSignificant(v);
}

double ScaleManager::scaleFactor(double screenWidth, double screenHeight, double designWidth, double designHeight)
{
    return stage::designScale(screenWidth, screenHeight, designWidth, designHeight);
}

double ScaleManager::getScaleSize(const QQuickItem *mc, uint width, uint height)
{
    const QSizeF s = screenSize(mc);
    return scaleFactor(s.width(), s.height(), width, height);
}

void ScaleManager::scaleSameAsSource(QQuickItem *mc, uint defaultWidth, uint defaultHeight)
{
    if (!mc)
        return;
    const double factor = getScaleSize(mc, defaultWidth, defaultHeight);
    // A factor of 0 means there is no usable size; setting it would make the clip vanish, so the
    // old scale stays.
    if (factor <= 0)
        return;
    mc->setTransformOrigin(QQuickItem::TopLeft);
    mc->setScale(factor);
}

void ScaleManager::setCenter(QQuickItem *mc, bool x, bool y)
{
    if (!mc)
        return;
    const QSizeF s = screenSize(mc);
    if (!hasSize(s))
        return;
    // Places the drawn bounds, whatever the transform origin.
    const QRectF b = stage::boundsInParent(mc);
    // Moving x shifts the bounds by the same amount, so the gap between wanted and present left
    // edge is added. With x 100, bounds starting at 80 and 400 wide, and a 1280 screen: 100 + 440
    // - 80 = 460.
    if (x)
        mc->setX(mc->x() + (s.width() / 2 - b.width() / 2) - b.x());
    if (y)
        mc->setY(mc->y() + (s.height() / 2 - b.height() / 2) - b.y());
}

void ScaleManager::myAutoFit(QQuickItem *mc, const QString &alignMode, const QString &scaleMode)
{
    if (!mc || !(mc->width() > 0) || !(mc->height() > 0))
        return;
    const QSizeF s = screenSize(mc);
    if (!hasSize(s))
        return;
    // width() and height() ignore the item's scale, so repeated fits do not compound.
    const double fx = s.width() / mc->width();
    const double fy = s.height() / mc->height();
    // For a 1280x720 item on 1024x768 the factors are 0.8 and 1.067. Inside takes 0.8 and leaves a
    // gap; any other mode takes 1.067 and lets the sides overhang, giving a negative x.
    const double f = scaleMode == PROPORTIONAL_INSIDE ? std::min(fx, fy) : std::max(fx, fy);
    mc->setTransformOrigin(QQuickItem::TopLeft);
    mc->setScale(f);
    const double w = mc->width() * f;
    const double h = mc->height() * f;
    mc->setX((s.width() - w) / 2);
    // Any value other than top or center aligns to the bottom.
    if (alignMode == ALIGN_TOP)
        mc->setY(0);
    else if (alignMode == ALIGN_CENTER)
        mc->setY((s.height() - h) / 2);
    else
        mc->setY(s.height() - h);
}

void ScaleManager::myAutoFitContainer(QQuickItem *mc, const QString &alignMode, const QString &scaleMode)
{
    myAutoFit(mc, alignMode, scaleMode);
}

void ScaleManager::setstageWidthHeightFromMotherStage(double s_width, double s_height)
{
    screenOfRun() = QSizeF(s_width, s_height);
}

void ScaleManager::onStageResize(QQuickItem *item, QObject *owner, std::function<void()> fn)
{
    if (!item || !owner || !fn)
        return;
    // One watcher per window: replaced when the item moves to another window.
    auto watcher = std::make_shared<QPointer<QObject>>();
    // The shared pointer lets each copy of attach see the same current watcher. Deleting that
    // watcher drops both of its size connections, and the QPointer reads null if the owner has
    // already destroyed it.
    auto attach = [watcher, owner, fn](QQuickWindow *window) {
        delete watcher->data();
        if (!window)
            return;
        auto *w = new QObject(owner);
        *watcher = w;
        // The stage item, not the window: it takes the new size after the window does.
        QQuickItem *stageItem = window->contentItem();
        // A resize that changes both sides calls fn twice, so fn must be repeatable.
        QObject::connect(stageItem, &QQuickItem::widthChanged, w, [fn] { fn(); });
        QObject::connect(stageItem, &QQuickItem::heightChanged, w, [fn] { fn(); });
    };
    QObject::connect(item, &QQuickItem::windowChanged, owner, [attach, fn](QQuickWindow *window) {
        attach(window);
        fn();
    });
    // This only starts watching; fn is not run here, so the caller does the first layout itself.
    attach(item->window());
}

void ScaleManager::layOutPage(QQuickItem *bg, QQuickItem *content)
{
    QPointer<QQuickItem> weakBg(bg), weakContent(content);
    // The connections belong to the content when there is one, so the background may be destroyed
    // earlier; the weak pointers then turn null and that part is skipped.
    const auto layOut = [weakBg, weakContent] {
        myAutoFit(weakBg);
        if (!weakContent)
            return;
        scaleSameAsSource(weakContent);
        setCenter(weakContent);
        // Replaces the y that setCenter has just set; only its horizontal centring remains.
        weakContent->setY(getStageHeight(weakContent));
    };
    layOut();
    // The first page of a run is built before a device window reaches its full size: again
    // whenever the window takes another size.
    if (QQuickItem *watched = content ? content : bg)
        onStageResize(watched, watched, layOut);
}
