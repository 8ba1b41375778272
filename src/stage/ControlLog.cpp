/*
 * Walks the item tree on a repeating timer and prints each named item that has a size, with the
 * path of its named ancestors, its centre and whether a press there would reach it. The timer made
 * by install() is also the switch that pointerLogged() reports, and the page count ties the lists
 * and the pointer lines to a page.
 */
#include "stage/ControlLog.h"

#include "stage/DisplayTree.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace stage::controllog {
namespace {
QPointer<QQuickWindow> g_window;
QPointer<QTimer> g_timer;
int g_pages = 0;

void dump(QQuickItem *item, const QString &path, QQuickItem *root)
{
    // A hidden item ends the walk for its whole branch.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    QString here = path;
    if (!item->objectName().isEmpty()) {
        here = path.isEmpty() ? item->objectName() : path + QLatin1Char('.') + item->objectName();
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QQuickItem *hit = hitTest(root, c);
        // A hit on a descendant counts too, such as the text inside a button.
        const bool hits = hit && (hit == item || item->isAncestorOf(hit));
        if (item->width() > 0 && item->height() > 0)
            std::fprintf(stderr, "control %s %d %d%s\n", qPrintable(here), qRound(c.x()), qRound(c.y()),
                         hits ? " hit" : "");
    }
    for (QQuickItem *kid : item->childItems())
        dump(kid, here, root);
}

void dumpNow()
{
    if (!g_window)
        return;
    std::fprintf(stderr, "controls begin %d\n", g_pages);
    dump(g_window->contentItem(), QString(), g_window->contentItem());
    std::fprintf(stderr, "controls end %d\n", g_pages);
    std::fflush(stderr);
}

} // namespace

void install(QQuickWindow *window)
{
    if (qEnvironmentVariableIsEmpty("DORVIPAVREL_LOG_CONTROLS") || g_timer)
        return;
    g_window = window;
    // The window owns the timer, so both end together; the guarded pointer then reads null and
    // install() can start afresh.
    g_timer = new QTimer(window);
    g_timer->start(500);
    QObject::connect(g_timer, &QTimer::timeout, dumpNow);
}

void pageShown()
{
    ++g_pages;
}

bool pointerLogged()
{
    return g_timer;
}

void pointer(const char *what, QObject *target, const QPointF &pos)
{
    QStringList path;
    for (auto *item = qobject_cast<QQuickItem *>(target); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            path.prepend(item->objectName());
    }
    std::fprintf(stderr, "pointer %s %d %d %d %s\n", what, g_pages, qRound(pos.x()), qRound(pos.y()),
                 target ? qPrintable(path.join(QLatin1Char('.'))) : "(nothing)");
}
} // namespace stage::controllog
