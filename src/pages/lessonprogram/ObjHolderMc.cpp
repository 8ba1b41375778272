/*
 * Steps each timetable cell through the frames of its Clip_mc and keeps the chosen frame numbers
 * as JSON. The constructor wires the taps, then load() shows the stored choices. Each tap updates
 * DataHolder and rebuilds Cell_Data from it, and saveData() writes that text once, when the grid
 * itself leaves the stage.
 */
#include "pages/lessonprogram/ObjHolderMc.h"

#include "dbmanager/MyDb.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"

#include <QCursor>

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
stage::Clip *contentOf(QQuickItem *cell)
{
    return qobject_cast<stage::Clip *>(stage::child(cell, QStringLiteral("Clip_mc")));
}
}

ObjHolderMc::ObjHolderMc(QQuickItem *grid) : QObject(grid), m_grid(grid)
{
    if (!grid)
        return;
    for (QQuickItem *cell : grid->childItems()) {
        // Taps land on the cell as a whole; its Hit_mc gives the area.
        stage::setMouseChildren(cell, false);
        cell->setCursor(Qt::PointingHandCursor);
        // The handler holds the cell weakly, so it does nothing once the cell has been deleted.
        QPointer<QQuickItem> weak(cell);
        stage::Events::on(cell, stage::EventType::Click, this, [this, weak](stage::Event &) {
            if (weak)
                ClickLessonName(weak);
        });
    }
    load();
    stage::Events::on(grid, stage::EventType::RemovedFromStage, this, [this](stage::Event &e) {
        if (e.target == m_grid)
            saveData();
    });
}

void ObjHolderMc::load()
{
    const DbResult<QString> stored = MyDb::loadLessonProgramPageData();
    if (!stored.ok()) {
        qDebug() << "timetable: could not read the stored timetable:" << stored.message;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.value.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject data = doc.object();
    for (auto it = data.begin(); it != data.end(); ++it) {
        auto *cell = qobject_cast<stage::Clip *>(stage::child(m_grid, it.key()));
        stage::Clip *content = contentOf(cell);
        if (!cell || !content)
            continue;
        // A value that is not an integer falls back to frame 1.
        content->gotoAndStop(it.value().toInt(1));
        cell->gotoAndStop(QStringLiteral("End"));
    }
    // The whole object is kept, names without a cell included, so the next save writes them back
    // unchanged.
    DataHolder = data;
}

void ObjHolderMc::ClickLessonName(QQuickItem *cell)
{
    stage::Clip *content = contentOf(cell);
    if (!cell || !content)
        return;
    if (auto *anim = qobject_cast<stage::Clip *>(cell))
        anim->gotoAndPlay(2);
    // Wraps from the last frame to the first: with 12 frames, 11 gives 12 and 12 gives 1.
    const int next = content->currentFrame() >= content->totalFrames() ? 1 : content->currentFrame() + 1;
    content->gotoAndStop(next);
    DataHolder.insert(cell->objectName(), next);
    Cell_Data = QString::fromUtf8(QJsonDocument(DataHolder).toJson(QJsonDocument::Compact));
}

void ObjHolderMc::saveData()
{
    // Without a tap the stored timetable stays as it is, and m_saved lets only the first write
    // through.
    if (m_saved || Cell_Data.isEmpty())
        return;
    m_saved = true;
    const DbStatus s = MyDb::saveLessonProgramPageData(Cell_Data);
    if (!s.ok())
        qWarning() << "timetable: could not save the timetable:" << s.message;
}
