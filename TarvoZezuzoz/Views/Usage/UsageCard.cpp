#include <TarvoZezuzoz/Views/Usage/UsageCard.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QVBoxLayout>

UsageCard::UsageCard(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(inset, inset, inset, inset);
}

QVBoxLayout& UsageCard::column(int spacing)
{
    if (!m_column) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
    }
    m_column->setSpacing(spacing);
    return *m_column;
}

void UsageCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, radius, Theme::cardBG, Theme::stroke);
}
