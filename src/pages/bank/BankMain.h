#pragma once
// The star bank: the star total, three link buttons that each pay a one-time bonus, a way to the
// lottery page and the two star-priced film units. Everything shown is read from the progress
// database each time; the page keeps no state of its own.

#include "stage/ModuleHost.h"

#include <QPointer>

namespace stage {
class Clip;
}

class BankMain : public stage::PageController
{
    Q_OBJECT
public:
    static constexpr int BONUS_STARS = 50;
    // "Your prize was not saved. Tap this button again to get your stars."
    static inline const QString BONUS_NOT_SAVED = QStringLiteral("جایزه‌ات ذخیره نشد. دوباره روی همین دکمه بزن تا ستاره‌هایت را بگیری.");
    // Float speed of btn_mc's children, by index.
    static inline const QList<double> FLOAT_SPEEDS = {0.09, -0.09, -0.15, 0.15, -0.2};

    explicit BankMain(QQuickItem *root);
    void buildPage() override;

    // Routes a tap on a child of btn_mc by its instance name.
    void btnClick(QQuickItem *button);
    void filmClick(const QString &unit);
    // Shows the star total again.
    void initVal();

    // The link of a bonus button, empty for any other name.
    static QString linkOf(const QString &name);
    static bool isCollected(QQuickItem *button);
    // The star total as shown: "0" when it could not be computed.
    static QString starTotalText();

private:
    void initButton();
    void markCollected(QQuickItem *button);
    QQuickItem *buttons() const;
};
