/*
 * Keeps the app's current place in one mutable Model object and sets fixed folder names,
 * addresses, links and texts beside it. The Model object, the server addresses and the storage
 * path are parts of platform::AppState; the upper-case server names and AirModel::storagePath are
 * references into those parts, so a write through them changes what every reader sees. Folder
 * constants are relative and build on shorter ones declared above them. Book, grade and lesson
 * stay separate fields until getAttackBookNameWithLesson() joins them into a path.
 */
#pragma once
// Navigation state shared by the shell and every page, plus the app-wide constants.
// Pages never call each other with arguments: a page writes what the next one needs here and
// then opens it by name.

#include "BuildConfig.h"
#include "stage/ModuleHost.h"

namespace platform {
// The friend declaration in Model uses the qualified name, which has to be declared beforehand.
class AppState;
}

#include <QPointer>
#include <QQuickItem>
#include <QString>

// The fields are plain and public and send no change signal, so code that reads one early has to
// read it again to see a later write.
class Model
{
public:
    // Take the result as Model &, since the object cannot be copied.
    static Model &getInstance();

    // This also keeps the compiler from adding a move constructor, so "auto m =
    // Model::getInstance()" fails to compile instead of quietly working on a second state.
    Model(const Model &) = delete;

    // ---- navigation state ----
    quint32 Section = 1;
    // The name without the grade; Section is joined on when a path is built, so a digit added here
    // would appear in the path as well.
    QString Spider_book_name = QStringLiteral("mathematics");
    QString Spider_unit_name = QStringLiteral("learn");
    // Kept as text and put into the path unchanged, so "1" and "01" would name different folders.
    QString Spider_lesson_id = QStringLiteral("1");
    QString Spider_file_name;
    // Not touched by resetData(), like the fields below it except
    // MainPage_PrevPageClickedFrameNumber.
    bool Spider_enter_book_part = false;
    QString Final_Video_Path = QStringLiteral("data/test.mp4");
    // The default ends in .mpx3, the same suffix as EXTENSTION_FOR_LOCAL_mp3, not in .mp3.
    QString Final_Mp3_Path = QStringLiteral("data/test.mpx3");
    quint32 TotalIncorrect = 0;
    double Master_Scroll_LAST_X = 0;
    QString Prev_item_Click_Main;
    bool Anim_Lesson_Item = true;
    bool IsShowHandHelp = false;
    // The starting value is the word "empty", so isEmpty() is false for it; compare with the word
    // instead.
    QString MainContentPrevPage = QStringLiteral("empty");
    // Starts at 1, not 0, and resetData() puts it back to 1.
    double MainPage_PrevPageClickedFrameNumber = 1;
    bool ClickOnCupIconFromMainPage = false;
    QString Prev_page_lotteryOrBuyOrChangePhoneNumber;
    quint32 tilmaroIndex = 1;
    QString ATTACK_MARKET = QStringLiteral("apall");
    quint32 show_body_protect = 0;
    bool metrixIsActive = false;
    quint32 adverts_total_show_counter = 0;
    quint32 interstitials_counter = 0;
    // QPointer does not own the item and turns null when the item is destroyed, so test this and
    // Root before each use.
    QPointer<QQuickItem> exit_mc;
    QPointer<QQuickItem> Root;
    bool Running = false;

    // Book, unit, lesson, file and menu frame back to their defaults; nothing else changes.
    void resetData();
    // [book][grade]/lesson[lesson]/ of the open lesson, e.g. "mathematics1/lesson1/".
    QString getAttackBookNameWithLesson() const;
    // ---- application folder (read-only assets) ----
    static inline const QString FOLDER_PATH_ASSETS = QStringLiteral("assets/");
    // Strings built from other strings here rely on declaration order: FOLDER_PATH_ASSETS has to
    // be initialised first, so keep it above the names that use it.
    static inline const QString FOLDER_PATH_DB = FOLDER_PATH_ASSETS + QStringLiteral("db/");
    static inline const QString FOLDER_PATH_SOUNDS = FOLDER_PATH_ASSETS + QStringLiteral("sounds/");
    static inline const QString FOLDER_PATH_SOUNDS_EFFECT = FOLDER_PATH_SOUNDS + QStringLiteral("effect/");
    static inline const QString FOLDER_PATH_XML = FOLDER_PATH_ASSETS + QStringLiteral("xml_v5/");

