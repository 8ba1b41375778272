// Requests to the user-management scripts and the decoding of their replies.
#include "model/Model.h"
#include "util/project/ServerContract.h"

#include <QtTest>

#include <limits>

namespace {

// Keeps order and duplicates, so comparing the whole list also catches an extra, missing or moved
// field.
QStringList names(const ServerRequest &r)
{
    QStringList out;
    for (const auto &f : r.fields)
        out << f.first;
    return out;
}

// The marker keeps a missing field apart from one sent with an empty value. With duplicates the
// first one counts.
QString field(const ServerRequest &r, const QString &name)
{
    for (const auto &f : r.fields)
        if (f.first == name)
            return f.second;
    return QStringLiteral("<absent>");
}

// Gives 0 when the number is missing or unreadable, which lies inside the accepted range; the
// caller looks at the text as well.
double rndOf(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("Rnd")).toDouble();
}

} // namespace

// Checks ServerContract without a network: requests are compared with the addresses in Model and
// with fixed field lists, and replies are decoded from byte strings. The slots share no state, so
// their order does not matter.
class TestServerContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rule behind the rows: trim the reply, read all of it as one number, cut the fraction,
    // and keep the result within quint32. Whatever cannot be read that way counts as 0, so a
    // broken server never switches the flag on.
    void settingsFlag_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<quint32>("flag");
        QTest::newRow("one") << QByteArray("1") << 1u;
        QTest::newRow("blanks around") << QByteArray(" \t1\r\n") << 1u;
        QTest::newRow("zero") << QByteArray("0") << 0u;
        QTest::newRow("empty") << QByteArray("") << 0u;
        QTest::newRow("only blanks") << QByteArray("  \n") << 0u;
        QTest::newRow("word") << QByteArray("yes") << 0u;
        // The whole text must be a number; leading digits are not enough.
        QTest::newRow("number then text") << QByteArray("1 ok") << 0u;
        QTest::newRow("html error page") << QByteArray("<html><body>500</body></html>") << 0u;
        QTest::newRow("fraction cut") << QByteArray("2.9") << 2u;
        QTest::newRow("below one") << QByteArray("0.7") << 0u;
        // Held at 0, as converting a negative number to an unsigned one would not give a usable
        // flag.
        QTest::newRow("negative") << QByteArray("-3") << 0u;
        QTest::newRow("exponent") << QByteArray("1e3") << 1000u;
        // Reads as a floating-point number but is not finite, so it is refused, unlike the huge
        // finite value below.
        QTest::newRow("infinity") << QByteArray("inf") << 0u;
        QTest::newRow("nan") << QByteArray("nan") << 0u;
        // 99999999999 is above 4294967295, the largest quint32, and stops there instead of
        // wrapping round.
        QTest::newRow("huge saturates") << QByteArray("99999999999") << std::numeric_limits<quint32>::max();
    }
    void settingsFlag()
    {
        QFETCH(QByteArray, reply);
        QFETCH(quint32, flag);
        QCOMPARE(ServerContract::decodeSettingsFlag(reply), flag);
    }

    // Here 0 is a real answer, so failure is told through ok and not through the value alone.
    // Fractions are cut towards zero: 2.7 gives 2 and -2.7 gives -2.
    void location_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("zero") << QByteArray("0") << 0.0 << true;
        QTest::newRow("one") << QByteArray("1") << 1.0 << true;
        QTest::newRow("blanks, fraction") << QByteArray(" 2.7\n") << 2.0 << true;
        QTest::newRow("negative towards zero") << QByteArray("-2.7") << -2.0 << true;
        // Cutting -0.4 gives negative zero, which has to be turned into plain zero.
        QTest::newRow("small negative is zero") << QByteArray("-0.4") << 0.0 << true;
        QTest::newRow("empty") << QByteArray() << 0.0 << false;
        QTest::newRow("text") << QByteArray("blocked") << 0.0 << false;
        QTest::newRow("infinity") << QByteArray("inf") << 0.0 << false;
    }
    void location()
    {
        QFETCH(QByteArray, reply);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // Starts as the opposite of what is expected, so a decoder that never writes it fails in
        // every row.
        bool gotOk = !ok;
        const double got = ServerContract::decodeLocation(reply, &gotOk);
        QCOMPARE(got, value);
        QCOMPARE(gotOk, ok);
        // Negative zero equals zero in a comparison, so the check above cannot see it; the sign
        // bit can.
        QVERIFY(!std::signbit(got) || got != 0.0);
    }

    // Decoding is all or nothing: each piece between ampersands needs a name and an equals sign,
    // and one bad piece refuses the whole reply. This keeps error pages from passing as settings.
    void urlPairs_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("pairs");   // "name=value", sorted by name
        QTest::newRow("version reply")
            << QByteArray("LastVersion=-1&AttackURL=&tapsell_show=0&tapsell_show_by_date=0"
                          "&tapsell_show_by_date_bazaar=&force_download=false")
            << true
            << QStringList{"AttackURL=", "LastVersion=-1", "force_download=false", "tapsell_show=0",
                           "tapsell_show_by_date=0", "tapsell_show_by_date_bazaar="};
        // The text is split before the escapes are decoded, so %3D inside the address becomes part
        // of the value and not a new separator. A bare plus is a blank, as in form encoding.
        QTest::newRow("escapes and plus")
            << QByteArray("AttackURL=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1&note=two+words")
            << true << QStringList{"AttackURL=https://example.org/a?b=1", "note=two words"};
        QTest::newRow("utf-8 escapes") << QByteArray("t=%D8%B3%DB%8C%D8%A8") << true
                                       << QStringList{QStringLiteral("t=سیب")};
        // Blanks must be made from pluses before the escapes are decoded; in the other order 1%2B1
        // would end up as "1 1".
        QTest::newRow("escaped plus stays") << QByteArray("a=1%2B1") << true << QStringList{"a=1+1"};
        QTest::newRow("trailing newline of a script") << QByteArray("LastVersion=3&AttackURL=0\n") << true
                                                      << QStringList{"AttackURL=0", "LastVersion=3"};
        // Only the first equals sign separates: the name is "a" and the value "b=c".
        QTest::newRow("equals inside value") << QByteArray("a=b=c") << true << QStringList{"a=b=c"};
        QTest::newRow("name twice keeps last") << QByteArray("a=1&a=2") << true << QStringList{"a=2"};
        QTest::newRow("empty") << QByteArray("") << false << QStringList{};
        QTest::newRow("blanks only") << QByteArray(" \n") << false << QStringList{};
        // Has an equals sign, yet what stands before it is markup and not an acceptable name. The
        // PHP warning below fails likewise, with a colon and a blank in its name.
        QTest::newRow("html page")
            << QByteArray("<!DOCTYPE html><html><body>a=1</body></html>") << false << QStringList{};
        QTest::newRow("php warning text") << QByteArray("Warning: x=1 in file") << false << QStringList{};
        QTest::newRow("plain number") << QByteArray("0") << false << QStringList{};
        QTest::newRow("piece without equals") << QByteArray("a=1&b") << false << QStringList{};
        QTest::newRow("empty name") << QByteArray("=1") << false << QStringList{};
        // The final ampersand opens one more piece, which is empty and therefore invalid.
        QTest::newRow("trailing ampersand") << QByteArray("a=1&") << false << QStringList{};
        QTest::newRow("empty piece") << QByteArray("a=1&&b=2") << false << QStringList{};
        // Two hexadecimal digits must follow a percent sign; otherwise the reply is refused and
        // not passed on with the raw text in it.
        QTest::newRow("bad escape") << QByteArray("a=%zz") << false << QStringList{};
        QTest::newRow("cut escape") << QByteArray("a=%2") << false << QStringList{};
    }
    void urlPairs()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(QStringList, pairs);
        const auto got = ServerContract::decodeUrlPairs(reply);
        QCOMPARE(got.has_value(), valid);
        // The row expected a refusal and got one, so there are no pairs to compare.
        if (!got)
            return;
        // Rebuilt in the map's own order, which sorts capitals before small letters: AttackURL,
        // LastVersion, then force_download. The expected lists must follow it.
        QStringList flat;
        for (auto it = got->cbegin(); it != got->cend(); ++it)
            flat << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(flat, pairs);
    }

    void simpleRequests()
    {
        const ServerRequest settings = ServerContract::settingsRequest();
        QCOMPARE(settings.url, QUrl(Model::USER_SETTINGS));
        // The extra parentheses keep the commas of the list from being read as further macro
        // arguments.
        QCOMPARE(settings.fields, (QList<QPair<QString, QString>>{{"config", "show_body_protect"}}));

        const ServerRequest location = ServerContract::locationRequest();
        QCOMPARE(location.url, QUrl(Model::USER_CHECK_LOCATION));
        QVERIFY(location.fields.isEmpty());
    }

    void versionRequest()
    {
        // Passing the number makes the URL exact. It belongs in the query, while name and version
        // are form fields.
        const ServerRequest fixed = ServerContract::versionRequest("com.selunombrin.dorvipavrel", "1.0.0",
                                                                   1234567.891);
        QCOMPARE(fixed.url.toString(), Model::NEW_VERSION_CHECK_PHP_FILE_PATH + "?Rnd=1234567.891");
        QCOMPARE(names(fixed), (QStringList{"Name", "Version"}));
        QCOMPARE(field(fixed, "Name"), QString("com.selunombrin.dorvipavrel"));
        QCOMPARE(field(fixed, "Version"), QString("1.0.0"));

        // Random numbers: in range, not all the same, written without exponent.
        QSet<QString> seen;
        // Without a number the function draws one itself, so only its properties can be checked.
        for (int i = 0; i < 50; ++i) {
            const QUrl url = ServerContract::versionRequest("n", "v").url;
            const QString rnd = QUrlQuery(url).queryItemValue("Rnd");
            QVERIFY2(!rnd.contains('e') && !rnd.contains('E'), qPrintable(rnd));
            QVERIFY(rndOf(url) >= 0.0 && rndOf(url) < 9999999.0);
            QCOMPARE(url.adjusted(QUrl::RemoveQuery), QUrl(Model::NEW_VERSION_CHECK_PHP_FILE_PATH));
            seen.insert(rnd);
        }
        // Leaves room for a few chance repeats among 50, but a constant or a generator seeded
        // alike on each call would give far fewer different values.
        QVERIFY(seen.size() > 40);

    }

    // The market decides which product the version server is asked about.
    void marketPicksTheVersionProduct_data()
    {
        // Only the exact text "bazaar" gets the product name with the suffix; another spelling,
        // another market or none falls back to the plain name.
        QTest::addColumn<QString>("market");
        QTest::addColumn<QString>("product");
        QTest::newRow("bazaar") << "bazaar" << "com.selunombrin.dorvipavrel.bazaar";
        QTest::newRow("apall") << "apall" << "com.selunombrin.dorvipavrel";
        QTest::newRow("case matters") << "Bazaar" << "com.selunombrin.dorvipavrel";
        QTest::newRow("none") << "" << "com.selunombrin.dorvipavrel";
    }
    void marketPicksTheVersionProduct()
    {
        QFETCH(QString, market);
        QFETCH(QString, product);
        QCOMPARE(ServerContract::versionProductName(market), product);
    }

    // The text must be the shortest that reads back as the same double, and never in exponent
    // form.
    void decimalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction kept") << 1234567.891 << "1234567.891";
        QTest::newRow("whole") << 42.0 << "42";
        QTest::newRow("tiny, no exponent") << 0.0000001 << "0.0000001";
        QTest::newRow("zero") << 0.0 << "0";
        // Six significant digits, Qt's default for numbers, would turn this into 1e+07.
        QTest::newRow("long fraction not rounded") << 9999998.12345679 << "9999998.12345679";
        // The sum is not exactly 0.3 in binary, and the text has to show that; "0.3" would read
        // back as a different double.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
    }
    void decimalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ServerContract::decimalText(value), text);
    }

    void usageReport()
    {
        UsageReportFields f;
        f.app_version = "1.0.0";
        f.attack_market = "apall";
        f.device_name = "Maker";
        f.device_model = "Model X";
        f.os_name = "Android 13";
        f.device_serial = "Maker::Model X";
        f.section = "0";
        f.phone_number = "0";
        // A run of 50 equal letters shows that a long value is passed on uncut.
        f.guid = QString(50, 'g');
        const ServerRequest r = ServerContract::usageReportRequest(f);
        QCOMPARE(r.url, QUrl(Model::USER_ADVANCE_REPORT_ADDRESS));
        // Fixes the order as well as the names, so a field added to the report has to be added
        // here too.
        QCOMPARE(names(r), (QStringList{"app_version", "attack_market", "device_name", "device_model", "os_name",
                                        "device_serial", "section", "phone_number", "guid"}));
        // Already joined by the caller; the request passes it on as given.
        QCOMPARE(field(r, "device_serial"), QString("Maker::Model X"));
        QCOMPARE(field(r, "guid"), QString(50, 'g'));
    }

    void registration()
    {
        // A fixed number again. Here it travels as the form field rnd, unlike the version request,
        // which has it in the query.
        const ServerRequest one = ServerContract::registerStep1Request("09123456789", "DESKTOP_SERIAL", 12.5);
        QCOMPARE(one.url, QUrl(Model::USER_REGISTER_SERVER_ADDRESS));
        QCOMPARE(names(one), (QStringList{"phone_number", "imei", "rnd"}));
        QCOMPARE(field(one, "rnd"), QString("12.5"));

        // The second step repeats the number and device, adds the code the user typed, and is
        // marked by type with the value "check".
        const ServerRequest two =
            ServerContract::registerStep2Request("09123456789", "DESKTOP_SERIAL", "1234", 7.0);
        QCOMPARE(names(two), (QStringList{"phone_number", "imei", "send_active_code_from_user", "type", "rnd"}));
        QCOMPARE(field(two, "send_active_code_from_user"), QString("1234"));
        QCOMPARE(field(two, "type"), QString("check"));

        // Random rnd: below 9999, new each time.
        QSet<QString> seen;
        for (int i = 0; i < 30; ++i) {
            const QString rnd = field(ServerContract::registerStep1Request("0", "x"), "rnd");
            QVERIFY(rnd.toDouble() >= 0.0 && rnd.toDouble() < 9999.0);
            seen.insert(rnd);
        }
        // With 30 draws a few may coincide; more than 25 must differ.
        QVERIFY(seen.size() > 25);
    }

    // Accepted paths are appended to the base with each special character escaped. Refused ones
    // give an empty or invalid URL: the empty path, an absolute path, a backslash, and an empty,
    // "." or ".." segment anywhere. Refusal comes before any request is made.
    void contentUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");   // encoded form; "" = refused
        const QString b = "http://127.0.0.1:8741/assets/";
        QTest::newRow("game module") << b << "books/mathematics1/lesson1/gpz1-01.dpm"
                                     << "http://127.0.0.1:8741/assets/books/mathematics1/lesson1/gpz1-01.dpm";
        // A slash has to be put in between. Plain URL resolution would replace the last segment
        // and lose "assets".
        QTest::newRow("base without slash") << "https://cdn.example.org/x/assets" << "pdf/1/a.pdf"
                                            << "https://cdn.example.org/x/assets/pdf/1/a.pdf";
        // Escaped as %3F and %23; left bare they would start a query and a fragment, and the
        // server would be asked for "books/a".
        QTest::newRow("query chars stay in path") << b << "books/a?b#c.dpm"
                                                  << "http://127.0.0.1:8741/assets/books/a%3Fb%23c.dpm";
        QTest::newRow("persian name") << b << QStringLiteral("song/1/سیب.mp3")
                                      << "http://127.0.0.1:8741/assets/song/1/%D8%B3%DB%8C%D8%A8.mp3";
        QTest::newRow("empty") << b << "" << "";
        QTest::newRow("absolute") << b << "/etc/passwd" << "";
        QTest::newRow("parent") << b << "../secret" << "";
        // Segments are looked at one by one, so a climb is found in the middle as well as at the
        // start.
        QTest::newRow("parent inside") << b << "books/../../x" << "";
        QTest::newRow("dot") << b << "books/./x" << "";
        QTest::newRow("empty segment") << b << "books//x" << "";
        QTest::newRow("backslash") << b << "books\\..\\x" << "";
        // The slash leaves an empty last segment, so a folder cannot be asked for.
        QTest::newRow("trailing slash") << b << "books/" << "";
    }
    void contentUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        const QUrl got = ServerContract::contentUrl(QUrl(base), relative);
        // Either form of refusal is accepted, an invalid URL or an empty one.
        if (expected.isEmpty()) {
            QVERIFY2(!got.isValid() || got.isEmpty(), qPrintable(got.toString()));
            return;
        }
        // Compared in encoded form, as that is what goes over the wire; toString() would show the
        // Persian letters decoded.
        QCOMPARE(QString::fromLatin1(got.toEncoded()), expected);
    }

    // The overload without a base takes it from Model, so this follows whatever address the build
    // was given.
    void contentUrlUsesBuildBase()
    {
        const QUrl got = ServerContract::contentUrl("books/mathematics1/lesson1/gpz1-01.dpm");
        QCOMPARE(got.toString(), Model::FOLDER_PATH_SERVER_ASSETS + "books/mathematics1/lesson1/gpz1-01.dpm");
    }
};

QTEST_GUILESS_MAIN(TestServerContract)
#include "tst_servercontract.moc"
