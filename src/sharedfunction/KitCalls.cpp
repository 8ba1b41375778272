/*
 * Stateless helpers for pages: settings are read from Model on each call, and the store check,
 * reporting and scaling are passed on to Seller, the attribution service and ScaleManager.
 */
#include "sharedfunction/KitCalls.h"

#include "model/Model.h"
#include "platform/NativeServices.h"
#include "utility/sellermanager/Seller.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>
#include <QRegularExpression>

namespace kit {

QString advanceNumFinder(const QString &text)
{
    // Built on the first call and then reused. The match stays text, so "a07b12" gives "07" with
    // its zero.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

bool isBazaarMarket()
{
    return Seller::isBazaar(Model::getInstance().ATTACK_MARKET);
}

void pageView(const QString &pageName)
{
    const Model &m = Model::getInstance();
    if (!m.metrixIsActive)
        return;
    // The section number is part of the attribute's key: Section 3 with page "home" sends
    // Section3=home.
    platform::Services::attribution().newEvent(Model::METRIX_SLUG_PAGE_VIEW,
                                               {{QStringLiteral("Section") + QString::number(m.Section), pageName}});
}

qreal stageWidth(QQuickItem *item) { return ScaleManager::getStageWidth(item); }
qreal stageHeight(QQuickItem *item) { return ScaleManager::getStageHeight(item); }
void scaleSameAsSource(QQuickItem *item) { ScaleManager::scaleSameAsSource(item); }
void setCenter(QQuickItem *item) { ScaleManager::setCenter(item); }
void myAutoFit(QQuickItem *item) { ScaleManager::myAutoFit(item); }

} // namespace kit
