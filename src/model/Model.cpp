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
    Spider_book_name = QStringLiteral("mathematics");
    Spider_unit_name = QStringLiteral("learn");
    Spider_lesson_id = QStringLiteral("1");
    Spider_file_name.clear();
    MainPage_PrevPageClickedFrameNumber = 1;
}

QString Model::getAttackBookNameWithLesson() const
{
    return Spider_book_name + QString::number(Section) + QStringLiteral("/lesson") + Spider_lesson_id
           + QLatin1Char('/');
}

namespace {

// Tests point the server addresses at servers on free ports.
void applyServerBases()
{
    const auto &bases = platform::Services::seams().serverBases;
    if (!bases)
        return;
    const QString &contentAssets = bases->first;
    const QString &userBase = bases->second;
    Model::FOLDER_PATH_SERVER_ASSETS = contentAssets;
    Model::FOLDER_PATH_SERVER_BOOKS = contentAssets + QStringLiteral("books/");
    Model::FOLDER_PATH_SERVER_DICTATION = contentAssets + QStringLiteral("sounds/dictation/");
    Model::FOLDER_PATH_SERVER_SONG = contentAssets + QStringLiteral("sounds/song/");
    Model::FOLDER_PATH_SERVER_FILM_ANIMATION = contentAssets + QStringLiteral("videos/film_animation/");
    Model::FOLDER_PATH_SERVER_FILM_TILMARO1 = contentAssets + QStringLiteral("videos/tilmaro1/");
    Model::FOLDER_PATH_SERVER_FILM_TILMARO2 = contentAssets + QStringLiteral("videos/tilmaro2/");
    Model::FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF = contentAssets + QStringLiteral("videos/protect_your_self/");
    Model::FOLDER_PATH_SERVER_FILM_SECRET_MUS = contentAssets + QStringLiteral("videos/secret_mus/");
    Model::FOLDER_PATH_SERVER_PDF = contentAssets + QStringLiteral("pdf/");
    Model::USER_SERVER_BASE = userBase;
    Model::USER_REGISTER_SERVER_ADDRESS = userBase + QStringLiteral("util/user_managment/user_register.php");
    Model::USER_SETTINGS = userBase + QStringLiteral("util/user_managment/user_settings.php");
    Model::USER_ADVANCE_REPORT_ADDRESS = userBase + QStringLiteral("util/user_managment/user_advance_report.php");
    Model::USER_CHECK_LOCATION = userBase + QStringLiteral("util/class.shared/check_location.php");
    Model::NEW_VERSION_CHECK_PHP_FILE_PATH = userBase + QStringLiteral("util/versioncontroller/versioncontroller.php");
}

const bool g_listensToServerBases = (platform::Services::onServerBasesChanged(applyServerBases), true);

} // namespace

QString AirModel::storagePath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
