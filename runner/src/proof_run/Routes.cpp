#include "proof_run/Routes.h"

#include "proof/Capture.h"
#include "proof_run/Prove.h"
#include "sessions/Sessions.h"
#include "tasks/Fetch.h"
#include "tasks/Places.h"

namespace asio = boost::asio;

namespace proof::routes {
namespace {

// Screens are taken on ports no session of this runner holds, their progress goes out with the run's
// other messages, and the pictures go to the control plane the runner is connected to.
CaptureScreens screen_capture(const Needs& shared, std::function<void(protocol::Outbound)> emit) {
    return [sessions = shared.sessions, origin = shared.origin, emit = std::move(emit)](ScreensRequest request) {
        CaptureInputs inputs;
        inputs.worktree = std::move(request.worktree);
        inputs.task_id = std::move(request.task_id);
        inputs.proof_kinds = std::move(request.settings.proofKinds);
        inputs.dev = std::move(request.settings.dev);
        inputs.screens = std::move(request.settings.screens);
        inputs.base_ref = std::move(request.base_reference);
        inputs.login_path = std::move(request.login_path);
        inputs.home = sessions::expand_home("~");
        inputs.free_ports = [sessions] { return sessions.spare_ports(); };
        inputs.progress = emit;
        inputs.origin = origin;
        return capture_screens(std::move(inputs));
    };
}

}  // namespace

asio::awaitable<void> prove(Needs shared, const in::TaskProve& m) {
    ProveSetup setup;
    setup.emit = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    // A GitHub origin is fetched through a token from the factory, as a task's own fetches are.
    setup.fetch_base = [emit = setup.emit, repos = shared.repos, tokens = shared.tokens](
                           std::filesystem::path worktree, std::string task_id, std::optional<std::string> base) {
        tasks::FetchRequest request{std::move(task_id), emit, *tokens, std::move(base), std::nullopt,
                                    tasks::Places::here(repos->roots).fetch_url};
        return tasks::fetch_base(std::move(worktree), std::move(request));
    };
    setup.capabilities = shared.capabilities->get();
    setup.capture = screen_capture(shared, setup.emit);
    co_await run_prove(*shared.proving, Prove(m), std::move(setup));
}

}  // namespace proof::routes
