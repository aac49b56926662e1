#include "SidebarFooterSlot.h"

#include <TarvoZezuzoz/Components/Hairline.h>

#include <QEvent>
#include <QVBoxLayout>

SidebarFooterSlot::SidebarFooterSlot(QWidget* footer, bool divided, int inset, QWidget* parent) : QWidget(parent), m_footer(footer)
{
    setObjectName(QStringLiteral("sidebar.footer"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (divided) {
        stack->addWidget(new Hairline(false, this));
        auto* padded = new QVBoxLayout;
        padded->setContentsMargins(inset, 6, inset, 6);
        padded->addWidget(footer);
        stack->addLayout(padded);
    } else {
        stack->addWidget(footer);
    }
    setVisible(!footer->isHidden());
    footer->installEventFilter(this);
}

bool SidebarFooterSlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_footer && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        setVisible(!m_footer->isHidden());
    return QWidget::eventFilter(watched, event);
}
