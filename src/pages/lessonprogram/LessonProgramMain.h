#pragma once
// The weekly lesson timetable of the grade: a grid of tappable cells and today's Solar Hijri date.

#include "stage/ModuleHost.h"

#include <QPointer>

class ObjHolderMc;

class LessonProgramMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit LessonProgramMain(QQuickItem *root);
    void buildPage() override;

    ObjHolderMc *grid() const { return m_grid; }
    static QPointer<LessonProgramMain> instance;

private:
    QPointer<ObjHolderMc> m_grid;
};
