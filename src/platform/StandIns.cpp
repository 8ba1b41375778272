/*
 * Plays the native services of a device inside the app, so that device branches can run and be
 * checked without one. A call usually adds a line to its object's log and then answers from preset
 * fields such as result, isAvailable or autoAnswer. Toasts, alerts and videos are also drawn over
 * the first shown Quick window; without a window, toasts and alerts are still recorded. Answers to
 * callers go through detail::deliverLater() rather than being called on the spot, and are dropped
 * when the context object has died.
 */
#include "platform/StandIns.h"

#include "platform/Deliver.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/VideoSurface.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"

#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

StandInDeviceInfo::StandInDeviceInfo() = default;

DeviceFacts StandInDeviceInfo::read()
{
    log << QStringLiteral("read");
    DeviceFacts f;
    // On failure only the error is filled in; ok and the other facts keep their defaults.
    if (fail || !isAvailable) {
        f.error = QStringLiteral("device information unavailable");
        return f;
    }
    f.ok = true;
    f.manufacturer = manufacturer;
    f.brand = brand;
    f.model = model;
    f.osName = osName;
    f.osVersion = osVersion;
    f.apiLevel = apiLevel;
    return f;
}

bool StandInInstalledApps::isInstalled(const QString &packageId)
{
    log << QStringLiteral("isInstalled ") + packageId;
    return installed.contains(packageId);
}

// ---- crash capture ---------------------------------------------------------------------------

QString StandInCrashCapture::reportPath()
{
    // A file rather than a member, so a planted report outlasts this object and can be picked up
    // by another one.
    return appDataDir() + QStringLiteral("/standin/pending_crash.json");
}

// False means the file could not be written and no new report is pending.
bool StandInCrashCapture::plantReport(const CrashReport &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), r.name);
    o.insert(QStringLiteral("reason"), r.reason);
    o.insert(QStringLiteral("report"), r.report);
    return writeFileAtomic(reportPath(), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Writes the bytes unchecked, so that damaged content can be used to reach the error branch of
// takePendingReport().
bool StandInCrashCapture::plantRaw(const QByteArray &bytes)
{
    return writeFileAtomic(reportPath(), bytes);
}

bool StandInCrashCapture::hasPendingReport()
{
    log << QStringLiteral("hasPendingReport");
    // Tests only that the file exists; a damaged report counts as pending until it is taken.
    return QFile::exists(reportPath());
}

std::optional<CrashReport> StandInCrashCapture::takePendingReport(QString *error)
{
    log << QStringLiteral("takePendingReport");
    QFile f(reportPath());
    if (!f.exists())
        return std::nullopt;
    // When the file cannot be opened this stays empty, which is not valid JSON, so that case ends
    // in the same error as damaged content.
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    f.close();
    QFile::remove(reportPath()); // taken means cleared, even when unreadable
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // Valid JSON is not enough: "[1]" parses but is no object and is refused.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("unreadable crash report");
        return std::nullopt;
    }
    // A missing or non-text entry becomes an empty string and does not make the report fail.
    const QJsonObject o = doc.object();
    return CrashReport{o.value(QStringLiteral("name")).toString(),
                       o.value(QStringLiteral("reason")).toString(),
                       o.value(QStringLiteral("report")).toString()};
}

void StandInCrashCapture::installHandler()
{
    log << QStringLiteral("installHandler");
    installed = true;
}

bool StandInCrashCapture::simulateCrash(const CrashReport &r)
{
    log << QStringLiteral("crash ") + r.name;
    // Without an installed handler nothing is written, as a crash nobody catches leaves no report.
    return installed && plantReport(r);
}

// ---- dialogs ---------------------------------------------------------------------------------

namespace {

// The app's window a device view would lie over: the first shown Qt Quick window.
QQuickWindow *shownWindow()
{
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        // Other kinds of top-level window and hidden ones are passed over, since views need a
        // content item on screen.
        if (auto *qw = qobject_cast<QQuickWindow *>(w); qw && qw->isVisible())
            return qw;
    }
    return nullptr;
}

// A device view drawn over the whole app: null when there is no shown window or no symbol.
QQuickItem *overApp(const QString &symbol, double z)
{
    QQuickWindow *window = shownWindow();
    QQuickItem *item = window ? stage::ModuleHost::createSymbol(symbol, window->contentItem()) : nullptr;
    if (item)
        item->setZ(z);
    return item;
}

// Native views lie above everything of the app; a toast above a dialog.
constexpr double kAlertZ = 2e6;
// Alerts use 2e6 plus their id, so toasts stay on top until ids reach a million.
constexpr double kToastZ = 3e6;

} // namespace

