/*
 * Gives the content pages their shared start, file paths, item grid and way of opening a stored
 * item. standardStart prepares the stage and then runs the page's own continuation.
 * changeOtherPages has Service fetch the items and describes the grid to buildStrip through
 * callbacks, with dressFilmCell adding price and purchase state to films. folders() supplies the
 * folders and extensions, and its local extension also decides in openStoredItem how an item
 * opens.
 */
#include "pages/song/ContentPage.h"

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "service/Service.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "util/project/ServerContract.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>
#include <memory>

using stage::Clip;
using stage::Event;
using stage::Events;
using stage::Tween;
using stage::gotoAndStop;

namespace {
// Item i stands at x = 240 + (i / 2) * 180 and, when i is odd, 180 lower: item 0 at (240, 0), item
// 1 at (240, 180), item 5 at (600, 180).
constexpr qreal FIRST_COLUMN_X = 240;
constexpr qreal CELL_STEP = 180;

qreal contentWidth(QQuickItem *strip)
{
    return stage::childrenExtent(strip).width();
}

qreal contentHeight(QQuickItem *strip)
{
    return stage::childrenExtent(strip).height();
}

QString storageFile(const QString &folder, const QString &name)
{
    // No slash is put between folder and name, so folder has to end with its own.
    return AirModel::storagePath + QLatin1Char('/') + folder + name;
}
} // namespace

ContentPage::ContentPage(QQuickItem *root, const QString &pageName) : BookMain(root), m_pageName(pageName) {}

QString ContentPage::grade()
{
    return QString::number(Model::getInstance().Section);
}

// ---- files ----------------------------------------------------------------------------------

QString ContentPage::getFileonSDCard(const QString &file_name, bool skipExtension)
{
    // A name that isPlainName refuses yields an empty string instead of a path, so callers must
    // expect one.
    if (!platform::isPlainName(file_name))
        return QString();
    return storageFile(folders().local, file_name + (skipExtension ? QString() : folders().localExt));
}

QString ContentPage::getAttackLocalSavepath(const QString &fileName, const QString &)
{
    // The page's own extension, whatever the caller passes.
    return getFileonSDCard(fileName);
}

QString ContentPage::getAttackExtension()
{
    return folders().localExt;
}

QString ContentPage::getAttackServerFile()
{
    const Folders f = folders();
    // Empty when the item code would leave the page's server folder.
    return ServerContract::contentUrl(QUrl(f.server), Model::getInstance().Spider_file_name + f.serverExt).toString();
}

QString ContentPage::getSongOrDictationOrFilmAnimartionPath(const QString &filename)
{
    if (!platform::isPlainName(filename))
        return QString();
    // Unlike getFileonSDCard this adds no extension and returns a file URL, so filename must bring
    // its own ending.
    return QUrl::fromLocalFile(storageFile(folders().local, filename)).toString();
}

// ---- start ----------------------------------------------------------------------------------

void ContentPage::placeForeground()
{
    QQuickItem *fg = child(QStringLiteral("foreground_mc"));
    if (!fg)
        return;
    ScaleManager::scaleSameAsSource(fg);
    // The foreground takes no mouse input, so it does not catch taps meant for the grid.
    stage::setMouseEnabled(fg, false);
    stage::setMouseChildren(fg, false);
    fg->setPosition(QPointF(ScaleManager::getStageWidth(fg), ScaleManager::getStageHeight(fg)));
}

// then must hold a callable, as it is called untested. Without fade it runs before this method
// returns; with fade it runs after 0.2 s, and not at all if the page has been destroyed meanwhile.
void ContentPage::standardStart(std::function<void()> then, bool fade)
{
    for (const QString &name : {QStringLiteral("lside_mc"), QStringLiteral("rside_mc")}) {
        if (QQuickItem *side = child(name))
            stage::removeChild(side);
    }
    placeForeground();
    if (!fade) {
        then();
        return;
    }
    stage::TweenOptions o;
    o.onComplete = [self = QPointer<ContentPage>(this), then] {
        if (self)
            then();
    };
    Tween::to(root(), {{QStringLiteral("opacity"), 1.0}}, 0.2, o);
}

QQuickItem *ContentPage::librarySymbol(const QString &name) const
{
    // The page's own symbol wins over the shared one: for a page "song" and the name "cell_mc",
    // "song_cell_mc" is tried before "content_cell_mc". With neither file present the result is
    // null, which callers must handle.
    for (const QString &symbol : {m_pageName + QLatin1Char('_') + name, QStringLiteral("content_") + name}) {
        if (QFileInfo::exists(platform::appFolder() + QStringLiteral("/assets/symbols/") + symbol + QStringLiteral(".qml")))
            return stage::ModuleHost::createSymbol(symbol, nullptr);
    }
    qDebug().noquote() << m_pageName << ": the library has no" << name;
    return nullptr;
}

// ---- the grid -------------------------------------------------------------------------------

