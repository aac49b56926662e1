#include <TarvoZezuzoz/Components/CutTexts.h>

#include <TarvoZezuzoz/Components/FittedText.h>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// Rows kept before those of removed rows are let go: a list's rows are repainted as they scroll
// into view, so only rows that left the model are ever dropped.
constexpr std::size_t keptRows = 512;

} // namespace

QString CutTexts::Row::fitted(const QRectF& box, const QFont& font, const QString& text, Qt::TextElideMode mode)
{
    const QString shown = FittedText::shown(font, text, box.width(), mode);
    if (shown != text)
        keep(box, text);
    return shown;
}

void CutTexts::Row::keep(const QRectF& box, const QString& whole)
{
    m_cuts.push_back({box.translated(-m_origin), whole});
}

CutTexts::Row& CutTexts::begin(const QModelIndex& index, const QRect& rect)
{
    if (m_rows.size() > keptRows)
        std::erase_if(m_rows, [](const auto& row) { return !row.first.isValid(); });
    Row& row = m_rows[QPersistentModelIndex(index)];
    row.m_origin = rect.topLeft();
    row.m_cuts.clear();
    return row;
}

bool CutTexts::showWhole(const QHelpEvent& event, QAbstractItemView& view, const QModelIndex& index, const QRect& rect) const
{
    const QPointF inRow = event.pos() - rect.topLeft();
    const auto found = m_rows.find(QPersistentModelIndex(index));
    if (found == m_rows.end())
        return false;
    for (const Row::Cut& cut : found->second.m_cuts)
        if (cut.box.contains(inRow)) {
            QToolTip::showText(event.globalPos(), cut.whole, &view);
            return true;
        }
    return false;
}
