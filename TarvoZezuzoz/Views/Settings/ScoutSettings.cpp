#include <TarvoZezuzoz/Views/Settings/ScoutSettings.h>

#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

ScoutSettings::ScoutSettings(AppState& state, QWidget* parent)
    : PolicySettings(state,
          {QStringLiteral("Scout"),
              QStringLiteral("Scout, on a goal's header, looks over the goal's leftovers (backlog tasks and review findings "
                             "its merged tasks left open) and drafts plans for the ones still worth doing."),
              {QStringLiteral("scout"), QStringLiteral("Connect to a factory to see its Scout settings.")},
              QStringLiteral("Scout runs")},
          parent)
{
    setObjectName(QStringLiteral("ScoutSettings"));
    auto* row = new SettingsRow(QStringLiteral("Items per Scout run"), QStringLiteral("The most leftovers one run turns into drafted plans waiting for approval."),
                                &section());
    m_items = new QSpinBox(row);
    m_items->setObjectName(QStringLiteral("scout.items"));
    m_items->setRange(SettingsRules::scoutMinimum, SettingsRules::scoutMaximum);
    m_items->setFont(Theme::monospacedFont(13));
    // Each step of the arrows is one change and one save; a typed number counts once it is entered.
    m_items->setKeyboardTracking(false);
    connect(m_items, &QSpinBox::valueChanged, this, [this](int items) {
        if (const auto policy = shownPolicy(); policy && SettingsRules::scoutItems(*policy) != items)
            save(SettingsRules::withScoutItems(*policy, items));
    });
    row->trailing().addWidget(m_items);
    section().addRow(row);
    finish();
}

void ScoutSettings::bind(const Wire::RiskPolicy& policy)
{
    const QSignalBlocker quiet(m_items);
    m_items->setValue(SettingsRules::scoutItems(policy));
}
