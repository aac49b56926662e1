#pragma once

// The plan usage page: how much of each agent plan account's limits the factory has used. Live, a
// card per account from the machines' readings, where per-machine caps are set, and the agents'
// time by goal this week; in demo mode the sample accounts, a forecast when one runs out before it
// resets, where the week's time went and the routing rules. The page sends nothing to the factory.

#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <TarvoKit/Client/HTTPTransport.h>

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class AppState;
class ClientFollow;
class GoalTimeCard;
class QCheckBox;
class QGridLayout;
class QLayout;
class ThemedLabel;
class UsageAccountCard;

class UsageView final : public QWidget {
    Q_OBJECT

public:
    explicit UsageView(AppState& state, QWidget* parent = nullptr);
    ~UsageView() override;

    bool live() const;
    bool narrow() const;
    const std::vector<UsageAccount>& sampleAccounts() const { return m_accounts; }
    // The accounts on screen, in order.
    std::vector<UsageAccount> shownAccounts() const;
    // The rule switches of demo mode: they change nothing but themselves.
    QCheckBox* rule(std::size_t index) const { return m_rules[index]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void askGoalTime();
    void placeCards(const std::vector<UsageAccount>& accounts);
    QLayout* buildHeader();
    QWidget* buildBanner();
    QWidget* buildNoReadings();
    QWidget* buildDemoPair();
    QWidget* buildRouting();

    AppState& m_state;
    std::vector<UsageAccount> m_accounts;
    std::vector<UsageScreenRules::GoalTime> m_goalTime;
    HTTPCall m_goalTimeCall;
    ClientFollow* m_schedule;
    std::optional<bool> m_wasLive;

    QWidget* m_column = nullptr;
    QWidget* m_banner = nullptr;
    ThemedLabel* m_bannerText = nullptr;
    QGridLayout* m_grid = nullptr;
    std::map<std::string, UsageAccountCard*> m_cards;
    QWidget* m_noReadings = nullptr;
    ThemedLabel* m_capHint = nullptr;
    GoalTimeCard* m_liveGoalTime = nullptr;
    QWidget* m_demoPair = nullptr;
    GoalTimeCard* m_sampleGoalTime = nullptr;
    std::vector<QCheckBox*> m_rules;
};
