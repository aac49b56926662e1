#pragma once

// What the app's short multi-line fields share (a sheet's note, a form's reason): the field grows
// with its text between a fewest and a most number of lines, then scrolls; a plain Return submits.

class QKeyEvent;
class QPlainTextEdit;

namespace GrowingTextField {

// Sets the field's height for its text, between `fewest` and `most` lines.
void fit(QPlainTextEdit& field, int fewest, int most);
// Return or Enter without a modifier: the key that submits, where Shift+Return breaks the line.
bool isPlainReturn(const QKeyEvent& key);

} // namespace GrowingTextField
