#include "FindingsDivider.h"

#include <TarvoZezuzoz/Components/Hairline.h>

#include <QHBoxLayout>

FindingsDivider::FindingsDivider(QLayout& bar, QWidget* parent) : m_divider(new QWidget(parent))
{
    m_divider->setObjectName(QStringLiteral("findings.divider"));
    auto* line = new Hairline(true, m_divider);
    line->setFixedHeight(16);
    auto* clear = new QHBoxLayout(m_divider);
    clear->setContentsMargins(clearance, 0, clearance, 0);
    clear->addWidget(line);
    bar.addWidget(m_divider);
    bar.setAlignment(m_divider, Qt::AlignVCenter);
}

void FindingsDivider::setVisible(bool visible)
{
    m_divider->setVisible(visible);
}
