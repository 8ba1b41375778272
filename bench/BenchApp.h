#pragma once
// Shared by the page benchmarks: an application folder of links to the built one, in which the
// grade-1 book has a first lesson of 30 items.

#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "service/Service.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickView>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace benchapp {

// An application folder of links to the built one, with a grade-1 lesson of 30 items.
inline bool makeAppFolder(const QString &real, const QString &out)
{
    const QStringList entries = QDir(real + QStringLiteral("/assets")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (!entries.contains(QStringLiteral("pages")))
        return false;
    for (const QString &entry : entries) {
        if (entry != QLatin1String("xml_v5")
            && !QFile::link(real + QStringLiteral("/assets/") + entry, out + QStringLiteral("/assets/") + entry))
            return false;
    }
    QDir().mkpath(out + QStringLiteral("/assets/xml_v5"));
    for (int grade = 1; grade <= 5; ++grade) {
        const QString name = QStringLiteral("/assets/xml_v5/bookstructure%1.xml").arg(grade);
        QFile in(real + name);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QString xml = QString::fromUtf8(in.readAll());
        if (grade == 1) {
            QStringList items;
            for (int i = 1; i <= 30; ++i)
                items << QStringLiteral("gcnt-%1=بازی شمارش %1").arg(i, 2, 10, QLatin1Char('0'));
            static const QRegularExpression first(QStringLiteral("(<Lesson Id=\"1\" LessonStructure_mylesson=\")[^\"]*\""));
            xml.replace(first, QStringLiteral("\\1") + items.join(QLatin1Char(',')) + QLatin1Char('"'));
        }
        if (!platform::writeFileAtomic(out + name, xml.toUtf8()))
            return false;
    }
    return true;
}

// Before the application object: a platform when none is set, a 1280x720 window.
inline void prepareEnvironment(const QByteArray &platform)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DORVIPAVREL_WINDOWED", "1");
}

// The whole app on a fresh home and the application folder above, started as main() does, its
// first page shown and the grade-1 book structure read.
class Session
{
public:
    ~Session()
    {
        m_launcher.reset();
        platform::Services::setAppFolderForTest(QString());
    }

    bool start()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
        QDir().mkpath(m_app.path() + QStringLiteral("/assets"));
        if (!makeAppFolder(platform::appFolder(), m_app.path())) {
            std::fprintf(stderr, "no built application folder at %s (build the appdir target)\n",
                         qPrintable(platform::appFolder()));
            return false;
        }
        platform::Services::setAppFolderForTest(m_app.path());
        AppLauncher::initApplication();
        GlobalStorage::save(GlobalStorageTableList::SECTION, 1);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            GlobalStorage::save(it.key(), it.value());
        m_launcher = std::make_unique<AppLauncher>();
        if (!m_launcher->start())
            return false;
        while (XLoading::hasPendingLoad())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer wait;
        wait.start();
        while (Service::loadedSection() != 1 && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        Model &m = Model::getInstance();
        m.Section = 1;
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        return true;
    }

    QQuickView *view() const { return m_launcher ? m_launcher->view() : nullptr; }
    QVariantMap settings;   // stored before the start, after the grade

    // The pages named, or every authored page but the splash (it leaves by itself).
    QStringList pages(const QStringList &named) const
    {
        if (!named.isEmpty())
            return named;
        QStringList out;
        const QDir dir(m_app.path() + QStringLiteral("/assets/pages"));
        for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.dpm")}, QDir::Files, QDir::Name))
            out << f.completeBaseName();
        out.removeAll(QStringLiteral("splash"));
        return out;
    }

private:
    QTemporaryDir m_home, m_app;
    std::unique_ptr<AppLauncher> m_launcher;
};

} // namespace benchapp
