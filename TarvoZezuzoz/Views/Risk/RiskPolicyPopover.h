#pragma once

// The popover that hosts the risk policy editor, opened from a goal page's header or a task's risk
// box. It belongs to the anchor's window, so a refresh of the view that opened it leaves it open.

class AppState;
class QWidget;

namespace RiskPolicyPopover {

enum class Side { below, leading };

// Opens the editor beside `anchor`: under it, or towards its leading side. Deleted once closed.
QWidget* open(AppState& state, QWidget& anchor, Side side);

} // namespace RiskPolicyPopover
