// The link between the app and a game's process: what one side sends the other reads back as
// sent, the frame buffer is shared and cannot be resized by the child, and anything that is not
// a message breaks the link instead of reaching the app.

#include "stage/GameProtocol.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

using namespace stage::game;

class TstGameProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsReadBackAsSent()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]), child(fds[1]);
        QSignalSpy got(&child, &Channel::received);
        const QList<QVariant> fields = {true, -7, qint64(1) << 40, 0.25, QStringLiteral("بازی"),
                                        QByteArray("data:audio/wav;base64,AAAA"), QPointF(1.5, -2), QPoint(3, -4),
                                        QSize(2732, 2048)};
        QVERIFY(app.send(Msg::Mouse, fields));
        // A sound near the size limit arrives whole; one over it is never sent.
        const QByteArray big(MAX_SOUND_SOURCE, 'x');
        QVERIFY(app.send(Msg::PlaySound, {big}));
        QVERIFY(!app.send(Msg::PlaySound, {QByteArray(MAX_MESSAGE + 1, 'x')}));
        QTRY_COMPARE(got.count(), 2);
        const auto first = got.at(0).at(0).value<Message>();
        QCOMPARE(first.type, Msg::Mouse);
        QCOMPARE(first.fields, fields);
        QCOMPARE(got.at(1).at(0).value<Message>().fields.at(0).toByteArray(), big);
    }

    void frameBufferIsSharedAndSealed()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]), child(fds[1]);
        QSignalSpy got(&child, &Channel::received);
        FrameBuffer appSide;
        QVERIFY(appSide.create(QSize(64, 32)));
        QVERIFY(app.send(Msg::Load, {QStringLiteral("/games/a.dpm"), QSize(64, 32), 1.0}, appSide.fd()));
        QVERIFY(app.send(Msg::Beat));
        QTRY_COMPARE(got.count(), 2);
        const auto load = got.at(0).at(0).value<Message>();
        QVERIFY(load.fd >= 0);
        QCOMPARE(got.at(1).at(0).value<Message>().fd, -1);
        // The child can neither shrink nor grow what the app reads.
        QVERIFY(::ftruncate(load.fd, 16) != 0);
        QVERIFY(::ftruncate(load.fd, frameBytes(QSize(64, 32)) * 2) != 0);
        FrameBuffer childSide;
        QVERIFY(!FrameBuffer().attach(::dup(load.fd), QSize(65, 32)));
        QVERIFY(childSide.attach(load.fd, QSize(64, 32)));
        childSide.data()[5] = 42;
        QCOMPARE(appSide.data()[5], uchar(42));
    }

    // A message without a descriptor sent just before one with it: the kernel may hand both over
    // in one read, and the descriptor still belongs to the message it was sent with.
    void aDescriptorStaysWithItsMessage()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]), child(fds[1]);
        QSignalSpy got(&child, &Channel::received);
        FrameBuffer buffer;
        QVERIFY(buffer.create(QSize(8, 8)));
        // Both are written before the child's loop reads anything.
        QVERIFY(app.send(Msg::FrameTaken, {0}));
        QVERIFY(app.send(Msg::Resize, {QSize(8, 8), 1.0, 1}, buffer.fd()));
        QTRY_COMPARE(got.count(), 2);
        QCOMPARE(got.at(0).at(0).value<Message>().type, Msg::FrameTaken);
        QCOMPARE(got.at(0).at(0).value<Message>().fd, -1);
        const auto resize = got.at(1).at(0).value<Message>();
        QCOMPARE(resize.type, Msg::Resize);
        QVERIFY(resize.fd >= 0);
        ::close(resize.fd);
    }

    // A peer that passes descriptors with messages that carry none is not a peer to keep.
    void strayDescriptorsBreakTheLink()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]), child(fds[1]);
        QSignalSpy broken(&app, &Channel::broken);
        FrameBuffer buffer;
        QVERIFY(buffer.create(QSize(8, 8)));
        for (int i = 0; i < 4; ++i)
            QVERIFY(child.send(Msg::Beat, {}, buffer.fd()));
        QTRY_COMPARE(broken.count(), 1);
    }

    void whatIsNoMessageBreaksTheLink_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("length over the limit") << QByteArray("\xff\xff\xff\x7f\x01\x00", 6);
        QTest::newRow("length too short") << QByteArray("\x01\x00\x00\x00\x01", 5);
        QTest::newRow("unknown field tag") << QByteArray("\x03\x00\x00\x00\x04\x00\x7e", 7);
        QTest::newRow("string longer than its message") << QByteArray("\x07\x00\x00\x00\x04\x00s\xff\xff\x00\x00", 11);
        QTest::newRow("field cut short") << QByteArray("\x05\x00\x00\x00\x04\x00" "d\x01\x02", 9);
    }

    void whatIsNoMessageBreaksTheLink()
    {
        QFETCH(QByteArray, bytes);
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]);
        QSignalSpy got(&app, &Channel::received);
        QSignalSpy broken(&app, &Channel::broken);
        QCOMPARE(::write(fds[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        QTRY_COMPARE(broken.count(), 1);
        QCOMPARE(got.count(), 0);
        QVERIFY(!app.isOpen());
        ::close(fds[1]);
    }

    void peerGoneBreaksTheLinkOnce()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]);
        QSignalSpy broken(&app, &Channel::broken);
        ::close(fds[1]);
        QTRY_COMPARE(broken.count(), 1);
        QVERIFY(!app.send(Msg::Quit));
        QTest::qWait(50);
        QCOMPARE(broken.count(), 1);
    }

    void aPeerThatStopsReadingIsNoticed()
    {
        int fds[2];
        QVERIFY(socketPair(fds));
        Channel app(fds[0]);
        app.setMaxQueued(4 * 1024 * 1024);
        // Nobody reads fds[1]: the socket fills, then the queue, and send says so.
        bool refused = false;
        for (int i = 0; i < 200 && !refused; ++i)
            refused = !app.send(Msg::PlaySound, {QByteArray(256 * 1024, 'x')});
        QVERIFY(refused);
        ::close(fds[1]);
    }
};

QTEST_GUILESS_MAIN(TstGameProtocol)
#include "tst_gameprotocol.moc"
