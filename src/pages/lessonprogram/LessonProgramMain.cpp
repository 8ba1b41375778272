/*
 * Registers the timetable page and sets up its layout. The constructor hands the grid item to an
 * ObjHolderMc; buildPage then writes today's date and fits the background and content to the
 * stage. A layout without the grid only logs a warning, as buildPage does not use it.
 */
#include "pages/lessonprogram/LessonProgramMain.h"

#include "pages/lessonprogram/ObjHolderMc.h"
#include "stage/DisplayTree.h"
#include "utility/date/MyDate.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>

DORVI_REGISTER_PAGE("lessonprogram", LessonProgramMain);

// A QPointer, so it turns null by itself when the page is deleted.
QPointer<LessonProgramMain> LessonProgramMain::instance;

LessonProgramMain::LessonProgramMain(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    // The grid is built with the page, so stored values show from the first frame.
    if (QQuickItem *grid = find(QStringLiteral("ObjHolderMc")))
        m_grid = new ObjHolderMc(grid);
    else
        qWarning() << "timetable: the layout lacks ObjHolderMc";
}

void LessonProgramMain::buildPage()
{
    QQuickItem *content = child(QStringLiteral("content_mc"));
    if (QQuickItem *field = stage::child(stage::child(content, QStringLiteral("date_mc")), QStringLiteral("_txt")))
        field->setProperty("text", MyDate().today.fullY);
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")), ScaleManager::ALIGN_BOTTOM,
                            ScaleManager::PROPORTIONAL_OUTSIDE);
    if (content) {
        ScaleManager::scaleSameAsSource(content);
        ScaleManager::setCenter(content);
    }
}
