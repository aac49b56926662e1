#include "FindingsDivider.h"

#include <TarvoZezuzoz/Components/Hairline.h>

#include <QBoxLayout>
#include <QSpacerItem>

FindingsDivider::FindingsDivider(QBoxLayout& bar, QWidget* parent) : m_bar(&bar), m_line(new Hairline(true, parent))
{
    m_line->setFixedHeight(16);
    m_before = addClearance();
    bar.addWidget(m_line, 0, Qt::AlignVCenter);
    m_after = addClearance();
}

void FindingsDivider::setVisible(bool visible)
{
    m_line->setVisible(visible);
    for (QSpacerItem* clear : {m_before, m_after})
        clear->changeSize(visible ? clearance : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_bar->invalidate();
}

QSpacerItem* FindingsDivider::addClearance()
{
    auto* clear = new QSpacerItem(clearance, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_bar->addSpacerItem(clear);
    return clear;
}
