#include "session_open/Routes.h"

#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "tasks/Open.h"
#include "trust/Trust.h"
#include "worktrees/Create.h"

#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace session_open::routes {

namespace out = protocol::outbound;
using sessions::routes::session_of;

namespace {

// Where the new session runs and what it is given: the task's worktree with its prompt, images and secrets,
// the worktree asked for, or the folder as sent.
struct Place {
    std::string folder;
    std::optional<std::string> prompt;
    std::vector<std::string> images;
    std::optional<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> secrets;
};

asio::awaitable<errors::Result<Place>> task_place(Needs shared, in::SessionOpen m) {
    tasks::OpenPlaces places{[outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); },
                             *shared.secrets, tasks::Checkouts{*shared.cloning, *shared.repos, *shared.tokens},
                             *shared.worktrees,
                             *shared.worktree_jobs, *shared.preflight_locks, shared.origin};
    auto opened = co_await tasks::open(std::move(places), m.prompt, m.cwd, m.images, m.worktree, *m.task);
    if (!opened) co_return opened.error();
    co_return Place{std::move(opened->folder), std::move(opened->prompt), std::move(opened->images),
                    std::move(opened->secrets)};
}

asio::awaitable<errors::Result<Place>> find_place(Needs shared, in::SessionOpen m) {
    if (m.task) co_return co_await task_place(shared, std::move(m));
    if (!m.worktree) co_return Place{m.cwd, m.prompt, m.images, std::nullopt};
    auto folder = co_await worktrees::create(*shared.worktrees, m.cwd, *m.worktree);
    if (!folder) co_return folder.error();
    co_return Place{std::move(*folder), m.prompt, m.images, std::nullopt};
}

sessions::OpenRequest open_request(const in::SessionOpen& m, Place place) {
    sessions::OpenRequest request;
    request.agent = m.agent;
    request.cwd = std::move(place.folder);
    request.connectors = m.connectors.value_or(std::vector<Wire::McpConnector>{});
    if (m.unattended) request.unattended = agents::Unattended::with_connectors(*m.unattended, request.connectors);
    request.images = std::move(place.images);
    request.secrets = std::move(place.secrets);
    request.id = session_of(m.id);
    request.model = m.model;
    request.prompt = std::move(place.prompt);
    request.resume_from = m.resumeFrom;
    request.cols = m.cols;
    request.rows = m.rows;
    request.resume = m.resume;
    return request;
}

void refuse_open(connection::Sender& outbox, const in::SessionOpen& m, const errors::Error& error) {
    const auto failure = error.chain();
    spdlog::warn("could not open {} in {}: {}", m.agent, m.cwd, failure);
    outbox.emit(out::SessionError{session_of(m.id).text(), failure});
}

asio::awaitable<void> open_session(Needs shared, in::SessionOpen m) {
    const auto& sessions = shared.sessions;
    auto place = co_await find_place(shared, m);
    if (!place) {
        refuse_open(*shared.outbox, m, place.error());
        co_return;
    }
    // A task's session runs in the task's worktree, which the request does not name.
    const std::string folder = place->folder;
    auto start = [sessions, request = open_request(m, std::move(*place))]() mutable {
        return sessions.open(std::move(request));
    };
    auto opened = co_await runtime::blocking(std::move(start));
    if (!opened) {
        refuse_open(*shared.outbox, m, opened.error());
        co_return;
    }
    auto record = sessions.wire_info(session_of(m.id));
    // A session that ended at once is described by what opening it gave.
    if (!record) record = sessions::wire_info(*opened);
    spdlog::info("{} {} session {} in {}", record->resumed ? "resumed" : "opened", m.agent, m.id, folder);
    shared.outbox->emit(wire::message::SessionOpened{std::move(*record)});
    sessions::stop_point("opened");
    if (m.task && m.agent == "claude") sessions.spawn("the folder-trust watch", trust::watch(sessions, session_of(m.id)));
}

}  // namespace

asio::awaitable<void> open(Needs shared, const in::SessionOpen& m) {
    co_await open_session(std::move(shared), m);
}

}  // namespace session_open::routes