void ContentPage::changeOtherPages(const QString &lesson_id, const QString &book_name, const QString &unit_name)
{
    Model &m = Model::getInstance();
    // Has to run before the next line, which copies the list it leaves in Service::lessonS.
    Service::AttackforMap(lesson_id, book_name, unit_name);
    const QList<LessonStructureModel> items = Service::lessonS;

    const bool film = unit_name == QLatin1String("cartoon") || unit_name == QLatin1String("magic");
    const QString pricePart = QStringLiteral("star_") + unit_name;
    // The cell's drawing follows the model's current unit, while the film test and price key
    // follow the unit_name argument. With tilmaroIndex 2 the cell is "cell_tilmaro2".
    const QString unit = m.Spider_unit_name;
    QString cellName = QStringLiteral("cell_mc");
    if (unit == QLatin1String("tilmaro"))
        cellName = QStringLiteral("cell_tilmaro") + QString::number(m.tilmaroIndex);
    else if (QStringList{"dictationin", "dictationout", "cartoon", "magic"}.contains(unit))
        cellName = QStringLiteral("cell_") + unit;

    // The strip's size is that of the rest pose, before the entrance animation moves the cells.
    qreal restBottom = -1;
    StripLayout layout;
    layout.logoY = 60;
    layout.makeCell = [this, cellName] { return librarySymbol(cellName); };
    // Two rows, a column every second cell.
    layout.restPosition = [](QQuickItem *, int i) { return QPointF(FIRST_COLUMN_X + (i / 2) * CELL_STEP, i % 2 == 0 ? 0 : CELL_STEP); };
    // This callback and finishStrip capture locals by reference, so they may only be called while
    // this method is running. restBottom is -1 until the first cell, then grows to the lowest cell
    // edge: a cell at y 180, 150 high at scale 1, gives at least 330.
    layout.dressCell = [&](Clip *cell, int i, const LessonStructureModel &item, QQuickItem *strip) {
        if (restBottom < 0)
            restBottom = contentHeight(strip);
        restBottom = qMax(restBottom, cell->y() + cell->height() * cell->scale());
        if (film)
            dressFilmCell(cell, item.name, Service::getFilmPrice(lesson_id, i, pricePart));
        if (QQuickItem *img = stage::child(cell, QStringLiteral("imgfull_mc"))) {
            // The outer picture's frame is the grade, the inner one's the item; frames count from
            // 1, hence i + 1.
            gotoAndStop(img, int(m.Section));
            gotoAndStop(stage::child(img, QStringLiteral("section_mc")), i + 1);
        }
    };
    layout.finishStrip = [&](QQuickItem *strip) {
        // With no cells restBottom is still -1, and the strip's own measured height is used.
        strip->setSize(QSizeF(contentWidth(strip), restBottom < 0 ? contentHeight(strip) : restBottom));
        QQuickItem *end = librarySymbol(QStringLiteral("hit_scroll_mc"));
        if (!end)
            return;
        end->setObjectName(QStringLiteral("hit_scroll_mc"));
        end->setParent(strip);
        // A margin after the last column as wide as the head before the first: a whole
        // foreground's width of nothing let a drag leave the screen empty, with the grid's end
        // still past the window's edge, so nothing brought it back.
        end->setWidth(FIRST_COLUMN_X);
        // Measured before addChild, while the margin is not yet a visual child, so it starts where
        // the cells end. The width is then measured again to include it.
        end->setX(contentWidth(strip));
        stage::addChild(strip, end);
        strip->setWidth(contentWidth(strip));
    };
    // Vertically centred on the stage.
    layout.stripY = [](qreal stageHeight, qreal h) { return stageHeight / 2 - h / 2; };
    buildStrip(items, layout);
}

void ContentPage::dressFilmCell(Clip *cell, const QString &code, std::optional<quint32> price)
{
    QQuickItem *buy = stage::child(cell, QStringLiteral("buy_mc"));
    QQuickItem *download = stage::child(cell, QStringLiteral("download_mc"));
    // A film without a valid price shows an empty tag and cannot be bought.
    if (QQuickItem *txt = stage::childPath(cell, QStringLiteral("buy_mc.film_animation_star_mc._txt")))
        txt->setProperty("text", price ? QString::number(*price) : QString());
    if (price)
        cell->setProperty("price", *price);
    const DbResult<bool> bought = MyDb::isBeforeSaveToFilmAnimation(code);
    // An unreadable purchase record is treated as not bought: the buy tag stays and takes clicks.
    if (!bought.ok())
        qDebug().noquote() << "content: purchase not read:" << bought.message;
    if (bought.ok() && bought.value) {
        if (buy)
            buy->setVisible(false);
        if (download)
            download->setVisible(true);
    } else if (buy) {
        stage::setMouseChildren(buy, false);
        Events::on(buy, stage::EventType::Click, this, [this](Event &e) { itemClick(e); });
        SharedDorviPavrelLib::initDownUpEffect(buy);
    }
}

void ContentPage::openStoredItem(const QString &code, const QString &ext)
{
    // The page's kind of file decides: worksheets open in place, sounds over the page, and
    // videos in the video page.
    const QString localExt = folders().localExt;
    // Worksheets return before leaveFor, because the page stays in place under them.
    if (localExt == QLatin1String(".pdf")) {
        openPDF(getFileonSDCard(code));
        return;
    }
    leaveFor(code);
    // ext matters only for sounds, whose path is built from code + ext; the video path gets the
    // page's local extension inside getFileonSDCard.
    if (localExt == Model::EXTENSTION_FOR_LOCAL_mp3)
        openAudio(getSongOrDictationOrFilmAnimartionPath(code + ext));
    else
        openVideo(getFileonSDCard(code));
}
