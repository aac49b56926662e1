#pragma once

// The widget of one transcript row, by the row's kind: the person's message in a bubble at the
// trailing edge, the agent's Markdown, folded thinking, a tool card, a note on a failed or
// interrupted turn, or the text of a miscellaneous event beside a bar.

#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>

#include <QWidget>

#include <functional>
class AppState;

namespace NativeRowView {

// `open` is the row's remembered open state, for the kinds that fold.
QWidget* make(const NativeRow& row, AppState* state, bool open);
// Calls `changed` with the row's new open state whenever a folding row opens or closes.
void onOpenChanged(QWidget* view, QObject* context, const std::function<void(bool)>& changed);

} // namespace NativeRowView
