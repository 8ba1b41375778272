/*
 * Lays out the splash, holds it for the configured delay, fades its root out in one second and
 * then requests the main page.
 */
#include "pages/splash/SplashMain.h"

#include "model/Model.h"
#include "stage/Tween.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/ScaleManager.h"

DORVI_REGISTER_PAGE("splash", SplashMain);

SplashMain::SplashMain(QQuickItem *root) : stage::PageController(root) {}

void SplashMain::buildPage()
{
    ScaleManager::layOutPage(child(QStringLiteral("bg_mc")), child(QStringLiteral("content_mc")));
    QPointer<QQuickItem> page = root();
    stage::Tween::delayedCall(Model::DELAY_FOR_SPLASH_SCREEN, page, [page] {
        stage::Tween::to(page, {{QStringLiteral("opacity"), 0.0}}, 1.0, stage::Ease::linear, [] {
            // The holder is made transparent before the load, so the menu appears with the
            // fade-in. Without a holder the page is still requested.
            if (QQuickItem *holder = XLoading::MainLoader) {
                holder->setOpacity(0);
                stage::Tween::to(holder, {{QStringLiteral("opacity"), 1.0}}, 1.0);
            }
            XLoading::loadMovie(QStringLiteral("main"));
        });
    });
}
