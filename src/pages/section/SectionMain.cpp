/*
 * Lets the user mark one grade and confirm it. buildPage wires the items and the confirm button; a
 * click on an item moves the check mark and updates checkClipIndex, which registerSection later
 * turns into the grade. Confirming sets the grade in Model, loads the book structure, stores the
 * grade and moves on to the main page.
 */
#include "pages/section/SectionMain.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "service/Service.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "util/project/FireBaseManager.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>

DORVI_REGISTER_PAGE("section", SectionMain);

SectionMain::SectionMain(QQuickItem *root) : stage::PageController(root) {}

QQuickItem *SectionMain::radio() const
{
    return find(QStringLiteral("sectionradio_mc"));
}

stage::Clip *SectionMain::checkOf(const QString &index) const
{
    QQuickItem *item = stage::child(radio(), QStringLiteral("_mc") + index);
    return qobject_cast<stage::Clip *>(stage::child(item, QStringLiteral("check_mc")));
}

void SectionMain::buildPage()
{
    ScaleManager::layOutPage(child(QStringLiteral("bg_mc")), child(QStringLiteral("content_mc")));

    if (QQuickItem *confirm = find(QStringLiteral("section_register_mc"))) {
        stage::setMouseChildren(confirm, false);
        SharedDorviPavrelLib::initDownUpEffect(confirm);
        stage::Events::on(confirm, stage::EventType::Click, this, [this](stage::Event &) { registerSection(); });
    }

    const QList<QQuickItem *> items = radio() ? radio()->childItems() : QList<QQuickItem *>();
    int position = 0;
    for (QQuickItem *item : items) {
        // Other children are skipped without advancing position, so the frame numbers follow the
        // items alone: the first item shows frame 1, the second frame 2.
        if (!item->objectName().startsWith(QLatin1String("_mc")))
            continue;
        stage::setMouseChildren(item, false);
        if (auto *clip = qobject_cast<stage::Clip *>(item))
            clip->gotoAndStop(position + 1);
        ++position;
        QPointer<QQuickItem> weak(item);
        stage::Events::on(item, stage::EventType::Click, this, [this, weak](stage::Event &) {
            if (weak)
                chooseItem(weak);
        });
    }
    // Matches the initial value of checkClipIndex, so confirming without a choice registers the
    // grade shown as marked.
    if (stage::Clip *check = checkOf(QStringLiteral("1")))
        check->gotoAndStop(2);
}

void SectionMain::chooseItem(QQuickItem *item)
{
    const QString index = kit::advanceNumFinder(item ? item->objectName() : QString());
    if (index.isEmpty())
        return;
    // The old mark is cleared before the new one is set; in the reverse order, choosing the marked
    // item again would leave it unmarked.
    if (stage::Clip *old = checkOf(checkClipIndex))
        old->gotoAndStop(1);
    checkClipIndex = index;
    if (stage::Clip *now = checkOf(checkClipIndex))
        now->gotoAndStop(2);
}

void SectionMain::registerSection()
{
    // Registered once, however often the button is pressed.
    if (m_registered)
        return;
    m_registered = true;
    if (QQuickItem *confirm = find(QStringLiteral("section_register_mc")))
        stage::setMouseEnabled(confirm, false);

    // Model gets the grade before the book structure is loaded, and a failed save only logs a
    // warning, so the main page opens either way.
    const quint32 grade = checkClipIndex.toUInt();
    Model::getInstance().Section = grade;
    Service::LoadXMLFromLocal();
    if (!GlobalStorage::save(GlobalStorageTableList::SECTION, grade))
        qWarning() << "grade choice: the grade" << grade << "could not be stored; it holds for this run";
    FireBaseManager::logSection();
    XLoading::loadMovie(QStringLiteral("main"));
}
