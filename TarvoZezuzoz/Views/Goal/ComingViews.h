#pragma once

// The goal page's view that is not built yet: the risk policy editor. It shows its title over the
// shared empty state and carries the name of the view that will replace it, as the window's other
// coming pages do.

#include <QString>
#include <QWidget>

namespace ComingViews {

// A popover that closes when the person clicks elsewhere, and then deletes itself.
QWidget* riskPolicyPopover(QWidget* anchor);

} // namespace ComingViews
