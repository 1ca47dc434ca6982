#pragma once
// The base of the tests that talk to the local peer. One peer serves the whole test object: it is
// started before the first test with a certificate from its own test CA, which the fixture's
// NetContext trusts. Before each test the peer forgets what it received and what was scripted, the
// log is emptied, and a fresh NetFixture (stores in a temporary folder, the configuration pointing
// at the peer) is made; it goes after the test.
//
// A test class derives from it, keeps its own test functions as private slots, and puts its own
// set-up in the hooks below rather than in init()/cleanup() slots of its own (those would hide
// these).
#include "support/NetFixture.h"
#include "support/PeerProcess.h"

#include <QObject>
#include <memory>

namespace korvane::test {

class PeerTest : public QObject {
    Q_OBJECT
public:
    ~PeerTest() override;

protected:
    PeerTest();

    /// Once, after the peer started.
    virtual void setUpTestCase() {}
    /// Before each test, once the fixture is made (QVERIFY may fail it, which skips the test).
    virtual void setUpTest() {}
    /// After each test, before the fixture goes: whatever holds the context is let go here.
    virtual void tearDownTest() {}
    /// The clock the fixture's NetContext reads; the system clock unless a test moves its own.
    virtual Clock fixtureClock() { return {}; }

    NetContext& context() { return m_net->context(); }

    PeerProcess m_peer;
    std::unique_ptr<NetFixture> m_net;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace korvane::test
