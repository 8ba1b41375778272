/*
 * Plays a short celebration over the page that hosts it, then opens the cup page and removes
 * itself. buildPage starts two things at once: the background's fade, which ends in celebrate, and
 * the timer that ends in finish.
 */
#include "pages/shemsh/ShemshMain.h"

#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Tween.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionGame.h"

#include <QDebug>
#include <QPointer>

DORVI_REGISTER_PAGE("shemsh", ShemshMain);

ShemshMain::ShemshMain(QQuickItem *root) : stage::PageController(root)
{
    SharedFunctionGame::setLibrarySoundUrl(CHEER_SOUND, SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("Wining.mp3")));
}

// The celebration is heard as it starts moving.
void ShemshMain::celebrate(stage::Clip *holder)
{
    // Leaves frame 1, where buildPage held the clip during the fade. The sound plays even without
    // a holder.
    if (holder)
        holder->gotoAndPlay(2);
    SharedFunctionGame::playSoundFromlibrary(CHEER_SOUND, false);
}

void ShemshMain::buildPage()
{
    QQuickItem *bg = child(QStringLiteral("bg_mc"));
    auto *holder = qobject_cast<stage::Clip *>(child(QStringLiteral("holder_mc")));
    ScaleManager::myAutoFit(bg);
    if (holder) {
        holder->gotoAndStop(1);
        ScaleManager::scaleSameAsSource(holder);
        ScaleManager::setCenter(holder);
    }
    if (bg) {
        bg->setOpacity(0);
        QPointer<stage::Clip> weakHolder(holder);
        // The tween runs on bg, so its callback checks that the controller still exists.
        QPointer<ShemshMain> self(this);
        stage::Tween::to(bg, {{QStringLiteral("opacity"), 1.0}}, FADE_SECONDS, stage::Ease::linear, [self, weakHolder] {
            if (self)
                self->celebrate(weakHolder);
        });
    } else {
        celebrate(holder);
    }
    // Counted from here, not from the end of the fade: of the 6 s, 0.5 go to the fade and about
    // 5.5 remain for the celebration.
    stage::Tween::delayedCall(SHOW_SECONDS, this, [this] { finish(); });
}

void ShemshMain::finish()
{
    XLoading::loadMovie(QStringLiteral("cup"));
    // Unloading destroys this controller: nothing of it is touched afterwards.
    auto *module = platform::LoaderRegistry::getAs<stage::Module>(LOADER_NAME);
    // The name may by now belong to another load; comparing roots makes sure only this interlude's
    // own module is unloaded.
    if (module && module->root() == root()) {
        platform::LoaderRegistry::remove(LOADER_NAME);
        module->unload();
        module->deleteLater();
        return;
    }
    // Not loaded under its name (a stray load): still take the drawing off the host page.
    qWarning() << "interlude: not found under" << LOADER_NAME << "; removing its items only";
    if (QQuickItem *r = root()) {
        stage::removeChild(r);
        r->deleteLater();
    }
}
