#pragma once
// Opt-in list of the named, visible items with their centres in window pixels and the number of
// pages shown so far, written to stderr twice a second when DORVIPAVREL_LOG_CONTROLS is set. Scripts that drive a real window from outside (bench/walk.py) press controls by name with
// it, whatever the layouts place where. Off, it costs nothing.

class QObject;
class QPointF;
class QQuickWindow;

namespace stage::controllog {
void install(QQuickWindow *window);
void pageShown();
// With the log on, each press, release and click the pointer router dispatches, with its
// target's path: a click that changed nothing shows where it went.
bool pointerLogged();
void pointer(const char *what, QObject *target, const QPointF &pos);
} // namespace stage::controllog
