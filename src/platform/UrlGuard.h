#pragma once
// While a downloaded game runs, QML's Qt.openUrlExternally must not reach the desktop. It cannot
// be switched off per engine, so url handlers that refuse everything are installed for the usual
// schemes; the app's own openers step past them with openExternally().

#include <QUrl>

namespace platform {

// Counted: every blockExternalUrls(true) needs its blockExternalUrls(false).
void blockExternalUrls(bool on);
bool externalUrlsBlocked();
// How many addresses were refused while blocked (a refused open still reports success to QML).
int refusedExternalUrlCount();
// Opens url through QDesktopServices even while blocked.
bool openExternally(const QUrl &url);

} // namespace platform
