#include "support/PeerTest.h"

#include <QTest>

namespace korvane::test {

PeerTest::PeerTest() = default;

PeerTest::~PeerTest() = default;

void PeerTest::initTestCase()
{
    // Tests that encrypt use the library built next to the peer, as the program uses its own.
    NetFixture::useBuiltCryptoLibrary();
    const auto started = m_peer.start();
    QVERIFY2(started.ok(), qPrintable(started ? QString() : started.error().message));
    setUpTestCase();
}

void PeerTest::init()
{
    QVERIFY(m_peer.reset().ok());
    m_net = std::make_unique<NetFixture>(m_peer, fixtureClock());
    NetFixture::clearLog();
    setUpTest();
}

void PeerTest::cleanup()
{
    tearDownTest();
    m_net.reset();
}

} // namespace korvane::test
