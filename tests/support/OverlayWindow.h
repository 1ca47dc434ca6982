#pragma once
// A window for the overlay tests: a registry over a temporary folder on a clock the test moves,
// a shown window bound to it, a way to watch a task's answer without waiting for it, and pictures
// of the window saved for a person to look at.
#include "../state/FakeShell.h"
#include "state/Services.h"
#include "state/Theme.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/OverlayHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace korvane::test {

struct ManualClock {
    qint64 ms = 1'700'000'000'000;
    Clock clock()
    {
        return Clock{[this] { return ms * 1000; }};
    }
};

/// The answer of a task, once it has come; the task runs on without anyone waiting for it.
template <typename T>
class Watched {
public:
    explicit Watched(QCoro::Task<T> task) : m_answer(std::make_shared<std::optional<T>>())
    {
        record(std::move(task), m_answer);
    }
    bool done() const { return m_answer->has_value(); }
    const T& answer() const { return **m_answer; }

private:
    static QCoro::Task<void> record(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
    {
        T value = co_await std::move(task);
        out->emplace(std::move(value));
    }
    std::shared_ptr<std::optional<T>> m_answer;
};

class WatchedVoid {
public:
    explicit WatchedVoid(QCoro::Task<void> task) : m_done(std::make_shared<bool>(false)) { record(std::move(task), m_done); }
    bool done() const { return *m_done; }

private:
    static QCoro::Task<void> record(QCoro::Task<void> task, std::shared_ptr<bool> out)
    {
        co_await std::move(task);
        *out = true;
    }
    std::shared_ptr<bool> m_done;
};

/// A window that is also the registry's navigator, as the main window is.
class MainWindowStandIn : public QWidget, public FakeNavigator {};

struct OverlayWindow {
    QTemporaryDir dir;
    ManualClock time;
    Services services{dir.path(), time.clock()};
    QWidget window;

    explicit OverlayWindow(QSize size = QSize(1000, 700), ThemeMode mode = ThemeMode::Light)
    {
        services.theme().setMode(mode);
        window.resize(size);
        OverlayHost::install(&window, services);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    OverlayHost& host() { return *OverlayHost::of(&window); }
    KorvaneDialog* dialog() { return Dialogs::openDialog(&window); }
};

/// The push button of `parent` showing `text`; null when none does.
inline QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    if (!parent)
        return nullptr;
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

/// The labels of the dialog's actions, in their order.
inline QStringList actionLabels(QWidget* dialog)
{
    QStringList labels;
    if (dialog)
        for (QPushButton* button : dialog->findChildren<QPushButton*>(QStringLiteral("DialogAction")))
            labels << button->text();
    return labels;
}

/// Answers as text, for tables: "true"/"false", a value's text, a quoted text, or "none".
inline QString answerText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString answerText(const std::optional<QVariant>& value) { return value ? value->toString() : QStringLiteral("none"); }
inline QString answerText(const std::optional<QString>& value)
{
    return value ? QLatin1Char('\'') + *value + QLatin1Char('\'') : QStringLiteral("none");
}

/// Checks that `dialog` stayed up without answering, then dismisses it and waits for its answer.
inline void expectStillOpen(KorvaneDialog* dialog, const std::function<bool()>& answered)
{
    QTest::qWait(20);
    QVERIFY(!answered());
    QVERIFY(dialog->isVisible());
    dialog->dismiss();
    QTRY_VERIFY(answered());
}

/// Saves a picture of `widget` as build/tests/screenshots/overlays/<name>.png; the path.
inline QString saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/overlays");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace korvane::test