StandInToast::~StandInToast()
{
    // The item may already have gone with its window; the pointer then reads null and the delete
    // does nothing.
    delete m_item.data();
}

void StandInToast::show(const QString &text, int seconds)
{
    log << QStringLiteral("show %1 %2").arg(text).arg(seconds);
    // Two lists: shown keeps every toast for inspection, m_waiting only those not yet drawn.
    shown.push_back({text, seconds});
    m_waiting.push_back({text, seconds});
    // While a toast is on screen, its timer brings up the next one.
    if (!m_item)
        showNext();
}

void StandInToast::showNext()
{
    // Setting m_item ends the loop, so one toast is visible at a time and the rest follow in the
    // order they were asked for.
    while (!m_waiting.isEmpty() && !m_item) {
        const Shown next = m_waiting.takeFirst();
        m_item = overApp(QStringLiteral("native_toast"), kToastZ);
        if (!m_item) {
            m_waiting.clear();   // nothing to draw on: they are only recorded
            return;
        }
        stage::setEffectLayer(m_item);   // a toast never takes a touch
        m_item->setProperty("text", next.text);
        // The item is the timer's context, so destroying it, as the destructor does, also cancels
        // the callback that uses this. The time runs from when the toast is drawn: 3 seconds
        // become 3000 ms, a negative value 0. If the window takes the item away early, the queue
        // rests until the next show().
        QTimer::singleShot(qMax(0, next.seconds) * 1000, m_item, [this] {
            delete m_item.data();
            showNext();
        });
    }
}

StandInAlert::~StandInAlert()
{
    // Open alerts vanish without an answer; their done functions are not called.
    for (const Open &o : std::as_const(m_open))
        delete o.item.data();
}

void StandInAlert::show(const QString &title, const QString &text, const QStringList &buttons,
                        std::function<void(int)> done, QObject *context)
{
    log << QStringLiteral("show %1|%2|%3").arg(title, text, buttons.join(QLatin1Char(',')));
    if (autoAnswer) {
        // Copied now, so changing autoAnswer before the delivery does not alter this answer. Such
        // an alert is never drawn or listed as open.
        const int index = *autoAnswer;
        if (done)
            detail::deliverLater(context, [done, index] { done(index); });
        return;
    }
    // The extra flag tells "no context was given" from "the context has died", since the guarded
    // pointer is null in both cases. Ids only grow, so none is used twice.
    m_open.push_back({m_next++, std::move(done), QPointer<QObject>(context), context != nullptr, nullptr});
    draw(m_open.last(), title, text, buttons);
}

void StandInAlert::draw(Open &open, const QString &title, const QString &text, const QStringList &buttons)
{
    QQuickItem *veil = overApp(QStringLiteral("native_alert"), kAlertZ + double(open.id));
    // With nothing to draw on, the alert stays in m_open and can still be answered through
    // answer().
    if (!veil)
        return;
    open.item = veil;
    veil->setProperty("title", title);
    veil->setProperty("message", text);
    veil->setProperty("buttons", buttons);
    // Handlers keep the id, not the position or the reference, because closing an alert shifts the
    // list. With ids 5, 6 and 7 open, closing 5 moves 7 from position 2 to 1, and the search still
    // finds it. An alert already closed is not found, so a second click is ignored.
    const quint64 id = open.id;
    auto answerWith = [this, id](int index) {
        for (qsizetype i = 0; i < m_open.size(); ++i) {
            if (m_open.at(i).id == id) {
                close(i, index);
                return;
            }
        }
    };
    // A touch outside the box closes the alert without a choice; one on the box does nothing.
    stage::Events::on(veil, stage::EventType::Click, veil, [veil, answerWith](stage::Event &e) {
        // Clicks on the box or its contents arrive here with another target and are left alone.
        if (e.target == veil)
            answerWith(-1);
    });
    for (int i = 0; i < buttons.size(); ++i) {
        QQuickItem *button = stage::findDescendant(veil, QStringLiteral("button%1").arg(i));
        // A symbol with fewer button items than captions leaves the surplus ones without a
        // handler.
        if (!button)
            continue;
        stage::setMouseChildren(button, false);
        // Tied to the veil, as the handler is of use only while that alert exists.
        stage::Events::on(button, stage::EventType::Click, veil, [answerWith, i](stage::Event &e) {
            e.stopPropagation();
            answerWith(i);
        });
    }
}

QQuickItem *StandInAlert::item(int n) const
{
    // Null for a position out of range, for an alert that was never drawn, and for one whose item
    // has been destroyed.
    return n >= 0 && n < m_open.size() ? m_open.at(n).item.data() : nullptr;
}

bool StandInAlert::answer(int index)
{
    if (m_open.isEmpty())
        return false;
    // Position 0 is the alert opened first, whereas drawn alerts stack with the newest on top.
    close(0, index);
    return true;
}

