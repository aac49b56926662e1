#include "StageTrack.h"

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>

FlowChips::FlowChips(std::vector<std::string> ids, MakeChip makeChip, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FlowChips"));
    m_flow = new FlowLayout(this);
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_flow->setSpacing(5);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (QWidget* chip = makeChip(i, ids[i], this))
            m_flow->addWidget(chip);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

std::vector<QWidget*> FlowChips::chips() const
{
    std::vector<QWidget*> made;
    for (int i = 0; i < m_flow->count(); ++i)
        if (QWidget* chip = m_flow->itemAt(i)->widget())
            made.push_back(chip);
    return made;
}

bool FlowChips::hasHeightForWidth() const
{
    return true;
}

int FlowChips::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}
