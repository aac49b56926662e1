#include <TarvoZezuzoz/Components/ClickableRow.h>

#include <QMouseEvent>

ClickableRow::ClickableRow(std::function<void()> clicked, QWidget* parent) : QWidget(parent), m_clicked(std::move(clicked))
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_clicked();
}
