#pragma once

// The goal page's views that are not built yet: the risk policy editor and the sheet of a goal's
// recurring runs. Each shows its title over the shared empty state
// and carries the name of the view that will replace it, as the window's other coming pages do.

#include <QString>
#include <QWidget>

class QDialog;

namespace ComingViews {

// A popover that closes when the person clicks elsewhere, and then deletes itself.
QWidget* riskPolicyPopover(QWidget* anchor);
// A window-modal sheet over `parent` that deletes itself once closed.
QDialog* recurringSheet(const QString& goalName, QWidget* parent);

} // namespace ComingViews
