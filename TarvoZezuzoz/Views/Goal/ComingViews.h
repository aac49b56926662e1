#pragma once

// The goal page's view that is not built yet: the sheet of a goal's recurring runs. It shows its
// title over the shared empty state and carries the name of the view that will replace it, as the
// window's other coming pages do.

#include <QString>
#include <QWidget>

class QDialog;

namespace ComingViews {

// A window-modal sheet over `parent` that deletes itself once closed.
QDialog* recurringSheet(const QString& goalName, QWidget* parent);

} // namespace ComingViews