    // ---- local storage tree, below AirModel::storagePath ----
    static inline const QString DORVIPAVREL_NEW_FOLDER_NAME = QStringLiteral("dorvipavrel_data");
    // Gives "dorvipavrel_data/dorvipavrel/assets/". There is no leading slash, so code that joins
    // it to a root folder has to supply the separator.
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS =
        DORVIPAVREL_NEW_FOLDER_NAME + QStringLiteral("/dorvipavrel/assets/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DB =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("db/");
    // From here on the tails equal those the ServerAddresses constructor adds to the content base,
    // for example "books/" on both sides, so one relative file name fits the server and local
    // storage. Change a tail in both places.
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("books/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("pdf/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("sounds/dictation/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("sounds/song/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_FILM_ANIMATION =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("videos/film_animation/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO1 =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("videos/tilmaro1/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO2 =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("videos/tilmaro2/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("videos/protect_your_self/");
    static inline const QString FOLDER_PATH_SDCARD_FOR_DOWNLOAD_SECRET_MUS =
        FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + QStringLiteral("videos/secret_mus/");

    // ---- content and user-management servers ----
    // The server addresses are build settings; tests point them at servers on free ports
    // (platform::Services::setServerBasesForTest). A part of the app state, which the names
    // below forward to.
    struct ServerAddresses
    {
        ServerAddresses(); // from the test seam when one is set, else the build settings
        // From here to FOLDER_PATH_SERVER_PDF the fields start with the content base; the rest
        // start with the user base. A new address needs a field here, a line in the constructor
        // and a reference below.
        QString FOLDER_PATH_SERVER_ASSETS;
        QString FOLDER_PATH_SERVER_BOOKS;
        QString FOLDER_PATH_SERVER_DICTATION;
        QString FOLDER_PATH_SERVER_SONG;
        QString FOLDER_PATH_SERVER_FILM_ANIMATION;
        QString FOLDER_PATH_SERVER_FILM_TILMARO1;
        QString FOLDER_PATH_SERVER_FILM_TILMARO2;
        QString FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF;
        QString FOLDER_PATH_SERVER_FILM_SECRET_MUS;
        QString FOLDER_PATH_SERVER_PDF;
        // The bare base, kept beside the full script addresses that are built from it.
        QString USER_SERVER_BASE;
        QString USER_REGISTER_SERVER_ADDRESS;
        QString USER_SETTINGS;
        QString USER_ADVANCE_REPORT_ADDRESS;
        QString USER_CHECK_LOCATION;
        QString NEW_VERSION_CHECK_PHP_FILE_PATH;
    };
    // The references below call this during static initialisation, normally before main() has made
    // the QGuiApplication, so making the part must not depend on a running application.
    static ServerAddresses &serverAddresses();
    // Each name is bound once to a field of the part and holds no text itself. Assigning to it
    // changes the address for everyone, and a copy taken from it does not follow a later change of
    // bases.
    static inline QString &FOLDER_PATH_SERVER_ASSETS = serverAddresses().FOLDER_PATH_SERVER_ASSETS;
    static inline QString &FOLDER_PATH_SERVER_BOOKS = serverAddresses().FOLDER_PATH_SERVER_BOOKS;
    static inline QString &FOLDER_PATH_SERVER_DICTATION = serverAddresses().FOLDER_PATH_SERVER_DICTATION;
    static inline QString &FOLDER_PATH_SERVER_SONG = serverAddresses().FOLDER_PATH_SERVER_SONG;
    static inline QString &FOLDER_PATH_SERVER_FILM_ANIMATION = serverAddresses().FOLDER_PATH_SERVER_FILM_ANIMATION;
    static inline QString &FOLDER_PATH_SERVER_FILM_TILMARO1 = serverAddresses().FOLDER_PATH_SERVER_FILM_TILMARO1;
    static inline QString &FOLDER_PATH_SERVER_FILM_TILMARO2 = serverAddresses().FOLDER_PATH_SERVER_FILM_TILMARO2;
    static inline QString &FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF = serverAddresses().FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF;
    static inline QString &FOLDER_PATH_SERVER_FILM_SECRET_MUS = serverAddresses().FOLDER_PATH_SERVER_FILM_SECRET_MUS;
    static inline QString &FOLDER_PATH_SERVER_PDF = serverAddresses().FOLDER_PATH_SERVER_PDF;
    static inline QString &USER_SERVER_BASE = serverAddresses().USER_SERVER_BASE;
    static inline QString &USER_REGISTER_SERVER_ADDRESS = serverAddresses().USER_REGISTER_SERVER_ADDRESS;
    static inline QString &USER_SETTINGS = serverAddresses().USER_SETTINGS;
    static inline QString &USER_ADVANCE_REPORT_ADDRESS = serverAddresses().USER_ADVANCE_REPORT_ADDRESS;
    static inline QString &USER_CHECK_LOCATION = serverAddresses().USER_CHECK_LOCATION;
    static inline QString &NEW_VERSION_CHECK_PHP_FILE_PATH = serverAddresses().NEW_VERSION_CHECK_PHP_FILE_PATH;

    // ---- other constants ----
    static inline const QString EXTENSTION_FOR_LOCAL_VIDEO = QStringLiteral(".mpx");
    static inline const QString EXTENSTION_FOR_LOCAL_mp3 = QStringLiteral(".mpx3");
    // Taken from the module host so that the suffix is spelled in one place.
    static inline const QString MODULE_EXTENSION = stage::ModuleHost::MODULE_EXTENSION;
    static constexpr quint32 TOTAL_GAME_STAR = 3;
    static constexpr quint32 DELAY_FOR_SPLASH_SCREEN = 1;
    // Persian for "There was a problem receiving the file."
    static inline const QString SHOW_MESSAGE_DOWNLOAD_ERROR = QStringLiteral("دریافت فایل با مشکل مواجه شد.");
    // Persian for "Download the file first."
    static inline const QString SHOW_MESSAGE_FILE_EXIST_ERROR = QStringLiteral("ابتدا فایل را دانلود کن.");
    static inline const QString APPLICATION_NEW_VERSION_ID_APALL = QStringLiteral("com.selunombrin.dorvipavrel");
    static inline const QString APPLICATION_NEW_VERSION_ID_BAZAAR = QStringLiteral("com.selunombrin.dorvipavrel.bazaar");
    // QStringLiteral accepts only a literal, so the BuildConfig values are converted with fromUtf8
    // at start-up.
    static inline const QString URL_DORVIPAVREL_TELEGRAM = QString::fromUtf8(BuildConfig::UrlTelegram);
    static inline const QString URL_DORVIPAVREL_INSTAGRAM = QString::fromUtf8(BuildConfig::UrlInstagram);
    static inline const QString URL_DORVIPAVREL_GOOGLE_PLAY = QString::fromUtf8(BuildConfig::UrlGooglePlay);
    static inline const QString URL_DOWLOAD_APP_FROM_SHARED_BUTTON = QString::fromUtf8(BuildConfig::UrlDownloadApp);
    static inline const QString URL_DOWLOAD_APP_FROM_SHARED_BUTTON_BAZAAR = QString::fromUtf8(BuildConfig::UrlDownloadAppBazaar);
    static inline const QString METRIX_SLUG_PAGE_VIEW = QString::fromUtf8(BuildConfig::MetrixSlugPageView);
    static inline const QString METRIX_SLUG_USER_REGISTER = QString::fromUtf8(BuildConfig::MetrixSlugUserRegister);

private:
    // Lets AppState call the private constructor, which part<Model>() needs; other code cannot
    // make a second Model.
    friend class platform::AppState; // the one instance is a part of the app state
    Model() = default;
};

// Root folder of downloaded content and of the working database.
class AirModel
{
public:
    // The documents folder until the shell sets the storage folder; a field of State, the
    // storage's part of the app state.
    struct State;
    // A reference to the field in State, so assigning to it moves the root for every later reader.
    // Paths joined from it before the shell sets the folder keep the old root, so build them when
    // they are needed.
    static QString &storagePath;
};

// Ad-network ids, build settings.
class Constants
{
public:
    static inline const QString ADMOB_APP_ID_ANDROID = QString::fromUtf8(BuildConfig::AdmobAppId);
    // Holds the build's interstitial id, although the name says banner.
    static inline const QString BANNER_I_ID_ANDROID = QString::fromUtf8(BuildConfig::AdmobInterstitialId);
};

// Shared Persian texts.
class StringTable
{
public:
    // Unlike its neighbours this is not const, so it can be filled at run time; being inline, it
    // is one object shared by all sources that include the header.
    static inline QString NEW_FEATURE_TEXT;   // empty: no new-features message
    // Persian for "This section must be activated by parents. Please go to the settings section."
    static inline const QString PROTECT_YOUR_SELF_LOCK_PROMPT =
        QStringLiteral("این بخش باید توسط والدین فعال شود. لطفا به بخش تنظیمات مراجعه کنید");
};
