#pragma once
// A content page in a real offscreen window, on the real layouts and symbols, with the real book
// structures (or a grade file of the test's own) and the progress database of a fresh home.

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "pages/book/BookMain.h"
#include "platform/FileUtil.h"
#include "service/Service.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "support/PageTest.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace contentfix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::click;
using testenv::clip;

inline const QStringList &contentPages()
{
    static const QStringList pages{"song", "tilmaro", "dictation", "film_animation", "pdf", "protect_your_self", "secret_mus"};
    return pages;
}

class App
{
public:
    // xml: the grade's book-structure file; empty: the app's own five files.
    explicit App(quint32 grade, const QByteArray &xml = QByteArray())
    {
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        const QString assets = m_app.path() + QStringLiteral("/assets/");
        QDir().mkpath(assets);
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds"})
            QFile::link(real + QStringLiteral("/assets/") + dir, assets + dir);
        if (xml.isEmpty()) {
            QFile::link(real + QStringLiteral("/assets/xml_v5"), assets + QStringLiteral("xml_v5"));
        } else {
            QDir().mkpath(assets + QStringLiteral("xml_v5"));
            platform::writeFileAtomic(assets + QStringLiteral("xml_v5/bookstructure%1.xml").arg(grade), xml);
        }
        // Only the content pages: "video" and the audio overlay are missing modules here, whose
        // loads leave the page in place.
        QDir().mkpath(assets + QStringLiteral("pages"));
        for (const QString &p : contentPages())
            QFile::link(real + QStringLiteral("/assets/pages/") + p + QStringLiteral(".dpm"),
                        assets + QStringLiteral("pages/") + p + QStringLiteral(".dpm"));
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        m.Section = grade;
        m.Spider_lesson_id = QStringLiteral("1");
        m.Anim_Lesson_Item = false;   // cells at rest at once
        Service::resetForTest();
        Service::LoadXMLFromLocal();
        MyDb::CopyDB();

        stage::registerQmlTypes();
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        m_holder = new QQuickItem(m_window->contentItem());
        m_holder->setObjectName(QStringLiteral("MainLoader"));
        XLoading::MainLoader = m_holder;
        XLoading::resetForTest();
        toasts().clear();
        m_grade = grade;
    }

    ~App()
    {
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
    }

    QString appPath() const { return m_app.path(); }

    // Opens a page through the page loader and waits for its first grid; null when none came.
    BookMain *open(const QString &page)
    {
        QDeadlineTimer d(5000);
        while (Service::loadedSection() != m_grade && !d.hasExpired())
            QTest::qWait(10);
        XLoading::loadMovie(page);
        while (XLoading::hasPendingLoad() && !d.hasExpired())
            QTest::qWait(5);
        while ((!BookMain::instance || !BookMain::instance->strip()) && !d.hasExpired())
            QTest::qWait(10);
        BookMain *p = BookMain::instance;
        return p && p->strip() ? p : nullptr;
    }

    static QString local(const QString &rel) { return AirModel::storagePath + QLatin1Char('/') + rel; }
    static bool store(const QString &path, const QByteArray &data = "stored") { return platform::writeFileAtomic(path, data); }

    QQuickWindow *window() const { return m_window.get(); }

private:
    QTemporaryDir m_app;
    testenv::FreshHome m_home;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
    quint32 m_grade = 1;
};

// Cells of the grid in order (the head and the scroll end left out).
inline QList<stage::Clip *> cells(BookMain *page)
{
    QList<stage::Clip *> out;
    QQuickItem *strip = page ? page->strip() : nullptr;
    if (!strip)
        return out;
    for (QQuickItem *c : strip->childItems()) {
        if (c->property("file_name").isValid())
            out << qobject_cast<stage::Clip *>(c);
    }
    return out;
}

inline stage::Clip *cellOf(BookMain *page, const QString &code)
{
    for (stage::Clip *c : cells(page)) {
        if (c->property("file_name").toString() == code)
            return c;
    }
    return nullptr;
}

} // namespace contentfix
