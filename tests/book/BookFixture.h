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
#include "support/PageStage.h"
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
using testenv::tap;
using testenv::clip;

class Page : public testenv::PageStage
{
public:
    // xml: the grade-1 book-structure file.
    explicit Page(const QByteArray &xml, const QSize &size = QSize(1280, 720)) : PageStage(options(xml, size))
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
    }

    // Opens the book page through the page loader; null when it did not come.
    BookMain *open()
    {
        if (!waitForStructure())
            return nullptr;
        PageStage::open(QStringLiteral("book"));
        BookMain *page = BookMain::instance;
        if (!page || !page->isStarted())
            return nullptr;
        // Cells past the screen come on the next frames.
        const QPointer<BookMain> guard(page);
        return QTest::qWaitFor([&] { return !guard || guard->stripComplete(); }) && guard ? page : nullptr;
    }

    QString lessonFolder(const QString &lesson = QStringLiteral("1")) const
    {
        return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
               + QStringLiteral("mathematics1/lesson") + lesson + QLatin1Char('/');
    }

private:
    static testenv::PageOptions options(const QByteArray &xml, const QSize &size)
    {
        testenv::PageOptions o;
        o.size = size;
        o.pages = QStringList{QStringLiteral("book")};
        o.xml = xml;
        return o;
    }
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
