#pragma once
// The yes/no question a page asks before downloading a stored item again or deleting one. The
// question is a frame of the title clip chosen by label; the dialog only reports which button
// was pressed (as a plain event on its item) and hides itself.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace stage {
class Clip;
}

class DialogBox : public QObject
{
    Q_OBJECT
public:
    static inline const QString DIALOG_YES = QStringLiteral("dialog_yes");
    static inline const QString DIALOG_NO = QStringLiteral("dialog_no");

    // The dialog of the page constructed last.
    static QPointer<DialogBox> instance;

    // item: the page's "dialog_mc"; the dialog belongs to it.
    explicit DialogBox(QQuickItem *item);

    QQuickItem *item() const { return m_item; }
    // Puts the title on the frame of that label (the first frame for "1") and shows the dialog.
    void show(const QString &labelToJump = QStringLiteral("1"));
    void hide();
    bool isShown() const;

private:
    void layOut();
    void buttonClicked(QQuickItem *button);

    QPointer<QQuickItem> m_item;
    bool m_laidOut = false;
};
