#pragma once

// The inbox: what waits on a person right now, grouped by kind, each item with its one-click
// action. The screen keeps only its kind filter and its scope ("For you" or "Team"); the items,
// the tasks behind them, the keyboard cursor and every action are the app state's.

#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Inbox/InboxScreen.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QListView>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class AppState;
class CountPill;
class EmptyStateView;
class GoalScopeMenu;
class InboxLineDelegate;
class InboxRows;
class QLayout;
class ThemedLabel;

// The list of lines: clicks on a row's action button act, other clicks go to the task.
class InboxList final : public QListView {
    Q_OBJECT

public:
    InboxList(AppState& state, InboxRows& rows, InboxLineDelegate& delegate, QWidget* parent = nullptr);
    // The action button of the row at `row`, in viewport coordinates.
    QRect actionButton(int row) const;

signals:
    void actionClicked(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    AppState& m_state;
    InboxRows& m_rows;
    InboxLineDelegate& m_delegate;
};

class InboxView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view demoName = "InboxView.demo";

    explicit InboxView(AppState& state, QWidget* parent = nullptr);

    const InboxScreen::Scope& scope() const { return m_scope; }
    const InboxScreen::Shown& shown() const { return *m_shown; }
    InboxList& list() const { return *m_list; }
    InboxRows& rows() const { return *m_rows; }
    // Refreshes now rather than at the next turn of the event loop.
    void refreshNow();
    // The "A" key: the primary action on the task under the keyboard cursor.
    void performPrimary();

private:
    // The page's parts, top to bottom; refresh then sets their values.
    QLayout* buildTitleRow(QWidget& header);
    QWidget* buildChips(QWidget& header);
    void connectActions();
    void scheduleRefresh() { m_refresh.schedule(); }
    void refresh();
    void present();
    std::shared_ptr<const InboxScreen::Shown> derived(const InboxScreen::Scope& scope);
    void setScope(InboxScreen::Scope scope);
    void showHeader();
    void showScopeFaces();
    void showCaughtUp();
    void act(const InboxItem& item);

    AppState& m_state;
    std::shared_ptr<const std::vector<InboxItem>> m_inbox = std::make_shared<const std::vector<InboxItem>>();
    long long m_hiddenByGoals = 0;
    InboxScreen::Scope m_scope;
    std::shared_ptr<const InboxScreen::Shown> m_shown = std::make_shared<const InboxScreen::Shown>();
    // The drawings derived from the inbox read last, the latest last: a person switching back and
    // forth between "For you" and "Team" derives each scope once per read.
    std::vector<std::pair<InboxScreen::Scope, std::shared_ptr<const InboxScreen::Shown>>> m_derived;
    ThemedLabel* m_sentence;
    struct ScopeFaces {
        Agent me;
        std::vector<Agent> people;
        friend bool operator==(const ScopeFaces&, const ScopeFaces&) = default;
    };
    std::optional<ScopeFaces> m_faces;
    CountPill* m_forYou;
    CountPill* m_team;
    GoalScopeMenu* m_goalScope;
    QWidget* m_chipRow;
    CountPill* m_allChip;
    std::array<CountPill*, allInboxKinds.size()> m_chips{};
    InboxRows* m_rows;
    InboxLineDelegate* m_delegate;
    InboxList* m_list;
    QWidget* m_caughtUpHolder;
    EmptyStateView* m_caughtUp = nullptr;
    QString m_caughtUpKey;
    CoalescedCall m_refresh;
    // The keyboard walks this view's rows while it shows; last, so it goes first.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
