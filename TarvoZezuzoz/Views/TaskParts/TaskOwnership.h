#pragma once

// The ownership line of a task: its state badge, its owner and, while an agent works on it, an arrow
// to that agent. The owner (`OwnerMenu`) shows as an avatar and "You" or the owner's first name; on a
// task still open the name is a button that opens the assign popover.
//
// Whom the list offers is decided here only for show: the factory checks ownership and admin rights
// on every assignment it receives, so a list that offered too much would still be refused there.

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AgentAvatar;
class AppState;
class QHBoxLayout;
class QPushButton;
class StateBadge;
class ThemedLabel;

class OwnerMenu final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        int avatarSize = 20;
        bool showAvatar = true;
        int spacing = 8;
        // The list also opens while the state asks for this task's assignment (the assign action
        // and the scripted demo do).
        bool demoAnchor = true;
    };

    OwnerMenu(AppState& state, std::string taskID, Options options, QWidget* parent = nullptr);
    ~OwnerMenu() override;

    const std::string& taskID() const { return m_taskID; }
    // The owner's label as last drawn.
    QString label() const;
    // Whether the label is the button (else plain text).
    bool isButton() const;
    QPushButton* button() const { return m_button; }
    // The assign popover while it is open.
    AssignPopover* picker() const { return m_picker; }
    // Opens the list below the label, as a press does.
    void pick();
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintButton();
    // Hides the owner while the id names no task; never shows an owner no one placed.
    void showContent(bool shown);
    void rebuildAvatar(const Agent& owner);
    void follow();
    void openPicker();
    void pickerClosed();
    void scheduleRefresh();

    AppState& m_state;
    std::string m_taskID;
    Options m_options;
    QHBoxLayout* m_row;
    AgentAvatar* m_avatar = nullptr;
    std::optional<std::string> m_avatarLogin;
    ThemedLabel* m_plain;
    QPushButton* m_button;
    QPointer<AssignPopover> m_picker;
    bool m_hasContent = true;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};

class TaskOwnership final : public QWidget {
    Q_OBJECT

public:
    // 20 in the task page's header, 18 in the inspector.
    TaskOwnership(AppState& state, std::string taskID, int avatarSize = 20, QWidget* parent = nullptr);

    OwnerMenu& owner() const { return *m_owner; }
    // The agent's name as shown; empty without an agent.
    QString agentName() const;
    void refresh();

private:
    void showAgent(const std::optional<Agent>& agent);
    void showContent(bool shown);

    AppState& m_state;
    std::string m_taskID;
    int m_avatarSize;
    QHBoxLayout* m_row;
    StateBadge* m_badge = nullptr;
    OwnerMenu* m_owner;
    ThemedLabel* m_arrow;
    AgentAvatar* m_agentAvatar = nullptr;
    ThemedLabel* m_agentName;
    bool m_hasContent = true;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
