#pragma once
// What the app sends to the user-management scripts and how it reads their replies, in one place.
// The callers (start-up, advert policy, usage report, version check, phone page) post these
// requests through the network core and decode the replies with the functions below.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

struct ServerRequest
{
    QUrl url;
    QList<QPair<QString, QString>> fields;   // form fields, in sending order
};

// The nine fields of the usage report; missing values are the caller's to fill ("0" etc.).
struct UsageReportFields
{
    QString app_version;
    QString attack_market;
    QString device_name;
    QString device_model;
    QString os_name;
    QString device_serial;
    QString section;
    QString phone_number;
    QString guid;
};

class ServerContract
{
public:
    // ---- requests ----
    static ServerRequest settingsRequest();
    static ServerRequest locationRequest();
    // The address carries "?Rnd=" and a random real number in [0, 9999999) so no cache answers it.
    static ServerRequest versionRequest(const QString &name, const QString &version);
    static ServerRequest versionRequest(const QString &name, const QString &version, double rnd);
    // The application id the version check sends for a market id.
    static QString versionProductName(const QString &attackMarket);
    static ServerRequest usageReportRequest(const UsageReportFields &report);
    // Registration: `rnd` is a random real number in [0, 9999), new at each request.
    static ServerRequest registerStep1Request(const QString &phoneNumber, const QString &imei);
    static ServerRequest registerStep1Request(const QString &phoneNumber, const QString &imei, double rnd);
    static ServerRequest registerStep2Request(const QString &phoneNumber, const QString &imei,
                                              const QString &activationCode);
    static ServerRequest registerStep2Request(const QString &phoneNumber, const QString &imei,
                                              const QString &activationCode, double rnd);

    // ---- replies ----
    // Trimmed text read as a number, cut to a whole number; empty, non-numeric, negative → 0;
    // too large for 32 bits saturates (a huge switch value still means "on").
    static quint32 decodeSettingsFlag(const QByteArray &reply);
    // Trimmed text read as a number and cut towards zero; *ok is false (and 0 returned) when the
    // text is no finite number.
    static double decodeLocation(const QByteArray &reply, bool *ok = nullptr);
    // Strict URL-encoded pairs: every "&"-separated piece is name=value with a non-empty name,
    // percent escapes are well formed, '+' is a space. Surrounding blanks (a trailing newline of a
    // script) are ignored. Empty text, an HTML page or any malformed piece → nullopt.
    // A name given twice keeps its last value.
    static std::optional<QMap<QString, QString>> decodeUrlPairs(const QByteArray &reply);

    // ---- content server ----
    // The content base joined with a relative file path ("books/mathematics1/lesson1/x.dpm").
    // An empty, absolute or escaping path ("..", ".", empty segments, "\") gives an invalid QUrl.
    static QUrl contentUrl(const QString &relative);
    static QUrl contentUrl(const QUrl &base, const QString &relative);

    // Decimal text of a real number without exponent and without rounding (shortest round trip).
    static QString decimalText(double value);
};
