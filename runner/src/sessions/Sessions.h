#pragma once
// sessions::Sessions: the session table, a cheap handle whose clones share the live sessions, the recent
// ends, the sessions being killed, the private tmux server, the hook state, the port claims, the secrets
// requests to repeat and the event streams. What the table sends (session records, activity, events,
// terminal output) goes to the outbound channel it was given when it was made. Every lock is held for
// the few steps of one operation and never across a wait for tmux or another task.
#include "agents/Unattended.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "connection/Sender.h"
#include "costs/Ledger.h"
#include "ends/Ends.h"
#include "events/EventStream.h"
#include "hooks/Activity.h"
#include "hooks/Classify.h"
#include "hooks/Hooks.h"
#include "protocol/AgentState.h"
#include "protocol/Outbound.h"
#include "protocol/SessionInfo.h"
#include "runtime/TaskGroup.h"
#include "secrets/Request.h"
#include "secrets/Scrubber.h"
#include "tmux/Tmux.h"

#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Strict/CustomReads.h>

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sessions {

// A live session as the table lists it, kept under the session table's name for its many callers.
using protocol::SessionInfo;

// The fresh command line kept for a session that resumed an earlier conversation.
struct Fallback {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<std::string> prompt;
    std::uint64_t until = 0;
};

// The activity the agent's hooks last reported, kept under the session table's name for its many callers.
using protocol::AgentState;

struct Session {
    std::unique_ptr<tmux::Control> control;
    std::string agent;
    std::string cwd;
    std::optional<std::uint32_t> pid;
    wire::Uuid id;
    std::uint64_t started = 0;
    std::string name;
    std::optional<tmux::TaskTag> task;
    std::optional<Fallback> fallback;
    std::optional<AgentState> activity;
    std::shared_ptr<std::atomic<std::uint64_t>> output_count;
    // Set once the session's control client ended: the server let go of the session, or of the client.
    std::shared_ptr<std::atomic<bool>> control_ended;
    // Set once the agent's session-start hook said it is ready for its first words.
    std::shared_ptr<std::atomic<bool>> agent_ready = std::make_shared<std::atomic<bool>>(false);
    bool resumed = false;
    // The task's words wait in the session's prompt file for the runner to hand them to the agent.
    bool awaits_prompt = false;
};

// Bracketed-paste tracking over the output stream.
struct PasteMode {
    std::string tail;
    bool active = false;
    void feed(std::string_view bytes);
};

// How a session's wait for a shared lock stands: a line to show while it waits, the lock given, or the wait
// over without it.
struct LockWaiting {
    std::string line;
};
struct LockGranted {};
struct LockCleared {};
using LockUpdate = std::variant<LockWaiting, LockGranted, LockCleared>;

// What `Sessions::open` is given.
struct OpenRequest {
    std::optional<tmux::TaskTag> task;
    std::string agent;
    std::string cwd;
    std::vector<Wire::McpConnector> connectors;
    std::vector<std::string> images;
    wire::Uuid id;
    std::optional<std::string> model;
    std::optional<std::string> prompt;
    std::optional<Wire::ResumeFrom> resume_from;
    // How far the agent may act without asking, when nobody watches the session.
    std::optional<agents::Unattended> unattended;
    // The repository and the secret pairs fetched for it.
    std::optional<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> secrets;
    std::uint16_t cols = 80;
    std::uint16_t rows = 24;
    bool resume = false;
};

// One capture of a session's pane for its thumbnail: the text without the size line, the pane's width and
// how many of the text's lines come from the scrollback.
struct Screen {
    std::string text;
    std::uint16_t cols = 0;
    std::uint32_t history = 0;
};

// What a task's session leaves to clean up once it ended: the task, the session's folder as it recorded it
// ("~" allowed), its pane's pid (the id of the terminal session tmux starts for the pane) and the folders of
// the sessions still running.
struct Leftover {
    std::string task;
    std::string cwd;
    std::uint32_t pane_pid = 0;
    std::vector<std::string> others;
};

// Cleans up after a task's session that ended, as one of the table's tasks. The table is given it when it
// is made: what runs in a task's worktree is the worktrees' to stop.
using LeftoverCleanup = std::function<boost::asio::awaitable<void>(Leftover)>;

// Asks whether an earlier session's conversation may be resumed: (earlier session, agent, folder).
using ResumableLookup =
    std::function<std::optional<std::string>(const wire::Uuid&, const std::string&, const std::string&)>;

class Sessions {
public:
    // `outbox` is where everything the table sends goes; it must not be null.
    Sessions(std::shared_ptr<connection::Sender> outbox, std::shared_ptr<tmux::Tmux> tmux,
             std::shared_ptr<hooks::Hooks> hooks, boost::asio::any_io_executor executor,
             events::ParserFactory parsers, LeftoverCleanup leftovers = {});

    // Building the registry and taking back the sessions that outlived the previous runner.
    static errors::Result<Sessions> start(std::shared_ptr<connection::Sender> outbox, std::shared_ptr<tmux::Tmux> tmux,
                                          std::shared_ptr<hooks::Hooks> hooks, boost::asio::any_io_executor executor,
                                          events::ParserFactory parsers, LeftoverCleanup leftovers = {});

    std::vector<SessionInfo> list() const;
    std::pair<std::vector<Wire::LiveSession>, std::vector<Wire::SessionEnd>> hello() const;
    std::optional<Wire::SessionInfo> wire_info(const wire::Uuid& id) const;
    bool is_live(const wire::Uuid& id) const;
    std::optional<std::pair<tmux::TaskTag, std::string>> task_of(const wire::Uuid& id) const;
    void write(const wire::Uuid& id, std::string_view bytes) const;
    void resize(const wire::Uuid& id, std::uint16_t cols, std::uint16_t rows) const;

    // Blocking: runs tmux; call from the blocking pool.
    errors::Result<SessionInfo> open(OpenRequest request) const;
    // `awaits_prompt` for a session whose agent is still to be handed the task's words: so it is in the
    // table from its first moment, and its record says so whenever it is written.
    errors::Status adopt(const SessionInfo& info, std::optional<tmux::TaskTag> task, bool resumed,
                         bool awaits_prompt = false) const;
    boost::asio::awaitable<errors::Status> send_input(wire::Uuid id, Wire::SessionInput input) const;
    void replay(const wire::Uuid& id, std::string nonce) const;
    errors::Result<std::string> capture(const wire::Uuid& id, std::uint32_t lines) const;
    std::optional<std::string> current_dir(const wire::Uuid& id) const;

    std::optional<std::pair<std::uint16_t, std::uint16_t>> claim_ports(const wire::Uuid& id) const;
    errors::Result<std::pair<std::uint16_t, std::uint16_t>> spare_ports() const;

    void end(const wire::Uuid& id, const std::string& name, const ends::Facts& facts,
             std::vector<std::string> last_output) const;
    void kill(const wire::Uuid& id) const;
    // Ends a session whose agent never got going, and reports it as failed to open for `why`. Blocking.
    void fail_to_open(const wire::Uuid& id, const std::string& why) const;
    void expire_fallback(const wire::Uuid& id) const;
    bool restart_fresh(const wire::Uuid& id, const std::string& name, std::uint32_t status) const;
    // The exit watcher: one pass a second, until the table's stop.
    boost::asio::awaitable<void> watch_exits() const;
    // Starts a task that the table's stop cancels and awaits: the exit watcher, event tails, delayed
    // replays and output releases, secrets asked for again, the programs a task's session left running.
    // False once the stop has begun.
    bool spawn(std::string name, boost::asio::awaitable<void> task) const;
    // Cancels the table's tasks without waiting; nothing new starts after it.
    void cancel() const;
    // Cancels and awaits the table's tasks, at most `grace`. The agent sessions live on in tmux.
    boost::asio::awaitable<runtime::Stopped> stop(std::chrono::milliseconds grace) const;
    // Empties the table for good as the runner ends, ending the sessions' control clients; the sessions
    // live on in tmux for the next runner. A client left attached with nobody reading it would hold the
    // server up: once its unread output piles up, tmux neither ends the server after the last session
    // nor on kill-server.
    void let_go() const;

    bool ensure_stream(const wire::Uuid& id) const;
    void set_transcript(const wire::Uuid& id, const std::string& agent, const std::filesystem::path& path) const;
    void send_events(const wire::Uuid& id, const events::EventStream& stream, std::vector<wire::SessionEvent> events,
                     bool backfill, std::optional<std::string> nonce) const;
    void subscribe_events(const wire::Uuid& id, std::optional<std::uint64_t> since, std::optional<std::string> epoch,
                          std::optional<std::uint32_t> limit, bool stop, std::optional<std::string> nonce) const;
    // Folds an activity from the agent's hooks into the session's activity and reports it.
    void set_activity(const wire::Uuid& id, const hooks::Activity& activity, std::optional<std::string> detail,
                      std::optional<boost::json::value> prompt, std::optional<boost::json::value> tool_prompt) const;
    // The session's prompt was answered: its activity no longer carries the question, and when it did, the
    // factory is told so at once rather than at the agent's next hook.
    void settle_question(const wire::Uuid& id) const;
    // Applies what a hook event changes in the session's event stream and sends the new events to the
    // factory while it follows the session; nothing for a session without a stream.
    boost::asio::awaitable<void> push_hook_events(wire::Uuid id, std::vector<hooks::NativeHook> hooks) const;
    // Whether the session asked about the tool call already (its prompt is open, or was the last one resolved):
    // `call`, or the latest call a hook announced when none is named.
    bool asked_about(const wire::Uuid& id, const std::optional<std::string>& call) const;
    // Notes that a hook of the session's agent reached this runner, as it arrives.
    void hook_heard(const wire::Uuid& id) const;
    // The last `lines` lines of the session's screen; none for a session not in the table. Blocking.
    std::vector<std::string> screen_lines(const wire::Uuid& id, std::uint32_t lines) const;
    // Asks the factory again, each in a task of its own, for the secrets that earlier requests did not get;
    // each answer is awaited in `requests` at most `limit`.
    void refetch_secrets(std::shared_ptr<secrets::Requests> requests,
                         std::chrono::steady_clock::duration limit = secrets::kAnswerLimit) const;
    // Shows in the session's reported activity that its agent waits for a shared lock, or has got it; the
    // activity the agent's hooks keep is left as it is.
    void show_lock_wait(const wire::Uuid& id, const std::string& lock, const LockUpdate& update) const;
    // For the thumbnail reporter: the session's output count and 1 when it is busy, 0 when idle, 2 when unknown.
    std::pair<std::uint64_t, std::uint8_t> thumb_state(const wire::Uuid& id) const;
    // Captures the last `rows` rows of the session's pane (reaching into the scrollback when `history`).
    boost::asio::awaitable<std::optional<Screen>> screen(wire::Uuid id, std::uint16_t rows, bool history) const;

    // Writes down what the session's take-back restores: its activity, the transcript it follows and the
    // prompt it waits on; removes what was kept for a session no longer in the table. Blocking.
    void keep(const wire::Uuid& id) const;
    // The same on the blocking pool.
    boost::asio::awaitable<void> keep_soon(wire::Uuid id) const;
    // Puts back what `keep` wrote for a session just taken back. Its question and prompt come back only while
    // the agent's screen still shows the menu they ask with: one answered in its terminal meanwhile is over.
    // Claude's permission menu for a tool call its transcript left unanswered, and that nothing kept, is
    // asked again once its screen shows it, and a turn its transcript ended is reported done (watched for
    // a few seconds). Blocking.
    void restore(const wire::Uuid& id) const;

    // The agent's session-start hook came: it is ready for the words the runner hands it.
    void agent_started(const wire::Uuid& id) const;
    // Hands the agent the task's words from the session's prompt file once the agent shows it is ready:
    // pasted into its terminal, then Enter, never on a command line. Until then nothing is typed; after
    // `ready_wait.tell` the session's activity says what it waits for, and after `ready_wait.limit` the open
    // fails.
    boost::asio::awaitable<void> hand_prompt(wire::Uuid id) const;

    // For tests and start-up: what resuming consults (the agent conversation records by default).
    void set_resumable(ResumableLookup lookup) const;

    struct State;
    const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// How long an agent has to show it is ready for the task's words: when the session's activity says what it
// waits for, and when the open fails.
struct ReadyWait {
    std::chrono::milliseconds tell{std::chrono::seconds(10)};
    std::chrono::milliseconds limit{std::chrono::minutes(5)};
};

// Shared state of the handle; its members follow the order the registry describes.
struct Sessions::State {
    mutable std::mutex table_mutex;
    std::map<wire::Uuid, Session> table;
    // Set by `let_go`, under the table's lock: no session enters the table after it.
    bool let_go = false;
    mutable std::mutex ends_mutex;
    std::deque<Wire::SessionEnd> ends;
    mutable std::mutex killing_mutex;
    std::set<wire::Uuid> killing;
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<tmux::Tmux> tmux;
    std::shared_ptr<hooks::Hooks> hooks;
    mutable std::mutex ports_mutex;
    std::map<wire::Uuid, std::pair<std::uint16_t, std::uint16_t>> ports;
    mutable std::mutex secrets_mutex;
    std::vector<secrets::Pending> secrets;
    events::Streams streams;
    // One writer at a time of what `keep` writes, so that the last state taken is the one left on disk.
    mutable std::mutex keep_mutex;

    // The table's own tasks, on the executor the table was made with.
    std::shared_ptr<runtime::TaskGroup> tasks;
    events::ParserFactory parsers;
    mutable std::mutex resumable_mutex;
    ResumableLookup resumable;
    // The sessions' token totals; a session's last ones go out as it ends.
    std::shared_ptr<costs::Ledger> costs;
    // What a task's session that ended leaves behind goes here; nothing is cleaned up without it.
    LeftoverCleanup leftovers;
    // Set before the first open; tests shorten it.
    ReadyWait ready_wait;
};

// How far up an agent's screen the menu of a prompt is looked for.
inline constexpr std::uint32_t kMenuLines = 20;

// A pane's process held by a pidfd, which becomes readable once the process ended: another process
// given the same id later never reads as the pane's still running.
class PaneProcess {
public:
    explicit PaneProcess(std::uint32_t pid);
    PaneProcess(PaneProcess&& other) noexcept;
    PaneProcess(const PaneProcess&) = delete;
    PaneProcess& operator=(const PaneProcess&) = delete;
    PaneProcess& operator=(PaneProcess&&) = delete;
    ~PaneProcess();

    std::uint32_t pid() const { return m_pid; }
    // False once the process ended, or when it could not be held.
    bool running() const;

private:
    std::uint32_t m_pid;
    int m_fd;
};

// The exit watcher's memory between its passes, one pass a second.
struct ExitWatch {
    ends::Clock clock;
    std::map<wire::Uuid, std::uint32_t> misses;
    std::uint32_t failed = 0;
    // Each session's pane process, held from before the last listing that found its pane.
    std::map<wire::Uuid, PaneProcess> processes;

    // Lists every pane once and ends the sessions that stopped; lists nothing while no pane can have
    // changed.
    void pass(const Sessions& sessions);

private:
    // Whether the last listing still holds: every pane's process runs as it did then, no session is being
    // killed or lost its control client, and the server's socket is there.
    bool unchanged(Sessions::State& state) const;
    void hold_processes(Sessions::State& state);
};

// Keeps a session's end among the recent ones that the hello lists, and reports it.
void report_end(Sessions::State& state, Wire::SessionEnd record);

// Kept under the session table's name for its many callers; it lives in base, below every module.
using paths::expand_home;
Wire::SessionInfo wire_info(const Session& session);
// The record of a session known only by what opening it gave: no task and not resumed.
Wire::SessionInfo wire_info(const SessionInfo& info);
Wire::Activity wire_activity(const AgentState& state);
// The time of a new activity: the clock in milliseconds, but always above the time of every activity
// made before in this process, whichever session it belongs to.
std::uint64_t next_activity_at();
// The same, with the clock read as `now`.
std::uint64_t next_activity_at(std::uint64_t now);
// The last `n` lines of a text that are not blank at its end, joined by line feeds.
std::string last_lines(std::string_view text, std::uint32_t n);
// The task's words as plain text for a bracketed paste: without the paste's start and end markers, each
// carriage return (and CR LF) made a line feed, every other control character but the tab (C0, DEL, C1) left
// out, ESC above all, and invalid UTF-8 made U+FFFD. Nothing left in them can end the paste or reach the
// agent as a key.
std::string pasteable(std::string_view words);
// <config>/prompts/<id>.txt, written 0600.
errors::Result<std::filesystem::path> prompt_file(const wire::Uuid& id, const std::string& prompt);
// Where that file is; none without a configuration folder.
std::optional<std::filesystem::path> prompt_path(const wire::Uuid& id);
void remove_prompt_file(const wire::Uuid& id);
// The session option set as the agent is handed its prompt, in the same step of the tmux server's as the paste.
inline constexpr std::string_view kPromptedOption = "@tarvo_prompted";

// A test runner's seam: given a step's name (TARVO_TEST_STOP_AT, read only by a runner started with
// --test), the runner kills itself the moment an open reaches that step, as a kill -9 would.
void stop_at(std::string step);
void stop_point(std::string_view step);
void remove_secrets_file(const wire::Uuid& id);
using wall_clock::now_ms;

}  // namespace sessions
