#pragma once

// The machines screen while a factory is signed in: a header with the connection pill and "Add
// machine", the too-new banner while the factory is newer than the app, the counts, one card per
// machine in the factory's order, the tasks waiting for a slot, and the sessions that ended
// recently. A session opens on its own screen in place of this one (the app state's live session);
// a card, a request from elsewhere in the app, a new session asked for from a card once its machine
// reports it, and the "liveSession" default at start-up all open one.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/Views/Machines/AddMachineSheet.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachinesMemory.h>

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LazyCardGrid;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class RecentEnds;
class ThemedLabel;
class TooNewBanner;

class LiveMachinesView final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto demoAdd = "LiveMachinesView.demoAdd";
    static constexpr auto runNowHelp = "Start it now, over the machine's slot count";
    // The start-up request looks for a session this many times, this far apart.
    static constexpr int launchAttempts = 40;
    static constexpr std::chrono::milliseconds launchRetry{250};
    using Awaiting = LiveMachinesMemory::Awaiting;

    explicit LiveMachinesView(AppState& state, QWidget* parent = nullptr);
    ~LiveMachinesView() override;

    // Opens the session on its own screen.
    void open(const OpenSession& session);
    // Asks the machine for a new session of `agent` and opens it once the machine reports it.
    void startSession(const std::string& machine, const std::string& agent);
    // Shows the add-machine sheet with `method`.
    void addMachine(AddMachineSheet::Method method);

    // The new session asked for and not yet reported.
    const std::optional<Awaiting>& awaiting() const { return m_memory.awaiting(); }
    AddMachineSheet* addSheet() const { return m_addSheet; }
    bool isNarrow() const;
    // Whether the start-up request is still looking for a session.
    bool lookingForFirstSession() const { return m_lookingForFirst; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeColumn();
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    QWidget* makeQueueRow(const Wire::Task& task);

    const std::vector<Wire::Machine>& machines() const;
    void scheduleRefresh();
    void refresh();
    void refreshLayout();
    void refreshCards();
    void refreshStats();
    void refreshQueue();
    void refreshEnds();

    void takeOpeningRequest();
    void startLookingForFirstSession();
    void stopLookingForFirstSession();
    void lookForFirstSession(std::uint64_t search);
    void demoPosted(const QString& name, const QVariant& object);
    void openTask(const std::string& id);

    AppState& m_state;
    LiveMachinesMemory& m_memory;
    QPointer<AddMachineSheet> m_addSheet;
    // Each search has its number, so that a step of one stopped never runs on.
    std::uint64_t m_launchSearch = 0;
    bool m_lookingForFirst = false;
    int m_launchTries = 0;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_sections = nullptr;
    ThemedLabel* m_subtitle = nullptr;
    TooNewBanner* m_tooNew = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentSections = nullptr;
    QWidget* m_stats = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    LazyCardGrid* m_cards = nullptr;
    QWidget* m_queue = nullptr;
    std::optional<KeyedWidgets> m_queueTitle;
    std::optional<KeyedWidgets> m_queueRows;
    RecentEnds* m_ends = nullptr;
};
