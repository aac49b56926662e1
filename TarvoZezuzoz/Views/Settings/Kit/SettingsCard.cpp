#include <TarvoZezuzoz/Views/Settings/Kit/SettingsCard.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QPainter>
#include <QVBoxLayout>

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.card"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 10, Theme::cardBG, SettingsKit::groupStroke);
    QPainter painter(this);
    bool first = true;
    for (int index = 0; index < m_rows->count(); ++index) {
        const QWidget* row = m_rows->itemAt(index)->widget();
        if (!row || row->isHidden())
            continue;
        if (!first)
            painter.fillRect(QRect(16, row->geometry().top() - 1, width() - 32, 1), Theme::border.in(*this));
        first = false;
    }
}
