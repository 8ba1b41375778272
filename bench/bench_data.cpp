// Times of the data layer: one MyDb operation on the encrypted file (open, statement, close),
// calculateAllStar (four of them), and reading a grade's book structure.
// Run: DORVI_APP_DIR=build/app DORVI_SOURCE_DIR=. build/bench_data

#include "data/DataTestUtil.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "service/Service.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Times every call of fn on its own and sorts the results, so the slowest one is last and the
// middle one is the median. With an even count the upper of the two middle values is taken: 300
// runs give index 150. runs must be at least 1, because an empty list has no element to read.
void report(const char *what, int runs, const std::function<void()> &fn)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %.3f ms, max %.3f ms (%d runs)\n", what, times.at(times.size() / 2), times.last(), runs);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString password = QStringLiteral("Bench#Stars2024");
    QTemporaryDir appDir, storage;
    QString log;
    if (!datatest::makeSeeds(appDir.path(), password, &log)) {
        std::fprintf(stderr, "seed tool failed: %s\n", qPrintable(log));
        return 1;
    }
    // The profile, folder, password and storage path are set before CopyDB, so the database work
    // below runs on temporary folders with the password the seeds were made with.
    platform::Services::setProfileForTest(platform::Profile::Android);
    platform::Services::setAppFolderForTest(appDir.path());
    platform::Services::setDbPasswordForTest(password);
    AirModel::storagePath = storage.path();
    if (!MyDb::CopyDB().ok())
        return 1;

    Model &m = Model::getInstance();
    m.Section = 2;
    m.Spider_book_name = QStringLiteral("mathematics");
    // Sixty results spread over lessons 1 to 8, eight to a lesson and four in the last, with stars
    // cycling 1, 2, 3. For example, i = 13 saves gcnt-13 in lesson 2 with 2 stars.
    for (int i = 0; i < 60; ++i) {
        m.Spider_lesson_id = QString::number(1 + i / 8);
        m.Spider_file_name = QStringLiteral("gcnt-%1").arg(i, 2, 10, QLatin1Char('0'));
        MyDb::saveGameStar(1 + i % 3);
    }
    MyDb::saveToBank(QStringLiteral("vote"), QStringLiteral("50"));
    MyDb::saveToFilmAnimation(QStringLiteral("ca02-01"), QStringLiteral("30"));

    report("MyDb one operation (encrypted, isBeforeSaveToBank)", 300, [] { MyDb::isBeforeSaveToBank(QStringLiteral("vote")); });
    report("MyDb calculateAllStar (encrypted)", 200, [] { MyDb::calculateAllStar(); });
    m.Spider_file_name = QStringLiteral("gcnt-07");
    report("MyDb saveGameStar, existing row (encrypted)", 100, [] { MyDb::saveGameStar(3); });

    platform::Services::setAppFolderForTest(QString());
    for (quint32 g = 1; g <= 5; g += 2) {
        // The path and the label are made outside the timed call, so the figure covers readFile
        // alone.
        const QString path = Service::bookStructurePath(g);
        const QByteArray what = QStringLiteral("book structure of grade %1 (read + parse)").arg(g).toUtf8();
        report(what.constData(), 200, [&path] { Service::readFile(path); });
    }
    return 0;
}
