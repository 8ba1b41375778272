/*
 * Runs a download queue behind a dialog whose parts are looked up by name in the display tree.
 * initDownload() loads the list and show() presents it; a press on download_mc then enters
 * runCurrent(), which starts one HttpDownload. onDone() either advances m_index and calls
 * runCurrent() again, or ends in failQueue(). m_loader is set while a transfer runs, so it doubles
 * as the busy flag, and GC() empties it to cancel. Child lookups are null-checked, so a layout
 * lacking a part simply shows less.
 */
#include "pages/book/DownloadListDialogClip.h"

#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/Http.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QDebug>
#include <cmath>

QPointer<DownloadListDialogClip> DownloadListDialogClip::instance;

namespace {
// Shaped in advance for the caption font: presentation forms in visual order, hair spaces
// between glyph groups, a three-per-em space in front.
const QString KILOBYTE_LABEL = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFEEE\u200A\uFEE0\u200A\uFEF4\u200A\uFEDB");
const QString MEGABYTE_LABEL = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFE8E\u200A\uFB95\u200A\uFEE3");

// The waiting sign turns once every 0.9 s for as long as it is shown.
void spin(QQuickItem *sign)
{
    // Ends the endless turning: each finished turn calls spin() again, and a sign that has been
    // hidden or destroyed by then stops here.
    if (!sign || !sign->isVisible())
        return;
    QPointer<QQuickItem> guard(sign);
    // A finished turn leaves the rotation at 360, so without this reset the next tween would have
    // no distance to cover.
    sign->setRotation(0);
    stage::TweenOptions o;
    o.onComplete = [guard] { spin(guard); };
    stage::Tween::to(sign, {{QStringLiteral("rotation"), 360.0}}, 0.9, o);
}

QString fileNameOf(const QString &entry)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole entry. "a/b/12.mp4"
    // gives "12.mp4".
    return entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
}

// The item code the child knows the file by: its name without the server's extension.
QString itemCodeOf(const QString &entry)
{
    QString name = fileNameOf(entry);
    // Only the first ".mp4" is cut, wherever it stands in the name, so "12.mp4" becomes "12". A
    // name with neither extension passes through unchanged.
    const int mp4 = name.indexOf(QLatin1String(".mp4"));
    if (mp4 >= 0)
        name.remove(mp4, 4);
    const int module = name.indexOf(Model::MODULE_EXTENSION);
    if (module >= 0)
        name.remove(module, Model::MODULE_EXTENSION.size());
    return name;
}
} // namespace

DownloadListDialogClip::DownloadListDialogClip(QQuickItem *item) : QObject(item), m_item(item)
{
    instance = this;
    Q_ASSERT_X(item, "DownloadListDialogClip", "the book layout needs a download_dialog_mc child");
    // Handles an item that is already on the stage; the listener below handles one that is added
    // later. m_setUp keeps the two from wiring the exit button twice.
    if (stage::isOnStage(item))
        setUp();
    stage::Events::on(item, stage::EventType::AddedToStage, this, [this](stage::Event &) { setUp(); });
    // The page going away cancels the queue, with no "dialog_close".
    stage::Events::on(item, stage::EventType::RemovedFromStage, this, [this](stage::Event &) { GC(); });
}

QQuickItem *DownloadListDialogClip::info() const
{
    return m_item ? stage::findDescendant(m_item, QStringLiteral("info_mc")) : nullptr;
}

void DownloadListDialogClip::setUp()
{
    if (m_setUp || !m_item)
        return;
    m_setUp = true;
    if (QQuickItem *exit = stage::findDescendant(m_item, QStringLiteral("exit_mc"))) {
        stage::setMouseChildren(exit, false);
        stage::Events::on(exit, stage::EventType::Click, this, [this](stage::Event &) {
            // The transfer is cancelled before hide() sends its event, so listeners already see
            // isDownloading() as false. hide() does not cancel anything by itself.
            GC();
            hide();
        });
        SharedDorviPavrelLib::initDownUpEffect(exit);
    }
    if (QQuickItem *start = stage::findDescendant(m_item, QStringLiteral("download_mc")))
        stage::setMouseChildren(start, false);
    // These two fields receive the pre-shaped unit labels from bytesToSize(), which are written
    // for the caption font.
    for (const QString &name : {QStringLiteral("percent_kilo_txt"), QStringLiteral("size_txt")}) {
        if (QQuickItem *field = stage::findDescendant(m_item, name))
            CaptionFont::applyTo(field);
    }
}

