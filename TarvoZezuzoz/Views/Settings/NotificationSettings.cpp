#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/NotificationSettings.h>

#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>
#include <TarvoZezuzoz/Platform/LauncherBadge.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Settings/QuietHoursSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

NotificationSettings::NotificationSettings(AppState& state, SettingsServices services, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(std::move(services))
{
    setObjectName(QStringLiteral("NotificationSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Notifications"),
                                  QStringLiteral("A banner when a task newly needs you (a raised hand, a question, a plan to approve or a PR to review) "
                                                 "while Tarvo Zezuzoz is in the background, and a count on the launcher. Snooze banners from the bell "
                                                 "in the sidebar."),
                                  this);
    layout->addWidget(pane);

    auto* banners = new SettingsSection(QStringLiteral("Banners"), std::nullopt, pane);
    m_enabled = new SettingsToggle(QStringLiteral("Notifications"), std::nullopt, banners);
    m_enabled->setObjectName(QStringLiteral("notifications.enabled"));
    connect(&m_enabled->toggle(), &QCheckBox::toggled, this, [this](bool on) {
        NotificationSnooze snooze = m_state.preferences().notificationSnooze();
        snooze.enabled = on;
        m_state.preferences().setNotificationSnooze(snooze);
    });
    banners->addRow(m_enabled);
    m_status = new SettingsValueRow(QStringLiteral("Status"), QString(), banners);
    m_status->setObjectName(QStringLiteral("notifications.status"));
    banners->addRow(m_status);
    m_resume = new SettingsButtonRow(QStringLiteral("Status"), QStringLiteral("Resume Notifications"), banners);
    m_resume->setObjectName(QStringLiteral("notifications.resume"));
    connect(&m_resume->button(), &QPushButton::clicked, this, [this] { m_state.preferences().setNotificationSnooze(NotificationSnooze{true, std::nullopt}); });
    banners->addRow(m_resume);
    pane->add(banners);

    pane->add(new QuietHoursSection(m_state, pane));

    auto* launcher = new SettingsSection(QStringLiteral("Launcher"), std::nullopt, pane);
    auto* badge = new SettingsToggle(QStringLiteral("Show count on the launcher"),
                                     QStringLiteral("What's waiting on you: the Inbox's For you count plus raised hands. Shows even while banners "
                                                    "are snoozed or in quiet hours."),
                                     launcher);
    badge->setObjectName(QStringLiteral("notifications.badge"));
    badge->show(LauncherBadge::isEnabled(m_state.appDefaults()));
    connect(&badge->toggle(), &QCheckBox::toggled, this, [this](bool on) {
        m_state.appDefaults().setBool(LauncherBadge::enabledKey, on);
        if (m_services.launcherChanged)
            m_services.launcherChanged();
    });
    launcher->addRow(badge);
    pane->add(launcher);

    // A snooze that runs out while the pane is open turns the row back into a plain value.
    m_snoozeEnd = new QTimer(this);
    m_snoozeEnd->setSingleShot(true);
    connect(m_snoozeEnd, &QTimer::timeout, this, &NotificationSettings::refresh);
    connect(&m_state.preferences(), &Preferences::notificationsChanged, this, [this] { m_refreshCall.schedule(); });
    for (const auto signal : {&ZezuzozRecords::quietHoursChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

NotificationSettings::~NotificationSettings() = default;

void NotificationSettings::refresh()
{
    const NotificationSnooze& snooze = m_state.preferences().notificationSnooze();
    const auto now = m_state.clock().wallNow();
    const ZezuzozRecords& client = m_state.factory();
    const std::optional<Wire::QuietHours> quiet = client.quietHours();
    const QString status = QString::fromStdString(NotifierRules::statusText(snooze, quiet, now));
    m_enabled->show(snooze.enabled);
    const bool snoozed = snooze.isSnoozed(now);
    m_status->setVisible(!snoozed);
    m_status->setValue(status);
    m_resume->setVisible(snoozed);
    m_resume->setValue(status);
    if (snoozed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*snooze.snoozedUntil - now) + std::chrono::seconds(1);
        m_snoozeEnd->start(int(std::min<std::int64_t>(left.count(), std::numeric_limits<int>::max())));
    }
}
