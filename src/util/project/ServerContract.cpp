/*
 * Builds the address and form fields of each server request, and turns reply bytes into checked
 * values; sending is left to the caller. Requests that carry a random number come in pairs: the
 * short overload draws the number and hands it to the one that takes it, so a fixed number gives a
 * repeatable request. Number replies share one strict reader, and replies made of pairs are
 * refused whole at the first malformed piece. Content addresses are joined only from relative
 * paths that stay below the base.
 */
#include "util/project/ServerContract.h"

#include "model/Model.h"
#include "utility/sellermanager/Seller.h"
#include "utility/usefulfunction/SharedFunction.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

// Upper bounds of the cache-busting random numbers.
constexpr double VERSION_RND_LIMIT = 9999999.0;
constexpr double REGISTER_RND_LIMIT = 9999.0;

// The trimmed reply as a finite number, or nothing.
std::optional<double> readNumber(const QByteArray &reply)
{
    // Blanks around the number are dropped, so a reply of "1" with a trailing newline still reads
    // as 1.
    const QByteArray text = reply.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One URL-encoded name or value, or nothing when an escape is malformed.
std::optional<QString> decodeComponent(QByteArray part)
{
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part.at(i) != '%')
            continue;
        // Both hex digits must exist: in "a%2" the sign is at index 1 and 1 + 2 reaches the size
        // 3, so the text is refused. fromPercentEncoding does not report such errors itself.
        if (i + 2 >= part.size() || !isHex(part.at(i + 1)) || !isHex(part.at(i + 2)))
            return std::nullopt;
        i += 2;
    }
    // Must come before the percent decoding, so that an escaped plus survives: "a%2Bb+c" becomes
    // "a+b c".
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// Bytes that never occur in URL-encoded text but do in HTML pages and error messages.
bool isForeignByte(unsigned char c)
{
    // The unsigned type matters: as signed values, bytes from 0x80 up would be negative and count
    // as control characters.
    return c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '"';
}

} // namespace

// ---- requests ----

ServerRequest ServerContract::settingsRequest()
{
    return {QUrl(Model::USER_SETTINGS), {{QStringLiteral("config"), QStringLiteral("show_body_protect")}}};
}

ServerRequest ServerContract::locationRequest()
{
    return {QUrl(Model::USER_CHECK_LOCATION), {}};
}

ServerRequest ServerContract::versionRequest(const QString &name, const QString &version)
{
    // bounded() gives a real number from 0 up to, but not including, the limit.
    return versionRequest(name, version, QRandomGenerator::global()->bounded(VERSION_RND_LIMIT));
}

ServerRequest ServerContract::versionRequest(const QString &name, const QString &version, double rnd)
{
    // The number goes into the address, while name and version go as form fields; a cache that
    // goes by the address then sees a new one.
    const QUrl url(Model::NEW_VERSION_CHECK_PHP_FILE_PATH + QStringLiteral("?Rnd=") + decimalText(rnd));
    return {url, {{QStringLiteral("Name"), name}, {QStringLiteral("Version"), version}}};
}

QString ServerContract::versionProductName(const QString &attackMarket)
{
    // There are only two ids, so a market that isBazaar does not accept gets the second one,
    // unknown texts included.
    return Seller::isBazaar(attackMarket) ? Model::APPLICATION_NEW_VERSION_ID_BAZAAR
                                                   : Model::APPLICATION_NEW_VERSION_ID_APALL;
}

ServerRequest ServerContract::usageReportRequest(const UsageReportFields &r)
{
    // Values are passed on unchanged and in this order; nothing is filled in or checked here.
    return {QUrl(Model::USER_ADVANCE_REPORT_ADDRESS),
            {
                {QStringLiteral("app_version"), r.app_version},
                {QStringLiteral("attack_market"), r.attack_market},
                {QStringLiteral("device_name"), r.device_name},
                {QStringLiteral("device_model"), r.device_model},
                {QStringLiteral("os_name"), r.os_name},
                {QStringLiteral("device_serial"), r.device_serial},
                {QStringLiteral("section"), r.section},
                {QStringLiteral("phone_number"), r.phone_number},
                {QStringLiteral("guid"), r.guid},
            }};
}

ServerRequest ServerContract::registerStep1Request(const QString &phoneNumber, const QString &imei)
{
    return registerStep1Request(phoneNumber, imei, QRandomGenerator::global()->bounded(REGISTER_RND_LIMIT));
}

ServerRequest ServerContract::registerStep1Request(const QString &phoneNumber, const QString &imei, double rnd)
{
    return {QUrl(Model::USER_REGISTER_SERVER_ADDRESS),
            {
                {QStringLiteral("phone_number"), phoneNumber},
                {QStringLiteral("imei"), imei},
                {QStringLiteral("rnd"), decimalText(rnd)},
            }};
}