void DownloadListDialogClip::show()
{
    if (!m_item)
        return;
    QQuickItem *start = stage::findDescendant(m_item, QStringLiteral("download_mc"));
    // show() runs at each opening, but the press must be wired once; a second listener would call
    // startClicked() twice for one press.
    if (!m_startWired && start) {
        m_startWired = true;
        stage::Events::on(start, stage::EventType::Click, this, [this](stage::Event &) { startClicked(); });
        SharedDorviPavrelLib::initDownUpEffect(start);
    }
    QQuickItem *content = stage::child(m_item, QStringLiteral("content_mc"));
    QQuickItem *halo = stage::child(m_item, QStringLiteral("halo_mc"));
    if (content)
        ScaleManager::scaleSameAsSource(content);
    if (halo)
        halo->setSize(QSizeF(ScaleManager::getStageWidth(m_item), ScaleManager::getStageHeight(m_item)));
    m_item->setPosition(QPointF(0, 0));
    if (content && halo) {
        // Measured after the scaling above, so the box has its final size. A halo 1000 wide and
        // content 400 wide put the content at x = 300.
        const QRectF b = stage::boundsInParent(content);
        content->setPosition(QPointF(halo->width() / 2 - b.width() / 2, halo->height() / 2 - b.height() / 2));
    }
    m_item->setVisible(true);
}

void DownloadListDialogClip::initDownload(const QStringList &fileArray)
{
    m_files = fileArray;
    m_loader = nullptr;
    m_index = 0;
    setText(QStringLiteral("filenum_txt"), QString::number(m_files.size()));
}

QString DownloadListDialogClip::stoppedText(const QString &code)
{
    // "File <code> did not come; the download stopped." The code is held left to right.
    return QStringLiteral("فایل ") + QChar(0x2066) + code + QChar(0x2069) + QStringLiteral(" دریافت نشد و دانلود متوقف شد.");
}

void DownloadListDialogClip::hide()
{
    if (!m_item)
        return;
    m_item->setVisible(false);
    // A listener of the close event may destroy this dialog. The guard is tested after the
    // dispatch, before any member is touched again.
    QPointer<DownloadListDialogClip> self(this);
    stage::Event e(DIALOG_CLOSED);
    stage::Events::dispatch(m_item, e);
    if (!self)
        return;
    if (auto *clip = qobject_cast<stage::Clip *>(info()))
        clip->gotoAndStop(1);
    if (QQuickItem *waiting = waitingSign())
        stage::Tween::killTweensOf(waiting);
}

void DownloadListDialogClip::GC()
{
    if (!m_loader)
        return;
    platform::HttpDownload *d = m_loader;
    // Emptied before cancel(), so whatever runs during the cancel already finds no active
    // transfer. deleteLater() then keeps the object alive until control is back in the event loop.
    m_loader = nullptr;
    d->cancel();
    d->deleteLater();
}

void DownloadListDialogClip::startClicked()
{
    // The queue needs an entry; with none the dialog just keeps showing the count 0.
    if (m_loader || m_files.isEmpty() || m_index >= m_files.size())
        return;
    // After a failure m_index still points at the failed entry, so another call retries from that
    // file and keeps the ones already fetched. After a complete run m_index equals the list size,
    // and calls are refused until initDownload() resets it.
    if (auto *clip = qobject_cast<stage::Clip *>(info()))
        clip->gotoAndStop(2);
    spin(waitingSign());
    runCurrent();
}

QString DownloadListDialogClip::localPathFor(const QString &entry)
{
    QString name = fileNameOf(entry);
    const int mp4 = name.indexOf(QLatin1String(".mp4"));
    // The extension is swapped before the name is checked, so the check covers exactly the text
    // that goes into the path.
    if (mp4 >= 0)
        name.replace(mp4, 4, Model::EXTENSTION_FOR_LOCAL_VIDEO);
    if (!platform::isPlainName(name))
        return QString();
    const Model &m = Model::getInstance();
    const QString lesson = m.getAttackBookNameWithLesson();
    // The lesson may hold several folders, so each segment is checked alone; the slashes between
    // them would not belong in a plain name. One bad segment gives an empty path, which
    // runCurrent() treats as a failed entry.
    for (const QString &part : lesson.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!platform::isPlainName(part))
            return QString();
    }
    // Lesson and name are joined with no separator, so the lesson text has to bring its own
    // closing slash.
    return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS + lesson + name;
}

void DownloadListDialogClip::runCurrent()
{
    const QString entry = m_files.value(m_index);
    setText(QStringLiteral("filenum_txt"), QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_files.size()));
    // The fields are cleared before the path is checked, because failQueue() writes the stopped
    // message into one of them and a later reset would erase it.
    showFreshFile();
    const QString savePath = localPathFor(entry);
    if (savePath.isEmpty()) {
        qDebug().noquote() << "download list: not a plain file name:" << entry;
        failQueue(true);
        return;
    }
    m_loader = platform::HttpDownload::start(
        QUrl(entry), savePath, this,
        [this](qint64 received, qint64 total) { onProgress(received, total); },
        [this](const platform::HttpResult &r) { onDone(r.ok, r.error); });
}

