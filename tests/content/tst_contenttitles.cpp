// The content pages' cards draw each item's title from a table of their own: every item of the
// book structures' content units must have its card title, the same as the structure names it.

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QtTest>

// Loads the card title script into a JavaScript engine, then walks the book structures of grades 1
// to 5 and asks the script for the title of every item in the listed units. DORVI_SOURCE_DIR must
// point to the source folder, because both the script and the XML files are read from its assets.
class TestContentTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyContentItemHasItsTitleOnItsCard()
    {
        const QString assets = qEnvironmentVariable("DORVI_SOURCE_DIR") + QStringLiteral("/assets/");
        QFile js(assets + QStringLiteral("symbols/contentTitles.js"));
        QVERIFY(js.open(QIODevice::ReadOnly));
        QString code = QString::fromUtf8(js.readAll());
        // This directive belongs to QML. Plain JavaScript evaluation would stop at it with a
        // syntax error.
        code.remove(QStringLiteral(".pragma library"));
        QJSEngine engine;
        const QJSValue loaded = engine.evaluate(code);
        QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
        QJSValue of = engine.globalObject().property(QStringLiteral("of"));
        QVERIFY(of.isCallable());

        const QRegularExpression unit(QStringLiteral(
            "LessonStructure_(cartoon|magic|song|dictationout|dictationin|tilmaro1|tilmaro2|protect_your_self|secret_mus|pdf)=\"([^\"]*)\""));
        int checked = 0;
        for (int grade = 1; grade <= 5; ++grade) {
            QFile xml(assets + QStringLiteral("xml_v5/bookstructure%1.xml").arg(grade));
            QVERIFY(xml.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(xml.readAll());
            for (auto m = unit.globalMatch(text); m.hasNext();) {
                const QStringList items = m.next().captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
                for (const QString &item : items) {
                    const QString itemCode = item.section(QLatin1Char('='), 0, 0);
                    // Takes everything after the first equals sign, so a title with one of its own
                    // stays whole: "x=a=b" gives "a=b".
                    const QString title = item.section(QLatin1Char('='), 1);
                    QVERIFY2(!title.isEmpty(), qPrintable(itemCode + " has no title in grade " + QString::number(grade)));
                    QCOMPARE(of.call({itemCode}).toString(), title);
                    ++checked;
                }
            }
        }
        // Without this the test would pass if the pattern matched nothing.
        QVERIFY(checked > 0);
        // An unknown code must give an empty title.
        QCOMPARE(of.call({QStringLiteral("zz99-99")}).toString(), QString());
    }
};

QTEST_MAIN(TestContentTitles)
#include "tst_contenttitles.moc"
