#include <TarvoZezuzoz/Components/GrowingTextField.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace GrowingTextField {

namespace {

// Room below the last line, so a full field does not clip its descenders.
constexpr int fieldSlack = 4;

} // namespace

void fit(QPlainTextEdit& field, int fewest, int most)
{
    const QFontMetrics metrics(field.font());
    const int needed = static_cast<int>(field.document()->size().height());
    const int lines = std::clamp(needed, fewest, most);
    const int frame = 2 * field.frameWidth() + static_cast<int>(2 * field.document()->documentMargin());
    // Only text longer than the tallest field scrolls.
    field.setVerticalScrollBarPolicy(needed > most ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    field.setFixedHeight(lines * metrics.lineSpacing() + frame + fieldSlack);
}

bool isPlainReturn(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace GrowingTextField
