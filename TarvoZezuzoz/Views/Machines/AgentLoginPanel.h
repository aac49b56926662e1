#pragma once

// One agent's sign-in on a machine, as the machine last reported it: while the machine asks the agent
// for a code, the sign-in page and the one-time code to enter there, the wait for the browser, and
// how it ended. It cancels a sign-in under way, closes a finished one, and closes a successful one by
// itself a little later. It shows the status the client holds for its machine and agent, follows
// every change of it, and hides itself while there is none.

#include <TarvoKit/Wire/Machines.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AppState;
class KeyedWidgets;
class QAbstractButton;
class QVBoxLayout;

class AgentLoginPanel final : public QWidget {
    Q_OBJECT

public:
    AgentLoginPanel(AppState& state, std::string machineID, std::string agent, QWidget* parent = nullptr);
    // A panel that goes away while a successful sign-in waits to close closes it at once.
    ~AgentLoginPanel() override;

    const std::string& machineID() const { return m_machineID; }
    const std::string& agent() const { return m_agent; }
    // The status shown; none while the client holds none.
    const std::optional<Wire::AgentLoginStatus>& status() const { return m_status; }
    bool copied() const { return m_copied; }

    void cancelSignIn();
    void closeSignIn();
    void copyCode();
    void openLink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuild();
    void stateChanged();
    void codeChanged();
    void dismiss();
    QWidget* makeHeader();
    QWidget* makeAsking();
    QWidget* makeOutcome();
    QWidget* makeLink();
    QWidget* makeCode();
    QWidget* makeWaiting();
    QWidget* makeWarning();

    AppState& m_state;
    std::string m_machineID;
    std::string m_agent;
    std::optional<Wire::AgentLoginStatus> m_status;
    QVBoxLayout* m_column = nullptr;
    // The header and the stage's blocks, each made again only when what it shows changes: a new expiry
    // leaves the code, its selection and the focus on Copy as they are.
    std::unique_ptr<KeyedWidgets> m_parts;
    QAbstractButton* m_copy = nullptr;
    bool m_copied = false;
    // Tells each timed job from the ones that replaced it: the automatic close and the copy's reset.
    std::uint64_t m_closeJob = 0;
    bool m_closePending = false;
    std::uint64_t m_copyJob = 0;
};
