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

namespace contentfix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::tap;
using testenv::clip;

inline const QStringList &contentPages()
{
    static const QStringList pages{"song", "tilmaro", "dictation", "film_animation", "pdf", "protect_your_self", "secret_mus"};
    return pages;
}

// Only the content pages: "video" and the audio overlay are missing modules here, whose loads
// leave the page in place.
class App : public testenv::PageStage
{
public:
    // xml: the grade's book-structure file; empty: the app's own five files.
    explicit App(quint32 grade, const QByteArray &xml = QByteArray()) : PageStage(options(grade, xml))
    {
        Model &m = Model::getInstance();
        m.Spider_lesson_id = QStringLiteral("1");
        m.Anim_Lesson_Item = false;   // cells at rest at once
    }

    // Opens a page through the page loader and waits for its first grid; null when none came.
    BookMain *open(const QString &page)
    {
        QDeadlineTimer d(5000);
        waitForStructure();
        PageStage::open(page);
        while ((!BookMain::instance || !BookMain::instance->strip()) && !d.hasExpired())
            QTest::qWait(10);
        BookMain *p = BookMain::instance;
        return p && p->strip() ? p : nullptr;
    }

    static QString local(const QString &rel) { return storage(rel); }

private:
    static testenv::PageOptions options(quint32 grade, const QByteArray &xml)
    {
        testenv::PageOptions o;
        o.pages = contentPages();
        o.grade = grade;
        o.xml = xml;
        return o;
    }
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
