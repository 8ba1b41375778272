#pragma once
// The grade choice of the first start: five grade items with a check mark each and a confirm
// button that stores the grade, starts reading its book structure and opens the main menu.

#include "stage/ModuleHost.h"

namespace stage {
class Clip;
}

class SectionMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit SectionMain(QQuickItem *root);
    void buildPage() override;

    QString checkClipIndex = QStringLiteral("1");

    void chooseItem(QQuickItem *item);
    void registerSection();

private:
    QQuickItem *radio() const;
    stage::Clip *checkOf(const QString &index) const;
    bool m_registered = false;
};
