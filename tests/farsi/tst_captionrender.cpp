// A shaped caption drawn in a real caption field (offscreen, software renderer) reads in the
// right order: it looks like Qt's own rendering of the logical text, and without the
// left-to-right override it would not.
#include "support/TestEnv.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/FarsiStyle.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

namespace {

constexpr int kRow = 100;

// Pixels (of a row) whose grey levels differ by more than half the range, and ink pixels of b.
struct Diff
{
    int differing = 0;
    int ink = 0;
};

Diff compareRows(const QImage &img, int rowA, int rowB)
{
    Diff d;
    for (int y = 0; y < kRow; ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int a = qGray(img.pixel(x, rowA * kRow + y));
            const int b = qGray(img.pixel(x, rowB * kRow + y));
            if (b < 128)
                ++d.ink;
            if (qAbs(a - b) > 128)
                ++d.differing;
        }
    return d;
}

} // namespace

class TestCaptionRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapedCaptionRendersInReadingOrder_data()
    {
        QTest::addColumn<QString>("caption");
        // No lam before alef: Qt itself would draw that pair as one ligature.
        QTest::newRow("words") << QString::fromUtf8("کتاب فارسی بچه‌ها");
        QTest::newRow("number at the end of the line") << QString::fromUtf8("درس 12 کتاب فارسی");
        QTest::newRow("marks and the question mark") << QString::fromUtf8("معلّم خوبی؟");
        QTest::newRow("vowelled words") << QString::fromUtf8("تَشَکُّر مُعَلِّم");
        QTest::newRow("hamza letters and Persian digits") << QString::fromUtf8("سؤال ۳ از ۱۲ شیء");
        QTest::newRow("guillemets, tatweel, teh marbuta") << QString::fromUtf8("«بـــاران» دایرة");
    }

    void shapedCaptionRendersInReadingOrder()
    {
        QFETCH(QString, caption);
        const QString family = CaptionFont::family();
        QVERIFY(!family.isEmpty());
        QQmlEngine engine;
        QQmlComponent c(&engine);
        QByteArray text = "Text { width: 700; height: 100; font.family: '" + family.toUtf8()
            + "'; font.pixelSize: 48; color: 'black'; x: 10; ";
        c.setData("import QtQuick\nRectangle { width: 720; height: 300; color: 'white'\n" + text
                      + "objectName: 'ours'; y: 0 }\n" + text + "objectName: 'qt'; y: 100 }\n" + text
                      + "objectName: 'bare'; y: 200 } }",
                  QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(720, 300);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *ours = root->findChild<QObject *>(QStringLiteral("ours"));
        auto *qt = root->findChild<QObject *>(QStringLiteral("qt"));
        auto *bare = root->findChild<QObject *>(QStringLiteral("bare"));
        FarsiStyle fs;
        const QString out = fs.convert(ours, caption);
        QCOMPARE(out.count(QLatin1Char('\r')), 1);
        FarsiStyle::showIn(ours, out);
        qt->setProperty("text", caption); // logical order, shaped by Qt
        bare->setProperty("text", out.mid(1, out.size() - 2)); // our glyphs, without the override
        QCOMPARE(ours->property("lineCount").toInt(), 1);

        QImage img;
        QTRY_VERIFY((img = window.grabWindow()).width() > 0 && compareRows(img, 1, 1).ink > 0);
        img.save(testenv::artefactDir() + QStringLiteral("/caption_%1.png").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));

        const Diff same = compareRows(img, 0, 1);
        const Diff reversed = compareRows(img, 2, 1);
        QVERIFY(same.ink > 500);
        QVERIFY2(same.differing * 100 < same.ink * 3,
                 qPrintable(QStringLiteral("%1 of %2 ink pixels differ").arg(same.differing).arg(same.ink)));
        QVERIFY2(reversed.differing * 100 > reversed.ink * 30,
                 qPrintable(QStringLiteral("without the override only %1 of %2 differ").arg(reversed.differing).arg(reversed.ink)));
    }
};

QTEST_MAIN(TestCaptionRender)
#include "tst_captionrender.moc"
