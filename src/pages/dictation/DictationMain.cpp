/*
 * Supplies the dictation parts of a ContentPage: where the files lie, which tabs there are and
 * what a tab click does. initButton() wires the tabs and then sends a click to the first one, so
 * the opening content takes the same path as a user's tap. That path stores the unit in the shared
 * Model, where folders() reads it to pick the folder.
 */
#include "pages/dictation/DictationMain.h"

#include "model/Model.h"
#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "utility/usefulfunction/ScaleManager.h"

DORVI_REGISTER_PAGE("dictation", DictationMain);

namespace {
const QString TAB_OUT = QStringLiteral("dictationout_mc");
const QString TAB_IN = QStringLiteral("dictationin_mc");
}

DictationMain::DictationMain(QQuickItem *root) : ContentPage(root, QStringLiteral("dictation")) {}

ContentPage::Folders DictationMain::folders() const
{
    // Folder "2" holds the "dictationout" files, "1" the others.
    const QString n = Model::getInstance().Spider_unit_name == QLatin1String("dictationout") ? QStringLiteral("2/")
                                                                                             : QStringLiteral("1/");
    const QString g = grade() + QLatin1Char('/');
    // The local and the server path share the same tail: a grade() of "3" with the "dictationout"
    // unit ends both in "3/2/".
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION + g + n, Model::FOLDER_PATH_SERVER_DICTATION + g + n,
            Model::EXTENSTION_FOR_LOCAL_mp3, QStringLiteral(".mp3")};
}

void DictationMain::checkEmptyUnit()
{
    if (Model::getInstance().Section != 4)
        return;
    QQuickItem *side = child(QStringLiteral("rside_mc"));
    if (QQuickItem *tab = side ? stage::child(side, TAB_IN) : nullptr) {
        // Once off its parent, the tab is no longer found by a later lookup in initButton(), so it
        // gets no listener there.
        stage::removeChild(tab);
        tab->setVisible(false);
    }
}

void DictationMain::initButton()
{
    QQuickItem *side = child(QStringLiteral("rside_mc"));
    QQuickItem *out = side ? stage::child(side, TAB_OUT) : nullptr;
    for (QQuickItem *tab : {out, side ? stage::child(side, TAB_IN) : nullptr}) {
        if (!tab)
            continue;
        stage::Events::on(tab, stage::EventType::Click, this, [this](stage::Event &e) { masterbuttonClicked(&e); });
        stage::setMouseChildren(tab, false);
    }
    if (QQuickItem *left = child(QStringLiteral("lside_mc")))
        left->setVisible(false);
    if (side) {
        ScaleManager::scaleSameAsSource(side);
        // Centred by the scaled width: on a stage 1000 wide, a side 400 wide at scale 1.5 lands at
        // 500 - 300 = 200.
        side->setPosition(QPointF(ScaleManager::getStageWidth(side) / 2 - side->width() * side->scale() / 2, 0));
    }
    if (out) {
        // Sent only after the listeners are attached; earlier, the click would reach no handler
        // and no tab would be chosen.
        stage::Event click(stage::EventType::Click, true);
        stage::Events::dispatch(out, click);
    }
    placeForeground();
}

void DictationMain::masterbuttonClicked(stage::Event *event)
{
    auto *tab = event ? qobject_cast<QQuickItem *>(event->currentTarget) : nullptr;
    if (!tab)
        return;
    Model &m = Model::getInstance();
    // The unit is the object name up to the first underscore, so "dictationout_mc" gives
    // "dictationout", the text folders() compares with. Renaming a tab changes the folder.
    const QString unit = tab->objectName().section(QLatin1Char('_'), 0, 0);
    // Stored before changeUnit(), so that folders() sees the new unit from then on.
    m.Spider_unit_name = unit;
    m.Prev_item_Click_Main.clear();
    ChangeSelectedClip(tab);
    changeUnit(m.Spider_lesson_id, QStringLiteral("dictation"), unit);
}