// The shared end of every alert that was left open, by touch or by answer(). The position must be
// valid; both callers make sure of it.
void StandInAlert::close(qsizetype at, int index)
{
    // Taken out of the list first, so the alert no longer counts as open when the answer is
    // delivered.
    Open o = m_open.takeAt(at);
    log << QStringLiteral("answer %1").arg(index);
    if (o.item) {
        // It may be the node of the press being dispatched: gone from sight now, deleted later.
        o.item->setVisible(false);
        o.item->deleteLater();
    }
    if (!o.done)
        return;
    if (o.hasContext && !o.context)
        return; // the asker is gone
    auto done = o.done;
    detail::deliverLater(o.context, [done, index] { done(index); });
}

void StandInSpinner::show()
{
    log << QStringLiteral("show");
    shown = true;
}

void StandInSpinner::hide()
{
    log << QStringLiteral("hide");
    shown = false;
}

void StandInShareSheet::shareText(const QString &title, const QString &text,
                                  std::function<void(ShareResult)> done, QObject *context)
{
    log << QStringLiteral("text %1|%2").arg(title, text);
    // The result is fixed at the time of the call; changing the field before the delivery affects
    // only later shares.
    const ShareResult r = result;
    if (done)
        detail::deliverLater(context, [done, r] { done(r); });
}

void StandInShareSheet::shareFile(const QString &path, const QString &name, const QString &mimeType,
                                  std::function<void(ShareResult)> done, QObject *context)
{
    log << QStringLiteral("file %1|%2|%3").arg(path, name, mimeType);
    // Captured by value for the same reason as in shareText(). The path is only logged: a missing
    // file makes no difference to the result.
    const ShareResult r = result;
    if (done)
        detail::deliverLater(context, [done, r] { done(r); });
}

// ---- the rest --------------------------------------------------------------------------------

bool StandInPlayServices::available()
{
    log << QStringLiteral("available");
    return isAvailable;
}

void StandInAnalytics::logEvent(const QString &name, const QVariantMap &params)
{
    log << QStringLiteral("event ") + name;
    // The log line has the name alone; the parameters can be checked here.
    events.push_back({name, params});
}

// ---- permissions -----------------------------------------------------------------------------

bool StandInPermissions::failsAt(const QString &step, QString *error) const
{
    // One chosen step can be made to fail while the others work: with failStep "status", watch()
    // and requestAccess() succeed and status() returns nullopt with failMessage.
    if (failStep != step)
        return false;
    if (error)
        *error = failMessage;
    return true;
}

bool StandInPermissions::available()
{
    log << QStringLiteral("available");
    return isAvailable;
}

bool StandInPermissions::watch(const QString &name, std::function<void(PermissionStatus)> changed,
                               QObject *context, QString *error)
{
    log << QStringLiteral("watch ") + name;
    if (failsAt(QStringLiteral("watch"), error))
        return false;
    // The current status is not reported on registration; the watcher hears of changes made from
    // now on.
    m_watchers.push_back({name, std::move(changed), QPointer<QObject>(context), context != nullptr});
    return true;
}

std::optional<PermissionStatus> StandInPermissions::status(const QString &name, QString *error)
{
    log << QStringLiteral("status ") + name;
    if (failsAt(QStringLiteral("status"), error))
        return std::nullopt;
    // A permission never set reads as Unknown, which is a successful answer, unlike nullopt.
    return statuses.value(name, PermissionStatus::Unknown);
}

bool StandInPermissions::requestAccess(const QString &name, QString *error)
{
    log << QStringLiteral("request ") + name;
    if (failsAt(QStringLiteral("request"), error))
        return false;
    // Each request uses up one prepared answer, whatever the permission. With Denied and Granted
    // queued, the first request changes the status to Denied, the second to Granted, and a third
    // returns true with no change, like a question the user has yet to answer.
    if (!answers.isEmpty())
        change(name, answers.takeFirst());
    return true;
}

void StandInPermissions::change(const QString &name, PermissionStatus s)
{
    // Stored before the watchers are told, so one that calls status() does not see the old value.
    // After two quick changes, the first callback gets its own value while status() already gives
    // the second.
    statuses.insert(name, s);
    // Watchers whose context is gone are dropped; the rest hear of it from the event loop.
    m_watchers.removeIf([](const Watcher &w) { return w.hasContext && !w.context; });
    for (const Watcher &w : std::as_const(m_watchers)) {
        if (w.name != name || !w.changed)
            continue;
        // A copy, since the watcher may be removed from the list before the delivery runs. Setting
        // the same status again is reported too.
        auto changed = w.changed;
        detail::deliverLater(w.context, [changed, s] { changed(s); });
    }
}