void DownloadListDialogClip::onProgress(qint64 received, qint64 total)
{
    stopWaiting();
    // Without a length the size stays unknown: the bytes count on, the bar waits.
    const double fraction = total > 0 ? qBound(0.0, double(received) / double(total), 1.0) : 0.0;
    // Rounded up, so the first bytes already show progress: 1 of 1000 gives 1%. For the same
    // reason 995 of 1000 shows 100% while bytes are still due.
    setText(QStringLiteral("percent_txt"), total > 0 ? QString::number(int(std::ceil(fraction * 100))) + QLatin1Char('%')
                                                     : QStringLiteral("?%"));
    // The size labels are shaped in advance: held left to right so Qt does not reorder them.
    auto visual = [](const QString &t) { return QChar(0x202D) + t + QChar(0x202C); };
    setText(QStringLiteral("percent_kilo_txt"), visual(bytesToSize(received)));
    setText(QStringLiteral("size_txt"), visual(total > 0 ? bytesToSize(total) : QStringLiteral("?")));
    if (QQuickItem *bar = m_item ? stage::findDescendant(m_item, QStringLiteral("percent_mc")) : nullptr)
        bar->setProperty("xScale", fraction);
    setText(QStringLiteral("filename_txt"), itemCodeOf(m_files.value(m_index)));
}

void DownloadListDialogClip::showFreshFile()
{
    // Each file starts from nothing: the figures of the one before (or of the last opening)
    // are not this file's.
    setText(QStringLiteral("filename_txt"), itemCodeOf(m_files.value(m_index)));
    setText(QStringLiteral("percent_txt"), QStringLiteral("0%"));
    setText(QStringLiteral("percent_kilo_txt"), QString());
    setText(QStringLiteral("size_txt"), QString());
    setText(QStringLiteral("stopped_txt"), QString());
    if (QQuickItem *bar = m_item ? stage::findDescendant(m_item, QStringLiteral("percent_mc")) : nullptr) {
        bar->setProperty("xScale", 0.0);
        bar->setProperty("stopped", false);
    }
    // onProgress() hides the sign, so the next file has to bring it back. A sign still visible is
    // left alone, since startClicked() has already set it turning. It must be visible before
    // spin(), which ignores a hidden item.
    if (QQuickItem *waiting = waitingSign(); waiting && !waiting->isVisible()) {
        waiting->setVisible(true);
        spin(waiting);
    }
}

void DownloadListDialogClip::onDone(bool ok, const QString &error)
{
    // The finished transfer is released first, because runCurrent() stores the next one in the
    // same member. This code runs from the transfer's own callback, hence deleteLater() and not an
    // immediate delete.
    if (m_loader) {
        m_loader->deleteLater();
        m_loader = nullptr;
    }
    if (!ok) {
        qDebug().noquote() << "download list: entry" << m_index + 1 << "failed:" << error;
        failQueue(true);
        return;
    }
    ++m_index;
    // With three files the indexes 0, 1 and 2 run, and the third success raises m_index to 3 and
    // shows the finished frame.
    if (m_index >= m_files.size()) {
        if (auto *clip = qobject_cast<stage::Clip *>(info()))
            clip->gotoAndStop(QStringLiteral("finish_download"));
        return;
    }
    runCurrent();
}

void DownloadListDialogClip::failQueue(bool withMessage)
{
    // Finds nothing to cancel when called from onDone(), which has already let go of the transfer,
    // or from runCurrent() before one was started.
    GC();
    // Stopped: nothing is coming any more, so the view must not look as if it waited, and it says
    // which file did not come.
    stopWaiting();
    setText(QStringLiteral("percent_kilo_txt"), QString());
    setText(QStringLiteral("size_txt"), QString());
    // m_index has not moved on, so it still names the file that failed.
    setText(QStringLiteral("stopped_txt"), stoppedText(itemCodeOf(m_files.value(m_index))));
    if (QQuickItem *bar = m_item ? stage::findDescendant(m_item, QStringLiteral("percent_mc")) : nullptr)
        bar->setProperty("stopped", true);
    if (withMessage)
        ToastManager::show(DOWNLOAD_ERROR_MESSAGE);
}

QQuickItem *DownloadListDialogClip::waitingSign() const
{
    return m_item ? stage::findDescendant(m_item, QStringLiteral("waiting_mc")) : nullptr;
}

void DownloadListDialogClip::stopWaiting()
{
    if (QQuickItem *waiting = waitingSign()) {
        // Hiding also matters for the next file: showFreshFile() restarts the turning only for a
        // sign it finds hidden.
        waiting->setVisible(false);
        stage::Tween::killTweensOf(waiting);
    }
}

void DownloadListDialogClip::setText(const QString &name, const QString &text)
{
    if (QQuickItem *field = m_item ? stage::findDescendant(m_item, name) : nullptr)
        field->setProperty("text", text);
}

QString DownloadListDialogClip::bytesToSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0 Byte");
    // Sizes of a gigabyte and more stay in megabytes: there is no larger label.
    // Whole-number steps: floor(log(b) / log(1024)) lands one too low at exact powers of 1024.
    int index = 0;
    qint64 unit = 1;
    // For 1536 bytes one step is taken: the unit becomes 1024 and the value 1.50. Exactly 1048576
    // takes two steps and gives 1.00 in megabytes. The limit of 2 keeps index inside the label
    // array, so three gigabytes read 3072.00.
    while (index < 2 && bytes >= unit * 1024) {
        unit *= 1024;
        ++index;
    }
    const double value = double(bytes) / double(unit);
    static const QString labels[] = {QStringLiteral("byte"), KILOBYTE_LABEL, MEGABYTE_LABEL};
    return labels[index] + QLatin1Char(' ') + QString::number(value, 'f', 2);
}
