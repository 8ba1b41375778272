#pragma once
// The page "book": one textbook of the current grade with its side panel, the lesson chooser and
// a sideways strip of the chosen lesson's items. The content pages derive from it and change its
// behaviour only through the protected hooks.

#include "stage/ModuleHost.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "utility/scrollmanager/ScrollMT.h"

namespace stage {
class Clip;
class Event;
}
class LessonStructureModel;
struct StarRow;

class BookMain : public stage::PageController
{
    Q_OBJECT
public:
    static inline const QString ITEM_HOLDER = QStringLiteral("itemHolder_mc");
    static inline const QString FILE_IS_DOWNLOADING = QStringLiteral("فایل در حال دانلود است. لطفا منتظر باشید");
    static inline const QString BUY_FIRST = QStringLiteral("اول خرید کن");
    static inline const QString NOT_ENOUGH_STARS = QStringLiteral("ستاره هات کافی نیست . برو و ستاره های بیشتری جمع کن");
    // "This film has no price yet, so it cannot be bought for now."
    static inline const QString FILM_WITHOUT_PRICE = QStringLiteral("این فیلم هنوز قیمت ندارد و فعلا نمی‌شود آن را خرید.");
    // "Your stars could not be read just now. Try again in a little while."
    static inline const QString STARS_NOT_READ = QStringLiteral("الان ستاره‌هایت خوانده نشد. کمی بعد دوباره امتحان کن.");
    // "The purchase was not saved and no star was taken. Try again."
    static inline const QString PURCHASE_NOT_SAVED = QStringLiteral("خرید ذخیره نشد و ستاره‌ای کم نشد. دوباره امتحان کن.");
    static inline const QString ISLAND_NOT_YET = QStringLiteral("هنوز تعداد ستاره های گرفته شده در این درس کافی نیست");
    static inline const QString NOTHING_TO_DOWNLOAD = QStringLiteral("در این درس فایلی برای دریافت نیست.");

    // The page constructed last.
    static QPointer<BookMain> instance;

    explicit BookMain(QQuickItem *root);
    ~BookMain() override;

    // Moves the selection look of _mc's group to _mc.
    static void ChangeSelectedClip(QQuickItem *_mc);
    // Unlocks the strip's scroller; nothing else (the audio overlay calls it when it closes).
    void unlockScroll();

    void onAddedToStage() override;

    QQuickItem *strip() const;
    // Whether the strip shown has all its cells (a strip built over several turns has not yet).
    bool stripComplete() const { return !m_stripBuild; }
    ScrollMT *scroller() const { return m_scroller; }
    bool isStarted() const { return m_started; }

protected:
    // ---- hooks, in the order the content pages know them ----
    virtual void initButton();
    virtual void MakeSelectedLesson();
    virtual void masterbuttonClicked(stage::Event *event);
    // The item's stored file; empty when the code cannot be part of a path.
    virtual QString getFileonSDCard(const QString &file_name, bool skipExtension = false);
    virtual QString getAttackLocalSavepath(const QString &fileName, const QString &extension);
    virtual QString getAttackExtension();
    void changeUnit(const QString &lesson_id, const QString &book_name, const QString &unit_name);
    void hideBackButton(bool hide);
    virtual QString getAttackServerFile();
    virtual void changeOtherPages(const QString &lesson_id, const QString &book_name, const QString &unit_name);
    virtual QString getSongOrDictationOrFilmAnimartionPath(const QString &filename);
    virtual void checkEmptyUnit();
    void initItemPosition();

    // Shared with the content pages' grids.
    QQuickItem *getObjFromLibrary(const QString &name);
    void MakeChildIndexAndScrollManager(QQuickItem *itemHolder);
    // The click handler of every cell control.
    void itemClick(stage::Event &event);

    // What a page says about its strip; buildStrip does the rest alike on every page: the head,
    // the cells with their file, stored state, controls and entrance, the highlight of the item
    // opened last, and the strip's place under the foreground with a new scroller.
    struct StripLayout
    {
        std::function<QQuickItem *()> makeCell;                                // a new cell, or null
        std::function<QPointF(QQuickItem *strip, int index)> restPosition;    // where a cell rests
        // The page's own look of a cell, before it joins the strip (which it lies over).
        std::function<void(stage::Clip *cell, int index, const LessonStructureModel &item, QQuickItem *strip)> dressCell;
        std::function<void(QQuickItem *strip)> finishStrip;                  // after the last cell
        std::function<qreal(qreal stageHeight, qreal stripHeight)> stripY;   // heights as drawn
        std::optional<qreal> logoY;                                          // the head's own y if unset
        // Cells past the screen are made on later turns of the event loop, a few at a time, so
        // the page shows within a frame or two however long the strip is. The strip is placed
        // with its first cells, sized to them, and finishStrip runs after the last; the
        // callbacks must then not hold anything of the caller's stack.
        bool restOnLaterTurns = false;
        std::function<void(QQuickItem *strip)> built;   // once every cell is made and the strip placed
    };
    QQuickItem *buildStrip(const QList<LessonStructureModel> &items, const StripLayout &layout);

    // What a tap on a stored item opens, once the checks before it (download running, not bought,
    // not stored) have passed. The book page opens a game or a lesson video in place of the page.
    virtual void openStoredItem(const QString &code, const QString &ext);
    // The steps of every opening that leaves or covers the page: the strip's place kept, the
    // music faded out, the item remembered for its highlight on return.
    void leaveFor(const QString &code);
    void openVideo(const QString &nativePath);   // the video page plays it
    void openAudio(const QString &fileUrl);      // the audio overlay plays it over the page
    void openPDF(const QString &pdfPath);

private:
    void initStage();
    void initSelectLesson();
    void sellectLessonClick(stage::Event &event);
    void selectLessonX(stage::Event &event);
    void closeSelectLesson(stage::Event &event);
    void layOutChooserButtons(int count);

    void showHelpHand(QQuickItem *itemHolder);
    struct StripBuild;
    // Makes the build's next cells: all of them, or (with right >= 0) those that begin left of
    // right in the strip's coordinates, or those made within the turn's budget.
    void addCells(StripBuild &build, qreal right, qint64 budgetNs);
    void afterNextFrame(const std::shared_ptr<StripBuild> &build);
    void continueStrip(const std::shared_ptr<StripBuild> &build);
    void islandClick(stage::Event &event);
    void islandClickPrompt(stage::Event &event);
    void loadInterlude();

    void openItem(stage::Clip *cell, const QString &ext);
    void askDownload(stage::Clip *cell, QQuickItem *control, const QString &ext);
    void downloadFile();
    void askDelete(QQuickItem *control);
    void deleteFile();
    void buyFilm(stage::Clip *cell);
    void removeDialogListener();
    void SaveScrollY();
    void downloadAllDialogClick(stage::Event &event);
    void dialogClosed(stage::Event &event);
    static void setCellStored(stage::Clip *cell, bool stored);
    void dressLessonCell(stage::Clip *cell, const LessonStructureModel &item, const QList<StarRow> &stars,
                         int &games, quint32 &earned);
    void addIsland(QQuickItem *strip, quint32 earned, int games);

    QPointer<ScrollMT> m_scroller;
    QPointer<QQuickItem> m_pressedControl;
    std::shared_ptr<StripBuild> m_stripBuild;   // the strip still making cells, if any
    QString m_pressedExt;
    bool m_started = false;
    quint64 m_dialogYes = 0, m_dialogNo = 0, m_downloadDialogClose = 0;
};