int StandInPermissions::watcherCount(const QString &name) const
{
    int n = 0;
    // Dead watchers stay in the list until the next change(), so they are left out of the count
    // here.
    for (const Watcher &w : m_watchers)
        n += w.name == name && (w.context || !w.hasContext) ? 1 : 0;
    return n;
}

void StandInImmersiveMode::set(bool value)
{
    log << (value ? QStringLiteral("set on") : QStringLiteral("set off"));
    on = value;
}

void StandInKeepAwake::set(bool value)
{
    log << (value ? QStringLiteral("set on") : QStringLiteral("set off"));
    on = value;
}

StandInVideoPlayer::~StandInVideoPlayer()
{
    dropPlayer();
}

bool StandInVideoPlayer::play(const QString &path)
{
    log << QStringLiteral("play ") + path;
    // An empty rectangle asks show() for the whole window. When result is false nothing is drawn
    // and a player already there stays.
    if (result)
        show(path, QRectF(), true);
    return result;
}

bool StandInVideoPlayer::createPlayer(const QString &path, double x, double y, double width, double height,
                                      bool fullScreen, const QString &options, bool autoPlay)
{
    log << QStringLiteral("create %1 %2 %3 %4 %5 %6 %7 %8")
               .arg(path).arg(x).arg(y).arg(width).arg(height)
               .arg(fullScreen ? "true" : "false", options, autoPlay ? "true" : "false");
    // The options are only logged. Placement comes from the rectangle alone; fullScreen does not
    // change it.
    if (result)
        show(path, QRectF(x, y, width, height), autoPlay);
    return result;
}

void StandInVideoPlayer::removePlayer()
{
    log << QStringLiteral("remove");
    dropPlayer();
}

void StandInVideoPlayer::show(const QString &path, const QRectF &rect, bool autoPlay)
{
    // One player at a time: the previous one goes before its pointers are overwritten.
    dropPlayer();
    QQuickWindow *window = shownWindow();
    // Without a window the player has no parent, and dropPlayer() is then what destroys it.
    m_player = new QMediaPlayer(window);
    if (!isFakeBackend())
        m_player->setAudioOutput(new QAudioOutput(m_player));
    if (window) {
        // A rectangle with no width or no height counts as empty, so a size of 0 by 0 at 10,20
        // fills the window from its top left corner.
        const QRectF r = rect.isEmpty() ? QRectF(QPointF(0, 0), window->size()) : rect;
        m_surface = videosurface::attach(m_player, window->contentItem(), r.width(), r.height());
        if (m_surface) {
            m_surface->setPosition(r.topLeft());
            m_surface->setZ(1e6);   // a native view lies above everything of the app
        }
    }
    // Set after the surface is attached, so the output is in place before any picture arrives.
    m_player->setSource(QUrl::fromLocalFile(path));
    if (autoPlay)
        m_player->play();
}

void StandInVideoPlayer::dropPlayer()
{
    if (!m_player && !m_surface)
        return;
    // Destroyed, not stopped: stopping waits up to a second for the pipeline, a playing one or
    // one whose file failed, while the player goes anyway.
    QMediaPlayer *player = m_player;
    // The members are cleared before the objects are destroyed, so anything that leads back here
    // meanwhile finds nothing left to drop.
    QQuickItem *surface = m_surface;
    m_surface = nullptr;
    m_player = nullptr;
    videosurface::destroy(player, surface);
}

bool StandInPdfView::open(const QString &path)
{
    log << QStringLiteral("open ") + path;
    // A failed open also clears the flag left by an earlier successful one.
    isOpen = result;
    return result;
}

void StandInPdfView::close()
{
    log << QStringLiteral("close");
    isOpen = false;
}

bool StandInUrlOpener::open(const QUrl &url)
{
    // Refused addresses are logged but kept out of opened, even when result is true.
    if (!isOpenableUrl(url)) {
        log << QStringLiteral("refused ") + url.toString();
        return false;
    }
    log << QStringLiteral("open ") + url.toString();
    // Recorded whatever result says, so a simulated failure to open still shows which address was
    // asked for.
    opened << url;
    return result;
}

bool StandInFileOpener::open(const QString &path)
{
    log << QStringLiteral("open ") + path;
    return result;
}

bool StandInProcessStarter::start(const QString &program, const QStringList &args, const QString &workingDir)
{
    log << QStringLiteral("start %1 %2").arg(program, args.join(QLatin1Char(' ')));
    // Keeps the arguments apart, while the log joins them with spaces: "a b" and "a", "b" look
    // alike there. The working folder is recorded only here.
    started.push_back({program, args, workingDir});
    return result;
}

} // namespace platform
