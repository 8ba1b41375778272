#include "AppLauncher.h"

#include "DorviPavrelDevice.h"
#include "platform/FileUtil.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/ControlLog.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/UiFont.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

AppLauncher::AppLauncher() = default;

AppLauncher::~AppLauncher()
{
    // Pages and the shell go before the engine that made them.
    m_view.reset();
    stage::ModuleHost::setEngine(nullptr);
    m_engine.reset();
}

void AppLauncher::initApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("selunombrin"));
    QCoreApplication::setApplicationName(QStringLiteral("dorvipavrel"));
    // Qt sizes the texture atlas that small pictures share to the window: 2048x1024 at 1280x720,
    // 4096x2048 on a 2340x1080 phone, 8 to 32 MB taken whole for a few badges and buttons. Ours
    // fit in 512x512; a picture over 256 pixels gets a texture of its own either way. Read when
    // the first window draws.
    if (qEnvironmentVariableIsEmpty("QSG_ATLAS_WIDTH") && qEnvironmentVariableIsEmpty("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    // MP3 (the music, the clicks, songs and dictation) through GStreamer's mpg123 decoder: the
    // libav one it picks by default brings some thirty libraries with it (x265, rav1e, flite's
    // voices, librsvg...), 30 MB resident and a tenth of a second of linking while the menu's
    // music starts. Videos still decode with libav. Read when the media backend starts.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "mpg123audiodec:MAX");
    static bool registered = false;
    if (!registered) {
        stage::registerQmlTypes();
        registered = true;
    }
    // Text that names no family reads in the screen font too (counters, symbols). Fonts need a
    // GUI application; tools and tests without one skip them.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QString fontError;
    if (!UiFont::install(&fontError))
        qWarning().noquote() << fontError << "(build the uifont target, or set DORVI_APP_DIR)";
    // The caption font too, before any window: a font added later makes every window clear Qt's
    // font cache and lay out all its texts again on its next frame.
    if (CaptionFont::family(&fontError).isEmpty())
        qWarning().noquote() << fontError;
}

bool AppLauncher::start(bool show)
{
    const QString shellFile = platform::appFolder() + QStringLiteral("/assets/layouts/Shell.qml");
    if (!QFileInfo::exists(shellFile)) {
        qWarning().noquote() << "the shell layout is missing:" << shellFile
                             << "(build the appdir target, or set DORVI_APP_DIR)";
        return false;
    }
    m_engine = std::make_unique<QQmlEngine>();
    stage::ModuleHost::setEngine(m_engine.get());
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setTitle(QStringLiteral("dorvipavrel"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(Qt::black);
    m_view->resize(1280, 720);
    m_view->setSource(QUrl::fromLocalFile(shellFile));
    auto *root = m_view->rootObject();
    if (!root) {
        qWarning() << "the shell layout did not load:" << m_view->errors();
        return false;
    }
    stage::ModuleHost::attachShellParts(root);
    // The window's own resize event can come after the first page has laid itself out (it is
    // queued until the platform window exists): give the stage its size now.
    m_view->contentItem()->setSize(m_view->size());
    root->setSize(m_view->size());
    stage::PointerRouter::install(m_view.get());
    stage::controllog::install(m_view.get());
    stage::followFirstPicture(m_view.get());
    if (show)
        m_view->show();
    m_shell = new DorviPavrelDevice(root, m_view.get());
    return true;
}

void AppLauncher::raiseWindow()
{
    if (!m_view)
        return;
    if (m_view->windowState() & Qt::WindowMinimized)
        m_view->showNormal();
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}
