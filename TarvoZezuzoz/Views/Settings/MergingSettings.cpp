#include <TarvoZezuzoz/Views/Settings/MergingSettings.h>

#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>

#include <QCheckBox>

#include <tuple>

MergingSettings::MergingSettings(AppState& state, QWidget* parent)
    : PolicySettings(state,
          {QStringLiteral("Merging"), QStringLiteral("What happens after a change is approved, for everyone in the factory."),
              {QStringLiteral("merging"), QStringLiteral("Connect to a factory to see how it merges.")},
              QStringLiteral("After approval")},
          parent)
{
    setObjectName(QStringLiteral("MergingSettings"));
    const std::vector<std::tuple<QString, QString, std::optional<bool> Wire::RiskPolicy::*, QString>> rows{
        {QStringLiteral("Merge approved changes automatically"),
         QStringLiteral("When a change is proven, reviewed and its checks pass, the factory merges it if its risk level (or its goal's accepted "
                        "risk) allows. Off: nothing merges on its own; ready changes wait in Pending merge until someone clicks Merge."),
         &Wire::RiskPolicy::autoMerges, QStringLiteral("merging.autoMerges")},
        {QStringLiteral("Fix merges automatically"),
         QStringLiteral("When an approved change won't merge into its base, a builder brings the branch up to date, resolves the conflicts and "
                        "pushes, and review runs again. It tries twice before asking you. Off: the factory raises its hand and you pick what to do."),
         &Wire::RiskPolicy::autoFixMerges, QStringLiteral("merging.autoFixMerges")},
        {QStringLiteral("Fix failing CI automatically"),
         QStringLiteral("When a change in review fails its CI checks, its builder gets each failed check's step and log, fixes it and pushes. It "
                        "tries twice before leaving it to you. Off: use Fix with builder on the pull request."),
         &Wire::RiskPolicy::autoFixChecks, QStringLiteral("merging.autoFixChecks")},
    };
    for (const auto& [label, detail, field, name] : rows) {
        auto* toggle = new SettingsToggle(label, detail, &section());
        toggle->setObjectName(name);
        connect(&toggle->toggle(), &QCheckBox::toggled, this, [this, field = field](bool on) {
            if (const auto policy = shownPolicy())
                save(SettingsRules::withSwitch(*policy, field, on));
        });
        section().addRow(toggle);
        m_switches.emplace_back(toggle, field);
    }
    finish();
}

void MergingSettings::bind(const Wire::RiskPolicy& policy)
{
    for (const auto& [toggle, field] : m_switches)
        toggle->show((policy.*field).value_or(true));
}
