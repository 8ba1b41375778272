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
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>
#include <memory>

using stage::Clip;
using stage::Event;
using stage::Events;
using stage::Tween;

namespace {
constexpr qreal FIRST_COLUMN_X = 240;
constexpr qreal CELL_STEP = 180;

void gotoAndStop(QQuickItem *item, const QVariant &frame)
{
    if (auto *c = qobject_cast<Clip *>(item))
        c->gotoAndStop(frame);
}

qreal contentWidth(QQuickItem *strip)
{
    return stage::childrenExtent(strip).width();
}

qreal contentHeight(QQuickItem *strip)
{
    return stage::childrenExtent(strip).height();
}

// The last-opened cell: up by 10 and white, then back, twice, after 0.3 s.
void blink(QQuickItem *item)
{
    const qreal restY = item->y();
    QPointer<QQuickItem> guard(item);
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [guard, restY, step](int leg) {
        if (!guard || leg == 4) {
            *step = nullptr;   // ends the self-reference
            return;
        }
        const bool up = leg % 2 == 0;
        stage::TweenOptions o;
        o.ease = stage::Ease::linear;
        o.onComplete = [step, leg] {
            if (*step)
                (*step)(leg + 1);
        };
        Tween::to(guard, {{QStringLiteral("y"), up ? restY - 10 : restY}, {QStringLiteral("brightness"), up ? 1.0 : 0.0}},
                  0.2, o);
    };
    Tween::delayedCall(0.3, item, [step] {
        if (*step)
            (*step)(0);
    });
}

QString storageFile(const QString &folder, const QString &name)
{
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
    return f.server + Model::getInstance().Spider_file_name + f.serverExt;
}

QString ContentPage::getSongOrDictationOrFilmAnimartionPath(const QString &filename)
{
    if (!platform::isPlainName(filename))
        return QString();
    return QUrl::fromLocalFile(storageFile(folders().local, filename)).toString();
}

// ---- start ----------------------------------------------------------------------------------

void ContentPage::placeForeground()
{
    QQuickItem *fg = child(QStringLiteral("foreground_mc"));
    if (!fg)
        return;
    ScaleManager::scaleSameAsSource(fg);
    stage::setMouseEnabled(fg, false);
    stage::setMouseChildren(fg, false);
    fg->setPosition(QPointF(ScaleManager::getStageWidth(fg), ScaleManager::getStageHeight(fg)));
}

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
    Service::AttackforMap(lesson_id, book_name, unit_name);
    const QList<LessonStructureModel> items = Service::lessonS;

    if (QQuickItem *old = strip()) {
        stage::removeChild(old);
        old->deleteLater();
    }
    auto *holder = new QQuickItem();
    holder->setObjectName(ITEM_HOLDER);
    if (QQuickItem *logo = getObjFromLibrary(QStringLiteral("logo_mc"))) {
        logo->setObjectName(QStringLiteral("logo_mc"));
        logo->setParent(holder);
        logo->setY(60);
        stage::addChild(holder, logo);
    }

    const bool film = unit_name == QLatin1String("cartoon") || unit_name == QLatin1String("magic");
    const QString pricePart = QStringLiteral("star_") + unit_name;

    const QString unit = m.Spider_unit_name;
    QString cellName = QStringLiteral("cell_mc");
    if (unit == QLatin1String("tilmaro"))
        cellName = QStringLiteral("cell_tilmaro") + QString::number(m.tilmaroIndex);
    else if (QStringList{"dictationin", "dictationout", "cartoon", "magic"}.contains(unit))
        cellName = QStringLiteral("cell_") + unit;

    // The strip's size is that of the rest pose, before the entrance animation moves the cells.
    qreal restBottom = contentHeight(holder);
    double delay = 0.1;
    qreal columnX = FIRST_COLUMN_X;
    Clip *lastOpened = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        const QString code = items[i].name;
        auto *cell = qobject_cast<Clip *>(librarySymbol(cellName));
        if (!cell)
            break;
        cell->setParent(holder);   // the strip owns its cells
        const qreal restY = i % 2 == 0 ? 0 : CELL_STEP;
        cell->setPosition(QPointF(columnX, restY));
        if (i % 2 == 1)
            columnX += CELL_STEP;
        cell->setProperty("file_name", code);
        cell->setProperty("inProgress", false);
        restBottom = qMax(restBottom, restY + cell->height() * cell->scale());

        if (film) {
            QQuickItem *buy = stage::child(cell, QStringLiteral("buy_mc"));
            QQuickItem *download = stage::child(cell, QStringLiteral("download_mc"));
            const std::optional<quint32> price = Service::getFilmPrice(lesson_id, i, pricePart);
            // A film without a valid price shows an empty tag and cannot be bought.
            if (QQuickItem *txt = stage::childPath(cell, QStringLiteral("buy_mc.film_animation_star_mc._txt")))
                txt->setProperty("text", price ? QString::number(*price) : QString());
            if (price)
                cell->setProperty("price", *price);
            const DbResult<bool> bought = MyDb::isBeforeSaveToFilmAnimation(code);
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

        stage::addChild(holder, cell);
        if (m.Anim_Lesson_Item) {
            cell->setOpacity(0);
            cell->setY(restY + 20);
            stage::TweenOptions o;
            o.delay = delay;
            o.ease = stage::Ease::linear;
            Tween::to(cell, {{QStringLiteral("opacity"), 1.0}, {QStringLiteral("scale"), 1.0}, {QStringLiteral("y"), restY}},
                      0.5, o);
        }
        if (code == m.Prev_item_Click_Main)
            lastOpened = cell;
        delay += 0.1;

        if (QQuickItem *img = stage::child(cell, QStringLiteral("imgfull_mc"))) {
            gotoAndStop(img, int(m.Section));
            gotoAndStop(stage::child(img, QStringLiteral("section_mc")), i + 1);
        }

        const QString file = getFileonSDCard(code);
        const bool stored = !file.isEmpty() && QFileInfo(file).isFile();
        if (QQuickItem *remove = stage::child(cell, QStringLiteral("remove_mc")))
            remove->setVisible(stored);
        if (stored)
            cell->gotoAndStop(100);

        for (const QString &name : {QStringLiteral("hit_mc"), QStringLiteral("download_mc"), QStringLiteral("remove_mc")}) {
            QQuickItem *control = stage::child(cell, name);
            if (!control)
                continue;
            Events::on(control, stage::EventType::Click, this, [this](Event &e) { itemClick(e); });
            if (name != QLatin1String("hit_mc")) {
                SharedDorviPavrelLib::initDownUpEffect(control);
                stage::setMouseChildren(control, false);
            }
        }
    }
    holder->setSize(QSizeF(contentWidth(holder), restBottom));

    if (lastOpened)
        blink(lastOpened);
    m.Prev_item_Click_Main.clear();

    if (QQuickItem *end = librarySymbol(QStringLiteral("hit_scroll_mc"))) {
        end->setObjectName(QStringLiteral("hit_scroll_mc"));
        end->setParent(holder);
        QQuickItem *fg = child(QStringLiteral("foreground_mc"));
        if (fg)
            end->setWidth(fg->width() * fg->scale());
        end->setX(contentWidth(holder));
        stage::addChild(holder, end);
        holder->setWidth(contentWidth(holder));
    }

    holder->setParent(root());
    stage::addChild(root(), holder);
    ScaleManager::scaleSameAsSource(holder);
    const qreal h = holder->height() * holder->scale();
    holder->setPosition(QPointF(0, ScaleManager::getStageHeight(root()) / 2 - h / 2));
    MakeChildIndexAndScrollManager(holder);
}
