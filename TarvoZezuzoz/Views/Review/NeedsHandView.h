#pragma once

// The "Needs a hand" page: every task whose agent stopped and raised its hand, as hand-raise cards
// that name their task, with "Everyone" / "Asking me", the goal scope, and a count per reason. The
// listed tasks are the keyboard's list while the page shows: the cursor rings its card and the
// primary action opens the task. A card stays (with its pick and note) while its task stays listed.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class GoalScopeMenu;
class QScrollArea;
class QVBoxLayout;
class ThemedLabel;
class HandRaiseCard;

class NeedsHandView final : public QWidget {
    Q_OBJECT

public:
    explicit NeedsHandView(AppState& state, QWidget* parent = nullptr);
    ~NeedsHandView() override;

    bool mineOnly() const { return m_mineOnly; }
    void setMineOnly(bool mine);
    // The task ids of the cards shown, in order.
    std::vector<std::string> shownTasks() const;
    HandRaiseCard* card(const std::string& taskID) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void publishNavigation(const std::vector<std::string>& ids);
    void followCursor();
    QWidget* header();
    QWidget* filterRow();
    QWidget* chip(const QString& name);
    void showCards(const std::vector<std::string>& ids);
    void refreshFilters(std::size_t everyone, std::size_t mine, std::size_t hidden);
    void refreshSummary();
    void refreshEmpty(bool empty, std::size_t inScope);

    AppState& m_state;
    bool m_mineOnly = false;
    // Cards come and go animated only once the page has shown its first ones.
    bool m_cardsShownOnce = false;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_everyone = nullptr;
    QWidget* m_mine = nullptr;
    GoalScopeMenu* m_scope = nullptr;
    QWidget* m_summary = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_cardsBox = nullptr;
    std::optional<KeyedWidgets> m_cards;
    std::string m_emptyKey;
    std::string m_summaryKey;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    // The keyboard walks this view's rows while it shows; last, so it goes first.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
