#include "SidebarNotificationRow.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/SidebarFacts.h>

#include <QHBoxLayout>

#include <algorithm>
#include <limits>

using namespace SymbolLiterals;

SidebarNotificationRow::SidebarNotificationRow(AppState& state, QWidget* parent)
    : SidebarRow(parent), m_state(state), m_symbol(new SymbolView("bell.slash"_symbol, foreground(false), 11, this)),
      m_text(new ThemedLabel(QString(), foreground(false), Theme::uiFont(), this))
{
    setObjectName(QStringLiteral("sidebar.notificationStatus"));
    m_symbol->setFixedWidth(16);
    m_text->setObjectName(QStringLiteral("text"));
    content()->addWidget(m_symbol);
    content()->addWidget(m_text);
    content()->addStretch(1);
    connect(this, &SidebarRow::clicked, this, &SidebarNotificationRow::resume);
    m_quietEnd.setSingleShot(true);
    connect(&m_quietEnd, &QTimer::timeout, this, &SidebarNotificationRow::refresh);
    hide();
    refresh();
}

void SidebarNotificationRow::refresh()
{
    const auto now = m_state.clock().wallNow();
    m_status = SidebarRules::notificationStatus(m_state.preferences().notificationSnooze(), SidebarFactsReader::quietUntil(m_state.client(), m_state.clock()), now);
    setVisible(m_status.has_value());
    if (!m_status)
        return;
    const bool snoozed = m_status->kind == SidebarRules::NotificationStatus::Kind::snoozed;
    m_symbol->setSymbol(snoozed ? "bell.slash"_symbol : "moon"_symbol);
    m_text->setText(SidebarRules::notificationStatusText(*m_status, now));
    setToolTip(SidebarRules::notificationStatusTooltip(m_status->kind));
    setCursor(snoozed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (snoozed)
        m_quietEnd.stop();
    else
        refreshWhenQuietHoursEnd();
}

// The snooze ends through the app state's own timer; quiet hours end with the clock alone.
void SidebarNotificationRow::refreshWhenQuietHoursEnd()
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_status->until - m_state.clock().wallNow());
    m_quietEnd.start(int(std::clamp<std::int64_t>(left.count(), 0, std::numeric_limits<int>::max())));
}

void SidebarNotificationRow::resume()
{
    if (!m_status || m_status->kind != SidebarRules::NotificationStatus::Kind::snoozed)
        return;
    // A new snooze value also ends the state's snooze-end timer.
    m_state.preferences().setNotificationSnooze(NotificationSnooze{true, std::nullopt});
}
