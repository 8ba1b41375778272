#pragma once
// The weekly timetable grid: 30 cells "_mc<r>_<c>" (r 0..5, c 1..5), each stepping its Clip_mc
// through the authored choices at every tap. The grade's timetable is read from the progress
// database when the grid is built and written back when the grid leaves the stage.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class ObjHolderMc : public QObject
{
    Q_OBJECT
public:
    // Builds the grid on its layout item (owned by it): wires every cell and shows stored values.
    explicit ObjHolderMc(QQuickItem *grid);

    // Cell name -> frame of its Clip_mc, for every cell stored or tapped.
    QJsonObject DataHolder;

    void ClickLessonName(QQuickItem *cell);
    void saveData();

    // The JSON text to be saved; "" while nothing was tapped this visit.
    QString cellData() const { return Cell_Data; }
    QQuickItem *grid() const { return m_grid; }

private:
    void load();
    QString Cell_Data;
    QPointer<QQuickItem> m_grid;
    bool m_saved = false;
};
