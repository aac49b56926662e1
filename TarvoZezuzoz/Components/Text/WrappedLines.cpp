#include <TarvoZezuzoz/Components/Text/WrappedLines.h>

#include <QFontMetricsF>
#include <QTextLayout>

std::vector<WrappedLine> wrappedLines(const QString& text, const QFont& font, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<WrappedLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, width));
        lines.push_back({text.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
    if (maxLines > 0 && int(lines.size()) > maxLines) {
        QString rest;
        for (std::size_t index = std::size_t(maxLines) - 1; index < lines.size(); ++index)
            rest += lines[index].text;
        lines.resize(std::size_t(maxLines));
        lines.back().text = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        lines.back().width = QFontMetricsF(font).horizontalAdvance(lines.back().text);
    }
    if (lines.empty())
        lines.push_back({});
    return lines;
}
