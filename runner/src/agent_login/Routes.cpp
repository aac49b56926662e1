#include "agent_login/Routes.h"

#include "agent_login/AgentLogin.h"

namespace agent_login::routes {

void login(const Needs& shared, in::AgentLogin m) {
    if (m.cancel) {
        cancel(*shared.logins, m.agent);
        return;
    }
    Context context;
    context.executor = shared.executor;
    context.flows = shared.logins;
    context.tasks = shared.tasks;
    context.emit = [outbox = shared.outbox](Status status) {
        outbox->emit(wire::message::AgentLogin{std::move(status)});
    };
    // The machine's health names each agent's sign-in: read it again now rather than at the next sample.
    context.signed_in = [wake = shared.health_wake] { wake->raise(); };
    start(context, std::move(m.agent));
}

}  // namespace agent_login::routes
