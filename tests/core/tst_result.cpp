#include "core/Result.h"
#include "support/TestMain.h"

#include <QList>

using namespace korvane;

// There is no empty result: `return {}` and `co_return {}` must not compile, so a path that forgot
// to decide cannot pass for a success (nor for a failure).
static_assert(!std::is_default_constructible_v<Result<void>>);
static_assert(!std::is_default_constructible_v<Result<int>>);
static_assert(!std::is_default_constructible_v<Result<QList<int>>>);

class TestResult : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomeKeepsTheFailure()
    {
        QVERIFY(Result<void>::outcomeOf(Result<int>(7)).ok());
        const auto failed = Result<void>::outcomeOf(Result<QString>(Error{QStringLiteral("no such row"), 3}));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().message, QStringLiteral("no such row"));
        QCOMPARE(failed.error().code, 3);
    }
};

KORVANE_TEST_MAIN(TestResult)
#include "tst_result.moc"
