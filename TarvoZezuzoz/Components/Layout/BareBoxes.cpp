#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>

namespace {

template <class Box>
Box* bare(QWidget* owner, int spacing, const QMargins& margins)
{
    auto* layout = new Box(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QHBoxLayout* bareRow(QWidget* owner, int spacing, const QMargins& margins)
{
    return bare<QHBoxLayout>(owner, spacing, margins);
}

QVBoxLayout* bareColumn(QWidget* owner, int spacing, const QMargins& margins)
{
    return bare<QVBoxLayout>(owner, spacing, margins);
}