ServerRequest ServerContract::registerStep2Request(const QString &phoneNumber, const QString &imei,
                                                   const QString &activationCode)
{
    return registerStep2Request(phoneNumber, imei, activationCode,
                                QRandomGenerator::global()->bounded(REGISTER_RND_LIMIT));
}

ServerRequest ServerContract::registerStep2Request(const QString &phoneNumber, const QString &imei,
                                                   const QString &activationCode, double rnd)
{
    // Goes to the same address as step 1; the activation code and type "check" are what set this
    // request apart.
    return {QUrl(Model::USER_REGISTER_SERVER_ADDRESS),
            {
                {QStringLiteral("phone_number"), phoneNumber},
                {QStringLiteral("imei"), imei},
                {QStringLiteral("send_active_code_from_user"), activationCode},
                {QStringLiteral("type"), QStringLiteral("check")},
                {QStringLiteral("rnd"), decimalText(rnd)},
            }};
}

// ---- replies ----

quint32 ServerContract::decodeSettingsFlag(const QByteArray &reply)
{
    const std::optional<double> value = readNumber(reply);
    // Tested before the cast, because converting a negative double to an unsigned type is
    // undefined. Values between 0 and 1 also end here, so "0.9" gives 0.
    if (!value || *value < 1.0)
        return 0;
    constexpr double top = double(std::numeric_limits<quint32>::max());
    // A double beyond the 32-bit range must not reach the cast either: "5000000000" gives
    // 4294967295, while "1.9" passes on and is cut to 1.
    if (*value >= top)
        return std::numeric_limits<quint32>::max();
    return quint32(*value);
}

double ServerContract::decodeLocation(const QByteArray &reply, bool *ok)
{
    const std::optional<double> value = readNumber(reply);
    // The flag is the only way to tell a reply of "0" from an unreadable one, since both return 0.
    if (ok)
        *ok = value.has_value();
    if (!value)
        return 0.0;
    // trunc(-0.5) is -0.0; give plain 0 so callers comparing texts see "0".
    const double whole = std::trunc(*value);
    return whole == 0.0 ? 0.0 : whole;
}

std::optional<QMap<QString, QString>> ServerContract::decodeUrlPairs(const QByteArray &reply)
{
    const QByteArray text = reply.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Runs after the trim, so a final newline is accepted but a blank inside the text refuses the
    // whole reply.
    for (const char c : text) {
        if (isForeignByte(static_cast<unsigned char>(c)))
            return std::nullopt;
    }

    QMap<QString, QString> pairs;
    for (const QByteArray &piece : text.split('&')) {
        const qsizetype eq = piece.indexOf('=');
        // Covers a missing '=' (-1) and an empty name (0). A trailing '&' leaves an empty last
        // piece, so "a=1&" is refused.
        if (eq <= 0)
            return std::nullopt;
        const std::optional<QString> name = decodeComponent(piece.left(eq));
        // Only the first '=' separates: "a=b=c" gives the name "a" and the value "b=c". An empty
        // value is allowed.
        const std::optional<QString> value = decodeComponent(piece.mid(eq + 1));
        if (!name || !value || name->isEmpty())
            return std::nullopt;
        // insert() replaces an earlier entry, so "a=1&a=2" keeps "2".
        pairs.insert(*name, *value);
    }
    return pairs;
}

// ---- content server ----

QUrl ServerContract::contentUrl(const QString &relative)
{
    return contentUrl(QUrl(Model::FOLDER_PATH_SERVER_ASSETS), relative);
}

QUrl ServerContract::contentUrl(const QUrl &base, const QString &relative)
{
    // An invalid base is refused along with the bad relative paths, so callers have one result to
    // test: isValid() on the returned address.
    if (!base.isValid() || relative.isEmpty() || relative.startsWith(QLatin1Char('/'))
        || relative.contains(QLatin1Char('\\')))
        return {};
    // Whole segments are compared, so "a..b" is a legal name while "a/../b" is refused. A trailing
    // '/' gives an empty segment and is refused too.
    for (const QString &segment : relative.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return {};
    }
    // The base may end with or without a slash: "/assets" and "/assets/" both turn "books/x.dpm"
    // into "/assets/books/x.dpm".
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Copied so that scheme, host and port stay those of the base; only the path is replaced.
    QUrl url = base;
    // Decoded mode: a '?' or '#' in a file name stays part of the path instead of starting a query.
    url.setPath(path + relative, QUrl::DecodedMode);
    return url;
}

QString ServerContract::decimalText(double value)
{
    return SharedFunction::decimalText(value);
}
