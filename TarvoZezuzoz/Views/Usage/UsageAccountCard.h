#pragma once

// One plan account's card: product and plan, whose it is and where it is signed in, a meter per
// window with its reset and run-out warning, free resets, the agents routed to it and where the
// reading came from. A sample account's refresh marks the reading as just taken; a live account
// has no refresh control, as the app cannot ask a machine for a reading.

#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Views/Usage/UsageCard.h>

#include <functional>
#include <optional>
#include <vector>

class Hairline;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ProductMark;
class SymbolView;
class ThemedLabel;
class UsageWindowRow;
class QVariantAnimation;

class UsageAccountCard final : public UsageCard {
    Q_OBJECT

public:
    explicit UsageAccountCard(QWidget* parent = nullptr);
    ~UsageAccountCard() override;

    // `refresh` is the sample's edit; none for a live account.
    void bind(const UsageAccount& account, std::function<void(UsageAccount)> refresh);
    const UsageAccount& account() const { return m_account; }
    std::size_t windowRows() const { return m_windows.size(); }
    // Degrees the refresh symbol has been asked to turn: a full turn per click.
    double spin() const { return m_spin; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintRefresh();
    void bindPeople();
    void refresh();

    UsageAccount m_account;
    std::function<void(UsageAccount)> m_refresh;
    // The owner the mark before the name shows; compared only once a mark is made (`m_owner`).
    std::optional<Agent> m_shownOwner;
    std::optional<std::vector<Agent>> m_shownAgents;
    // Degrees the refresh symbol is to have turned, growing by a turn per click, and how far it has.
    double m_spin = 0;
    double m_turned = 0;
    QVariantAnimation* m_turn = nullptr;

    ProductMark* m_mark = nullptr;
    ThemedLabel* m_product = nullptr;
    ThemedLabel* m_plan = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QHBoxLayout* m_ownerRow = nullptr;
    QWidget* m_owner = nullptr;
    ThemedLabel* m_accountName = nullptr;
    SymbolView* m_pencil = nullptr;
    ThemedLabel* m_machines = nullptr;
    QVBoxLayout* m_windowsBox = nullptr;
    std::vector<UsageWindowRow*> m_windows;
    ThemedLabel* m_freeResets = nullptr;
    QHBoxLayout* m_agentsRow = nullptr;
    QWidget* m_agentsFace = nullptr;
    ThemedLabel* m_agentsText = nullptr;
    ThemedLabel* m_agentsTail = nullptr;
    ThemedLabel* m_updated = nullptr;
    ThemedLabel* m_source = nullptr;
};
