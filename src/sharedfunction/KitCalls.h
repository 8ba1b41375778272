#pragma once
// Small helpers the pages share, and short forms of the kit's scaling calls.

#include <QQuickItem>
#include <QString>

namespace kit {
// First run of ASCII digits in text ("_mc12" gives "12"); empty when there is none.
QString advanceNumFinder(const QString &text);
// The market id of this build is the Bazaar store's.
bool isBazaarMarket();
// Page-view report of the main menu; sent only while the attribution switch is on.
void pageView(const QString &pageName);

// Forward to ScaleManager.
qreal stageWidth(QQuickItem *item);
qreal stageHeight(QQuickItem *item);
void scaleSameAsSource(QQuickItem *item);
void setCenter(QQuickItem *item);
void myAutoFit(QQuickItem *item);
}
