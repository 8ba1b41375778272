/*
 * Gives access to the navigation state, the server addresses and the storage folder, which are
 * held as parts of platform::AppState. The addresses are put together from two bases when their
 * part is made, and a callback registered during static initialisation renews that part when the
 * bases change.
 */
#include "model/Model.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"

#include <QStandardPaths>

Model &Model::getInstance()
{
    return platform::AppState::part<Model>();
}

void Model::resetData()
{
    // These values repeat the member initialisers in the header, so change both together. Section
    // is left alone, so the chosen grade survives a reset.
    Spider_book_name = QStringLiteral("mathematics");
    Spider_unit_name = QStringLiteral("learn");
    Spider_lesson_id = QStringLiteral("1");
    Spider_file_name.clear();
    MainPage_PrevPageClickedFrameNumber = 1;
}

QString Model::getAttackBookNameWithLesson() const
{
    // Book "mathematics", Section 3 and lesson "12" give "mathematics3/lesson12/"; the closing
    // slash lets a file name follow directly.
    return Spider_book_name + QString::number(Section) + QStringLiteral("/lesson") + Spider_lesson_id
           + QLatin1Char('/');
}

Model::ServerAddresses::ServerAddresses()
{
    // The seam replaces both bases or neither: first is the content base, second the user base.
    // The tails below are appended without a separator, so each base has to end in a slash.
    const auto &seam = platform::Services::seams().serverBases;
    const QString contentAssets = seam ? seam->first : QString::fromUtf8(BuildConfig::ContentServer);
    const QString userBase = seam ? seam->second : QString::fromUtf8(BuildConfig::UserServer);
    FOLDER_PATH_SERVER_ASSETS = contentAssets;
    FOLDER_PATH_SERVER_BOOKS = contentAssets + QStringLiteral("books/");
    FOLDER_PATH_SERVER_DICTATION = contentAssets + QStringLiteral("sounds/dictation/");
    FOLDER_PATH_SERVER_SONG = contentAssets + QStringLiteral("sounds/song/");
    FOLDER_PATH_SERVER_FILM_ANIMATION = contentAssets + QStringLiteral("videos/film_animation/");
    FOLDER_PATH_SERVER_FILM_TILMARO1 = contentAssets + QStringLiteral("videos/tilmaro1/");
    FOLDER_PATH_SERVER_FILM_TILMARO2 = contentAssets + QStringLiteral("videos/tilmaro2/");
    FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF = contentAssets + QStringLiteral("videos/protect_your_self/");
    FOLDER_PATH_SERVER_FILM_SECRET_MUS = contentAssets + QStringLiteral("videos/secret_mus/");
    FOLDER_PATH_SERVER_PDF = contentAssets + QStringLiteral("pdf/");
    USER_SERVER_BASE = userBase;
    USER_REGISTER_SERVER_ADDRESS = userBase + QStringLiteral("util/user_managment/user_register.php");
    USER_SETTINGS = userBase + QStringLiteral("util/user_managment/user_settings.php");
    USER_ADVANCE_REPORT_ADDRESS = userBase + QStringLiteral("util/user_managment/user_advance_report.php");
    USER_CHECK_LOCATION = userBase + QStringLiteral("util/class.shared/check_location.php");
    NEW_VERSION_CHECK_PHP_FILE_PATH = userBase + QStringLiteral("util/versioncontroller/versioncontroller.php");
}

Model::ServerAddresses &Model::serverAddresses()
{
    return platform::AppState::part<ServerAddresses>();
}

namespace {
// New server bases: the addresses are made again from them.
const bool g_listensToServerBases = (platform::Services::onServerBasesChanged([] {
    // The address names in the header are references bound once, so they stay valid only while the
    // renewed part keeps its place in memory.
    platform::AppState::renew<Model::ServerAddresses>();
}), true);
} // namespace

struct AirModel::State
{
    QString storagePath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
};

// Bound here and not in the header because reaching the field needs the complete State.
QString &AirModel::storagePath = platform::AppState::part<AirModel::State>().storagePath;
