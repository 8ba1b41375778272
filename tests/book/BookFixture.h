#pragma once
// A book page in a real offscreen window, on the real layouts and symbols, with a book-structure
// file of the test's own and the progress database of a fresh home.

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

namespace bookfix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::click;
using testenv::clip;

class Page
{
public:
    // xml: the grade-1 book-structure file.
    explicit Page(const QByteArray &xml)
    {
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/xml_v5"));
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds"})
            QFile::link(real + QStringLiteral("/assets/") + dir, m_app.path() + QStringLiteral("/assets/") + dir);
        // The book page, and a blank page to leave it for.
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/pages"));
        QFile::link(real + QStringLiteral("/assets/pages/book.dpm"), m_app.path() + QStringLiteral("/assets/pages/book.dpm"));
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/pages/blank.dpm"),
                                  "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
        QFile f(m_app.path() + QStringLiteral("/assets/xml_v5/bookstructure1.xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write(xml);
        f.close();
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        m.Section = 1;
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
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
    }

    ~Page()
    {
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
    }

    bool waitForStructure()
    {
        QDeadlineTimer d(5000);
        while (Service::loadedSection() != 1 && !d.hasExpired())
            QTest::qWait(10);
        return Service::loadedSection() == 1;
    }

    // Opens the book page through the page loader; null when it did not come.
    BookMain *open()
    {
        if (!waitForStructure())
            return nullptr;
        XLoading::loadMovie(QStringLiteral("book"));
        QDeadlineTimer d(5000);
        while (XLoading::hasPendingLoad() && !d.hasExpired())
            QTest::qWait(5);
        BookMain *page = BookMain::instance;
        return page && page->isStarted() ? page : nullptr;
    }

    QString lessonFolder(const QString &lesson = QStringLiteral("1")) const
    {
        return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
               + QStringLiteral("mathematics1/lesson") + lesson + QLatin1Char('/');
    }

    static bool store(const QString &path, const QByteArray &data = "stored")
    {
        return platform::writeFileAtomic(path, data);
    }

    QQuickWindow *window() const { return m_window.get(); }

private:
    QTemporaryDir m_app;
    testenv::FreshHome m_home;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

// Cells of the strip in order (the head and the island left out).
inline QList<stage::Clip *> cells(BookMain *page)
{
    QList<stage::Clip *> out;
    QQuickItem *strip = page ? page->strip() : nullptr;
    if (!strip)
        return out;
    for (QQuickItem *c : strip->childItems()) {
        if (c->property("file_name").isValid() && c->objectName() != QLatin1String("main_island"))
            out << qobject_cast<stage::Clip *>(c);
    }
    return out;
}

inline void saveStar(const QString &lesson, const QString &code, quint32 stars)
{
    Model &m = Model::getInstance();
    const QString oldLesson = m.Spider_lesson_id, oldFile = m.Spider_file_name;
    m.Spider_lesson_id = lesson;
    m.Spider_file_name = code;
    QVERIFY(MyDb::saveGameStar(stars).ok());
    m.Spider_lesson_id = oldLesson;
    m.Spider_file_name = oldFile;
}

} // namespace bookfix
