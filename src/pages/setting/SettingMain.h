#pragma once
// The parents' settings: music and click-sound switches, the grade, deletion of downloaded
// content and of the grade's stars, sharing the app, the parental lock of the self-protection
// videos (a fresh multiplication each time) and the way to change the registered phone number.
// Every change takes effect at once.

#include "stage/ModuleHost.h"

#include <QPointer>
#include <QString>

namespace stage {
class Clip;
class Event;
}
class NumericKeyboardMain;

class SettingMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit SettingMain(QQuickItem *root);
    ~SettingMain() override;

    static QPointer<SettingMain> instance;

    void buildPage() override;
    void onRemovedFromStage() override;

    // The answer of the current lock question.
    quint32 pass = 0;
    // The grade whose option is marked in the grade list.
    QString checkClipIndex;

    // ---- the page's actions, public so tests and keys can drive them ----
    void toggleMusic();
    void toggleEffect();
    void toggleGradeList();
    void chooseGrade(QQuickItem *option);
    void openDeleteDialog();
    void toggleCheckBox(QQuickItem *box);
    void deleteChecked();
    void closeDialogs();
    void share();
    // Asks a new question; a and b are drawn from 10..99 unless given (tests).
    void openProtectDialog();
    void openProtectDialog(quint32 a, quint32 b);
    void checkPass();
    void editPhone();

    bool gradeListShown() const;
    bool isWatchingStage() const { return m_stageWatch != 0; }

    // a and b as the question reads: Persian digits, " x ", " = ".
    static QString questionText(quint32 a, quint32 b);
    // The keypad box's text as an unsigned whole number; empty or not a number reads as 0.
    static quint32 readAnswer(const QString &text);
    // The three lines of the share text, with the download link of the given market.
    static QString shareText(const QString &market);
    // Names in the books folder that belong to grade: the first run of digits is the grade.
    static bool isBookFolderOfGrade(const QString &name, quint32 grade);

    static inline const QString SHARE_TITLE = QStringLiteral("به اشتراک گذاری.");
    static inline const QString WRONG_ANSWER = QStringLiteral("مقدار وارد شده صحیح نمی باشد");
    static inline const QString LOCK_CLOSED = QStringLiteral("انیمیشن های محافظت از خود بسته شد");
    static inline const QString LOCK_OPENED = QStringLiteral("انیمیشن های محافظت از خود باز شد");

    QQuickItem *content() const;
    QQuickItem *deleteDialog() const;
    QQuickItem *protectDialog() const;
    QQuickItem *halo() const;
    stage::Clip *gradeBox() const;
    QQuickItem *gradeList() const;
    NumericKeyboardMain *answerBox() const { return m_answer; }

private:
    void build();
    void layOut();
    void wireClick(QQuickItem *item, void (SettingMain::*action)());
    void showDialog(QQuickItem *dialog);
    void setGradeListShown(bool shown);
    void startStageWatch();
    void stopStageWatch();
    void onStageClick(stage::Event &e);
    stage::Clip *optionMark(const QString &grade) const;
    void deleteGradeBooks(quint32 grade);
    void deleteFolder(const QString &relativeFolder);

    quint64 m_stageWatch = 0;
    QPointer<QQuickItem> m_watchedStage;
    QPointer<NumericKeyboardMain> m_answer;
};
