#pragma once
// The bottom sheet of the phone layout: it slides up from the bottom edge over a dimmed page and
// closes on a swipe down, a tap beside it, its close button or its content's own answer
// (Dialogs::close). Its caller gets an answer however it closes: the content's value, or none.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace korvane {

namespace ModalBottomSheetHelper {

struct SheetOptions {
    /// Runs when the close button is pressed, before the sheet closes.
    std::function<void()> close;
    /// The sheet's height as a share of the window's.
    double heightRatio = 0.8;
    /// A tap beside the sheet (or Escape) closes it.
    bool dismissible = true;
    /// A swipe down closes it.
    bool enableDrag = true;
};

/// Shows `content` (the sheet takes it) under `title` (a key or a text, translated).
QCoro::Task<std::optional<QVariant>> modalBottomSheet(QWidget* parent, QString title, QWidget* content, SheetOptions options = {});

} // namespace ModalBottomSheetHelper
} // namespace korvane
