#pragma once
// Every test executable starts through KORVANE_TEST_MAIN: the home and XDG folders point at a
// fresh temporary folder, so no test touches the real home folder, and the application is named
// as the program names itself (its support folder is $XDG_DATA_HOME/Korvane).
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace korvane::test {

/// Points HOME and the XDG folders at a temporary folder for its lifetime.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QHash<QByteArray, QByteArray> m_previous;
};

void prepareProcess();
void setupApplication();

} // namespace korvane::test

#define KORVANE_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        korvane::test::prepareProcess();                                                           \
        korvane::test::IsolatedHome home;                                                          \
        QApplication app(argc, argv);                                                              \
        korvane::test::setupApplication();                                                         \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
