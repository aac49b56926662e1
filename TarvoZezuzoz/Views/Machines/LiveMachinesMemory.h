#pragma once

// What the machines screen keeps while its page gives way to a live session on its own screen: a
// new session asked for from a card (opened as soon as its machine reports it, for as long as the
// person stays on the machines destination), and whether the start-up request for the first
// session has been served. One per app state, a child of it, made on first use.

#include <TarvoZezuzoz/State/AppState.h>

#include <QObject>

#include <optional>
#include <set>
#include <string>

class LiveMachinesMemory final : public QObject {
    Q_OBJECT

public:
    // A new session asked for on `machine`, which had the sessions `known` then.
    struct Awaiting {
        std::string machine;
        std::set<std::string> known;
        friend bool operator==(const Awaiting&, const Awaiting&) = default;
    };

    static LiveMachinesMemory& of(AppState& state);

    const std::optional<Awaiting>& awaiting() const { return m_awaiting; }
    // A new session was just asked of `machine`: the first session it then reports that it does not
    // have now is opened. A second request replaces the first.
    void awaitNewSession(const std::string& machine);
    // Asks `machine` for a new session of `agent` in the home folder, to be opened once it reports it.
    void startSession(const std::string& machine, const std::string& agent);

private:
    explicit LiveMachinesMemory(AppState& state);
    void machinesChanged();
    void navigationChanged();

    AppState& m_state;
    std::optional<Awaiting> m_awaiting;
    // The working folder new sessions start in.
    static constexpr auto newSessionFolder = "~";
};
