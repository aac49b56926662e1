#pragma once

// Who may open one live session's terminal, and how: the session's grants with "Can watch" or
// "Can type" and a remove control each, an "Add a teammate" menu of the other members, a warning
// while anyone may type, and a copy of the session's app link. It shows only what the factory last
// said: each edit goes out as the session's whole new grant list, and the next edit waits for the
// factory's answer to the one before, so quick edits build on each other and none is lost.

#include <TarvoZezuzoz/Models/Sessions/SessionShareEdits.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Sessions.h>

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AppState;
class KeyedWidgets;
class QMenu;
class QVBoxLayout;
class ThemedLabel;

class SessionSharePopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto demoOpen = "SessionSharePopover.demoOpen";
    static constexpr int panelWidth = 340;
    // How long an edit waits for the factory's answer before the next one goes out on what is known.
    static constexpr std::chrono::seconds answerWait{5};

    SessionSharePopover(AppState& state, Wire::Machine machine, Wire::LiveSession live, QWidget* parent = nullptr);
    ~SessionSharePopover() override;

    // The machine and session as the factory reports them now.
    void setSession(Wire::Machine machine, Wire::LiveSession live);
    const Wire::LiveSession& live() const { return m_live; }
    // Edits not sent yet because an earlier one has had no answer.
    std::size_t heldEdits() const { return m_held.size(); }
    bool awaitingAnswer() const { return m_sent.has_value(); }

    void set(const std::string& login, bool canType);
    void remove(const std::string& login);
    void copyLink();

private:
    void build();
    void refresh();
    void refreshGrants();
    void refreshOffers();
    void refreshAddMenu(QMenu& menu, std::vector<std::pair<std::string, QString>> entries);
    bool isOnline(const std::string& login) const;
    std::vector<Wire::Member> addable() const;
    QWidget* makeHeader();
    QWidget* makeGrantRow(const Wire::SessionShare& share);
    QWidget* makeAddMenu();
    QWidget* makeWarning();
    QWidget* makeCopyLink();

    void edit(SessionShareEdits::Edit edit);
    void sendNext();
    void answerArrived();

    AppState& m_state;
    Wire::Machine m_machine;
    Wire::LiveSession m_live;
    ThemedLabel* m_detail = nullptr;
    std::unique_ptr<KeyedWidgets> m_grantRows;
    QVBoxLayout* m_column = nullptr;
    // The add menu and the warning, each there only while it has something to say.
    std::unique_ptr<KeyedWidgets> m_offers;
    // The members the add menu offers, by login and title, as it last showed them.
    std::vector<std::pair<std::string, QString>> m_addEntries;

    std::deque<SessionShareEdits::Edit> m_held;
    // The list sent last, while its answer is awaited, and which send that was.
    std::optional<std::vector<Wire::ShareGrant>> m_sent;
    std::vector<Wire::ShareGrant> m_sentOver;
    unsigned m_sendCount = 0;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
