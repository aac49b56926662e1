#include <TarvoZezuzoz/Components/GrowingTextField.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace GrowingTextField {

namespace {

// Room below the last line, so a full field does not clip its descenders.
constexpr int fieldSlack = 4;

struct Laid {
    int lines = 0;
    qreal lineHeight = 0;
};

// The field's lines as it wraps them at its width now, and the height it gives a line (the font's
// spacing as its layout rounds it). The field lays out only the text it has shown since its width
// last changed, counting one line for each paragraph it has not: each is laid out here, up to one
// line past the tallest field.
Laid laidOut(const QPlainTextEdit& field, int most)
{
    QAbstractTextDocumentLayout& layout = *field.document()->documentLayout();
    Laid laid{0, QFontMetricsF(field.font()).lineSpacing()};
    for (QTextBlock block = field.document()->firstBlock(); block.isValid() && laid.lines <= most; block = block.next()) {
        layout.blockBoundingRect(block);
        const QTextLayout& lines = *block.layout();
        if (laid.lines == 0 && lines.lineCount() > 0)
            laid.lineHeight = lines.lineAt(0).height();
        laid.lines += lines.lineCount();
    }
    return laid;
}

} // namespace

void fit(QPlainTextEdit& field, int fewest, int most)
{
    const Laid laid = laidOut(field, most);
    const int lines = std::clamp(laid.lines, fewest, most);
    const int frame = 2 * field.frameWidth() + static_cast<int>(2 * field.document()->documentMargin());
    // Only text longer than the tallest field scrolls.
    field.setVerticalScrollBarPolicy(laid.lines > most ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    field.setFixedHeight(static_cast<int>(std::ceil(lines * laid.lineHeight)) + frame + fieldSlack);
}

bool isPlainReturn(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace GrowingTextField
