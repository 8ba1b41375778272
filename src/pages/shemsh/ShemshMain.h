#pragma once
// The gold-bar interlude: a short celebration that the book page loads into itself after an
// award, under the loader name "shemsh_swf". It is not a page: after SHOW_SECONDS it opens the
// cup page and takes itself off the book page.

#include "stage/ModuleHost.h"

namespace stage {
class Clip;
}

class ShemshMain : public stage::PageController
{
    Q_OBJECT
public:
    static inline const QString LOADER_NAME = QStringLiteral("shemsh_swf");
    static constexpr double FADE_SECONDS = 0.5;
    static constexpr double SHOW_SECONDS = 6;
    static inline const QString CHEER_SOUND = QStringLiteral("shemsh_cheer");

    explicit ShemshMain(QQuickItem *root);
    void buildPage() override;

private:
    void finish();
    void celebrate(stage::Clip *holder);
};
