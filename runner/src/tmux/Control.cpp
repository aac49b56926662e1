#include "tmux/Control.h"

#include "base/Text.h"
#include "tmux/Tmux.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tmux {

namespace {

// The runner's own commands carry only session names it made; a refusal there is a fault of the runner.
void warn_refused(const errors::Status& sent) {
    if (!sent) spdlog::warn("tmux control client: command refused: {}", sent.error().chain());
}

std::uint32_t number(std::string_view piece) {
    unsigned value = 0;
    return text::parse_u32(piece, value) ? value : 0;
}

// Whether `took` bytes of output that came `since` after the round before stream slowly enough to be read
// once a pace.
bool slow_stream(std::size_t took, std::chrono::steady_clock::duration since) {
    if (since >= 2 * kReadPace) return false;
    const auto waited = static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    return took * static_cast<std::size_t>(kReadPace.count()) < kPacedBytes * waited;
}

// The thread that starts control clients: it lives as long as the process, because a parent-death signal
// comes when the thread that forked the child ends, not only when the process does. Never destroyed, so
// that it still stands while the process's static objects go.
class Starter {
public:
    static Starter& one() {
        static Starter* const starter = new Starter();
        return *starter;
    }

    // Runs `job` on the starting thread and waits for it.
    void run(const std::function<void()>& job) {
        std::packaged_task<void()> task(job);
        auto done = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(task));
        }
        m_wake.notify_one();
        done.get();
    }

private:
    Starter() {
        std::thread([this] {
            for (;;) {
                std::packaged_task<void()> job;
                {
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                job();
            }
        }).detach();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_jobs;
};

// Starts a control client that ends when the runner ends, however the runner ends: a runner killed outright
// would otherwise leave a client attached with nobody reading it, which holds the tmux server up past its
// last session and past kill-server. Only what is safe between fork and exec runs in the child.
int start_tied(char* const argv[], char* const env[], int input, int output, pid_t& pid) {
    int failed = 0;
    Starter::one().run([&] {
        const pid_t runner = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != runner) ::_exit(127);
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || null < 0 || ::dup2(null, 2) < 0) ::_exit(127);
            ::close_range(3, ~0U, 0);
            ::execve(argv[0], argv, env);
            ::_exit(127);
        }
        if (pid < 0) failed = errno;
    });
    return failed;
}

}  // namespace

ControlReader::ControlReader(std::shared_ptr<ReplyQueue> queue, Callback callback)
    : m_queue(std::move(queue)), m_callback(std::move(callback)) {}

bool ControlReader::line(std::string_view line) {
    if (m_ended) return false;
    if (m_tag) {
        const bool closing = text::starts_with(line, "%end ") || text::starts_with(line, "%error ");
        if (closing && text::starts_with(line.substr(line.find(' ') + 1), *m_tag)) {
            close_block();
            return true;
        }
        m_lines.emplace_back(line);
        return true;
    }
    if (text::starts_with(line, "%begin ")) {
        const auto rest = line.substr(7);
        const auto last = rest.rfind(' ');
        m_tag = std::string(last == std::string_view::npos ? rest : rest.substr(0, last));
        m_own = line.size() >= 9 && line.substr(line.size() - 2) == " 1";
        m_lines.clear();
    } else if (text::starts_with(line, "%output ")) {
        const auto rest = line.substr(8);
        const auto blank = rest.find(' ');
        if (blank != std::string_view::npos) append_unescaped(m_output, rest.substr(blank + 1));
    } else if (text::starts_with(line, "%exit")) {
        end();
        return false;
    }
    return true;
}

void ControlReader::flush() {
    if (m_output.empty()) return;
    m_callback(control_event::Output{std::exchange(m_output, {})});
}

void ControlReader::end() {
    if (m_ended) return;
    m_ended = true;
    flush();
    // No answer comes any more: whoever waits for one learns it at once.
    std::vector<Reply> unanswered;
    {
        std::lock_guard lock(m_queue->mutex);
        unanswered.swap(m_queue->replies);
    }
    unanswered.clear();
    m_callback(control_event::Exit{});
}

void ControlReader::close_block() {
    auto lines = std::move(m_lines);
    m_lines.clear();
    m_tag.reset();
    if (!m_own) return;
    std::lock_guard lock(m_queue->mutex);
    if (m_queue->replies.empty()) return;
    Reply reply = std::move(m_queue->replies.front());
    m_queue->replies.erase(m_queue->replies.begin());
    if (std::holds_alternative<reply::Cursor>(reply)) {
        const std::string first = lines.empty() ? std::string() : text::valid_utf8(lines.front());
        std::vector<std::uint32_t> numbers;
        std::size_t start = 0;
        for (;;) {
            const auto blank = first.find(' ', start);
            numbers.push_back(number(std::string_view(first).substr(start, blank - start)));
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        numbers.resize(std::max<std::size_t>(numbers.size(), 3), 0);
        m_alternate = numbers[0] == 1;
        m_column = numbers[1];
        m_row = numbers[2];
    } else if (std::holds_alternative<reply::History>(reply)) {
        m_history = std::move(lines);
    } else if (auto* replay = std::get_if<reply::Replay>(&reply)) {
        auto history = std::move(m_history);
        m_history.clear();
        std::optional<std::vector<std::string>> screen;
        if (m_alternate) screen = std::move(lines);
        flush();
        m_callback(control_event::Replay{replay->nonce, render_replay(history, screen, m_column, m_row, 1'048'576)});
    } else if (auto* answer = std::get_if<reply::Answer>(&reply)) {
        answer->line->set_value(lines.empty() ? std::string() : text::valid_utf8(lines.front()));
    }
}

std::string unescape(std::string_view data) {
    std::string out;
    append_unescaped(out, data);
    return out;
}

void append_unescaped(std::string& out, std::string_view data) {
    out.reserve(out.size() + data.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    // Most bytes come as they are: copy the runs between backslashes whole.
    std::size_t i = 0;
    for (std::size_t slash; (slash = data.find('\\', i)) != std::string_view::npos; i = slash + 1) {
        out.append(data.data() + i, slash - i);
        if (slash + 3 < data.size() && octal(data[slash + 1]) && octal(data[slash + 2]) && octal(data[slash + 3])) {
            const int value = (data[slash + 1] - '0') * 64 + (data[slash + 2] - '0') * 8 + (data[slash + 3] - '0');
            out.push_back(static_cast<char>(value % 256));
            slash += 3;
        } else {
            out.push_back('\\');
        }
    }
    out.append(data.data() + i, data.size() - i);
}

std::string render_replay(const std::vector<std::string>& history, const std::optional<std::vector<std::string>>& screen,
                          std::uint32_t column, std::uint32_t row, std::size_t limit) {
    static constexpr std::string_view joint = "\x1b[0m\r\n";
    std::size_t reserve = kFreshStart.size() + 32;
    if (screen) {
        reserve = kFreshStart.size() + 48;
        for (const auto& line : *screen) reserve += line.size() + 6;
    }
    std::size_t budget = reserve > limit ? 0 : limit - reserve;
    std::size_t first = history.size();
    while (first > 0 && budget >= history[first - 1].size() + 6) {
        budget -= history[first - 1].size() + 6;
        --first;
    }
    std::string out(kFreshStart);
    for (std::size_t i = first; i < history.size(); ++i) {
        if (i > first) out += joint;
        out += history[i];
    }
    out += "\x1b[0m";
    if (screen) {
        out += "\x1b[?1049h\x1b[H";
        for (std::size_t i = 0; i < screen->size(); ++i) {
            if (i > 0) out += joint;
            out += (*screen)[i];
        }
        out += "\x1b[0m";
    }
    out += "\x1b[" + std::to_string(static_cast<std::uint64_t>(row) + 1) + ";" +
           std::to_string(static_cast<std::uint64_t>(column) + 1) + "H";
    return out;
}

// The client process and the two threads that drive it.
// The client process, the thread that writes its commands, and what the reading thread keeps of it.
struct Control::Shared {
    std::shared_ptr<AttachGate> gate;
    pid_t pid = -1;
    int input = -1;   // our end of the client's standard input
    int output = -1;  // our end of the client's standard output, read without waiting
    std::shared_ptr<ReplyQueue> queue = std::make_shared<ReplyQueue>();
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::string, std::vector<Reply>>> commands;
    bool closed = false;
    std::thread writer;

    // The reading thread's alone once the client is added to it.
    std::uint64_t key = 0;
    std::optional<ControlReader> reader;
    Room room;
    std::string pending;
    std::optional<std::chrono::steady_clock::time_point> last_round;

    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared() {
        for (const int fd : {input, output})
            if (fd >= 0) ::close(fd);
    }

    void write_loop() {
        for (;;) {
            std::pair<std::string, std::vector<Reply>> item;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closed || !commands.empty(); });
                if (commands.empty()) break;
                item = std::move(commands.front());
                commands.pop_front();
            }
            {
                std::lock_guard lock(queue->mutex);
                for (auto& reply : item.second) queue->replies.push_back(std::move(reply));
            }
            std::string line = std::move(item.first);
            line.push_back('\n');
            std::size_t written = 0;
            bool failed = false;
            while (written < line.size()) {
                const auto n = ::send(input, line.data() + written, line.size() - written, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    failed = true;
                    break;
                }
                written += static_cast<std::size_t>(n);
            }
            if (failed) {
                std::vector<Reply> unanswered;
                {
                    std::lock_guard lock(queue->mutex);
                    unanswered.swap(queue->replies);
                }
                std::lock_guard lock(mutex);
                closed = true;
                commands.clear();
                break;
            }
        }
        ::shutdown(input, SHUT_WR);
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// The first tick of the pace after `round`: every paced client is read on the same ticks.
Clock::time_point next_tick(Clock::time_point round) {
    const auto pace = std::chrono::duration_cast<Clock::duration>(kReadPace);
    return Clock::time_point((round.time_since_epoch() / pace + 1) * pace);
}

// The one thread that reads every control client's output, woken by whichever has written: one wake-up
// takes what all of them wrote meanwhile. Each client's pipe is watched for one read at a time; after it,
// the pipe is watched again at once, at the next tick while the client's stream is paced, or once there is
// room again while its output has none. Never destroyed, like the starting thread.
class Reading {
public:
    static Reading& one() {
        static Reading* const reading = new Reading();
        return *reading;
    }

    // Starts reading the client's output: 0, or the error number when its pipe cannot be watched.
    int add(const std::shared_ptr<Control::Shared>& client) {
        std::lock_guard lock(m_mutex);
        client->key = m_next++;
        epoll_event watch{EPOLLIN | EPOLLONESHOT, {.u64 = client->key}};
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, client->output, &watch) != 0) return errno;
        m_clients.emplace(client->key, client);
        return 0;
    }

    // For a killed client: its output is read to the end, room or not, and its end told. Returns once that
    // is done and this thread has let go of it (a client killed before its drop may have ended already, and
    // be let go of still); on the reading thread itself (a callback dropping a client) at once, the rest
    // following after the callback.
    void drop(const Control::Shared& client) {
        const std::uint64_t key = client.key;
        std::unique_lock lock(m_mutex);
        if (m_clients.contains(key)) {
            m_dropping.insert(key);
            m_due.push_back(key);
            ring();
        }
        if (std::this_thread::get_id() == m_thread) return;
        m_gone.wait(lock, [&] { return !m_clients.contains(key) && !m_letting_go.contains(key); });
    }

private:
    enum class Read { more, ended, exited };

    Reading() : m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_bell(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        epoll_event bell{EPOLLIN, {.u64 = 0}};
        if (m_epoll < 0 || m_bell < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_bell, &bell) != 0)
            throw std::system_error(errno, std::generic_category(), "setting up the reading of tmux control clients");
        std::thread thread([this] { run(); });
        m_thread = thread.get_id();
        thread.detach();
    }

    // Wakes the reading thread to look at the clients due.
    void ring() const {
        const std::uint64_t one = 1;
        (void)!::write(m_bell, &one, sizeof one);
    }

    // From any thread: a held client has room again.
    void resume(std::uint64_t key) {
        std::lock_guard lock(m_mutex);
        m_due.push_back(key);
        ring();
    }

    void run() {
        std::array<epoll_event, 64> events;
        std::vector<std::uint64_t> due;
        for (;;) {
            int timeout = -1;
            if (!m_paced.empty())
                timeout = static_cast<int>(std::max<std::int64_t>(
                    std::chrono::ceil<std::chrono::milliseconds>(m_paced.begin()->first - Clock::now()).count(), 0));
            const int n = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), timeout);
            due.clear();
            for (int i = 0; i < n; ++i) {
                // Read out by value: the kernel's event struct is packed, so its field is misaligned.
                const std::uint64_t key = events[static_cast<std::size_t>(i)].data.u64;
                if (key != 0) {
                    due.push_back(key);
                    continue;
                }
                std::uint64_t rung = 0;
                (void)!::read(m_bell, &rung, sizeof rung);
            }
            for (const auto now = Clock::now(); !m_paced.empty() && m_paced.begin()->first <= now;) {
                due.push_back(m_paced.begin()->second);
                m_paced.erase(m_paced.begin());
            }
            {
                std::lock_guard lock(m_mutex);
                due.insert(due.end(), m_due.begin(), m_due.end());
                m_due.clear();
            }
            std::sort(due.begin(), due.end());
            due.erase(std::unique(due.begin(), due.end()), due.end());
            for (const auto key : due) serve(key);
        }
    }

    // One read round of a client due: pane output gathered into one piece, then its next watch.
    void serve(std::uint64_t key) {
        std::shared_ptr<Control::Shared> client;
        bool dropping = false;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_clients.find(key);
            if (found == m_clients.end()) return;
            client = found->second;
            dropping = m_dropping.contains(key);
        }
        auto& c = *client;
        if (!dropping && c.room && !c.room([key] { one().resume(key); })) return;
        bool got = false;
        const Read read = read_round(c, got);
        if (read == Read::exited) return finish(std::move(client));
        const std::size_t took = c.reader->gathered();
        c.reader->flush();
        if (read == Read::ended) {
            c.reader->end();
            return finish(std::move(client));
        }
        // Nothing came (a tick or a resume found the pipe empty): the next output is read the moment it comes.
        if (!got) return watch(c);
        const auto round = Clock::now();
        const bool paced = !dropping && c.last_round && slow_stream(took, round - *c.last_round);
        c.last_round = round;
        if (paced) m_paced.emplace(next_tick(round), key);
        else watch(c);
    }

    // Reads what the pipe holds now, going on into one piece while whole buffers come and the piece is
    // short of kGatherBytes: a flood comes in large pieces, and no read waits for output yet to come.
    Read read_round(Control::Shared& c, bool& got) {
        for (;;) {
            const auto n = ::read(c.output, m_buffer.data(), m_buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::more;
            if (n <= 0) return Read::ended;
            got = true;
            c.pending.append(m_buffer.data(), static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end; (end = c.pending.find('\n', start)) != std::string::npos; start = end + 1)
                if (!c.reader->line(std::string_view(c.pending).substr(start, end - start))) return Read::exited;
            c.pending.erase(0, start);
            if (static_cast<std::size_t>(n) < m_buffer.size() || c.reader->gathered() >= kGatherBytes) return Read::more;
        }
    }

    void watch(const Control::Shared& c) const {
        epoll_event watch{EPOLLIN | EPOLLONESHOT, {.u64 = c.key}};
        (void)::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.output, &watch);
    }

    // The client ended and its end was told: it is forgotten, and whoever drops it goes on once this thread
    // holds it no more. The one dropping it is then its last holder, and what its callback holds (the runtime's
    // task group among them) goes on that thread, while the runtime still runs: let go here, after the runner
    // went on and ended its runtime, it would reach the runtime's freed services. Let go outside the lock,
    // as a client dropped from its own callback ends here, and its end may drop another.
    void finish(std::shared_ptr<Control::Shared> client) {
        const std::uint64_t key = client->key;
        (void)::epoll_ctl(m_epoll, EPOLL_CTL_DEL, client->output, nullptr);
        std::shared_ptr<Control::Shared> listed;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_clients.find(key);
            if (found != m_clients.end()) {
                listed = std::move(found->second);
                m_clients.erase(found);
            }
            m_dropping.erase(key);
            m_letting_go.insert(key);
        }
        client.reset();
        listed.reset();
        {
            std::lock_guard lock(m_mutex);
            m_letting_go.erase(key);
        }
        m_gone.notify_all();
    }

    const int m_epoll;
    const int m_bell;
    std::thread::id m_thread;
    std::mutex m_mutex;
    std::condition_variable m_gone;
    std::map<std::uint64_t, std::shared_ptr<Control::Shared>> m_clients;
    std::set<std::uint64_t> m_dropping;
    // Ended, and not yet let go of by this thread.
    std::set<std::uint64_t> m_letting_go;
    std::vector<std::uint64_t> m_due;  // resumed or dropped: served on the next turn
    std::uint64_t m_next = 1;          // 0 is the bell
    // The reading thread's alone.
    std::multimap<Clock::time_point, std::uint64_t> m_paced;
    std::array<char, kReadBytes> m_buffer{};
};

}  // namespace

errors::Result<std::unique_ptr<Control>> Tmux::control(const std::string& name, Callback callback, Room room) const {
    auto attach = Command("attach-session").args({"-t", name}).argv();
    if (!attach) return attach.error();
    auto argv_text = command();
    argv_text.emplace_back("-C");
    argv_text.insert(argv_text.end(), attach->begin(), attach->end());
    std::vector<char*> argv;
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view item(*entry);
        const auto variable = item.substr(0, item.find('='));
        bool drop = false;
        for (const auto& gone : scrubbed_environment()) drop = drop || variable == gone;
        if (!drop) env_text.emplace_back(item);
    }
    std::vector<char*> env;
    for (auto& item : env_text) env.push_back(item.data());
    env.push_back(nullptr);

    const auto fail = [](int code) { return errors::os_error(code).context("starting tmux control client"); };
    std::unique_ptr<Control> control;
    errors::Status probed;
    {
        const AttachGate::Alone alone(*m_gate);
        int in_pair[2], out_pipe[2];
        // A socket for standard input, so that writing to a client that died fails instead of raising SIGPIPE.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) != 0) return fail(errno);
        // Only our end reads without waiting: the client writes to its end as a program writes to a pipe.
        if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::fcntl(out_pipe[0], F_SETFL, O_NONBLOCK) != 0) {
            const int code = errno;
            ::close(in_pair[0]);
            ::close(in_pair[1]);
            return fail(code);
        }
        pid_t pid = -1;
        const int failed = start_tied(argv.data(), env.data(), in_pair[1], out_pipe[1], pid);
        ::close(in_pair[1]);
        ::close(out_pipe[1]);
        if (failed != 0) {
            ::close(in_pair[0]);
            ::close(out_pipe[0]);
            return fail(failed);
        }
        auto shared = std::make_shared<Control::Shared>();
        shared->gate = m_gate;
        shared->pid = pid;
        shared->input = in_pair[0];
        shared->output = out_pipe[0];
        shared->reader.emplace(shared->queue, std::move(callback));
        shared->room = std::move(room);
        shared->writer = std::thread([raw = shared.get()] { raw->write_loop(); });
        control.reset(new Control(shared));
        const int unwatched = Reading::one().add(shared);
        if (unwatched != 0) probed = fail(unwatched);
        else probed = control->await_attach(name);
    }
    // A refused client ends outside the gate: its end goes through the gate as well.
    if (!probed) return probed.error();
    return control;
}

Control::~Control() {
    auto& s = *m_shared;
    // The server tells the other control clients that this one went: never while one is attaching. Reaped
    // before the gate opens, the client is gone by the time the server reads the next one's introduction.
    const AttachGate::Shared ending(*s.gate);
    {
        std::lock_guard lock(s.mutex);
        s.closed = true;
    }
    s.wake.notify_all();
    ::kill(s.pid, SIGKILL);
    s.writer.join();
    // The callback may itself drop its session's client: its end is then told after the callback.
    Reading::one().drop(s);
    int status = 0;
    while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
}

errors::Status Control::await_attach(const std::string& name) {
    // tmux reads a control client's commands as soon as the client has introduced itself, which can be
    // before the client's own attach-session has run. A command run then finds the client attached to no
    // session, and what the pane writes meanwhile never comes back through the client: only an answer that
    // names the session shows the attach done. Every command written after it runs attached.
    const auto deadline = std::chrono::steady_clock::now() + kAttachLimit;
    for (;;) {
        auto promise = std::make_shared<std::promise<std::string>>();
        auto answer = promise->get_future();
        const auto probe = Command("display-message").args({"-p", "#{client_session}"});
        if (auto sent = send(probe, {reply::Answer{std::move(promise)}}); !sent) return sent;
        if (answer.wait_until(deadline) != std::future_status::ready)
            return errors::Error("the tmux control client did not attach to " + name + " in time");
        try {
            if (answer.get() == name) return {};
        } catch (const std::future_error&) {
            return errors::Error("the tmux control client ended before it attached to " + name);
        }
    }
}

errors::Status Control::send(const Command& command, std::vector<Reply> replies) {
    auto line = command.line();
    if (!line) return line.error();
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->closed) return {};
        m_shared->commands.emplace_back(std::move(*line), std::move(replies));
    }
    m_shared->wake.notify_one();
    return {};
}

void Control::input(const std::string& target, std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t start = 0; start < bytes.size(); start += 256) {
        const auto piece = bytes.substr(start, 256);
        Command keys("send-keys");
        keys.args({"-t", target, "-H"});
        for (const char c : piece) {
            const auto b = static_cast<unsigned char>(c);
            keys.arg(std::string{digits[b >> 4], digits[b & 15]});
        }
        warn_refused(send(keys, {reply::Discard{}}));
    }
}

void Control::resize(const std::string& target, std::uint16_t cols, std::uint16_t rows) {
    const auto size =
        Command("resize-window").args({"-t", target, "-x", std::to_string(cols), "-y", std::to_string(rows)});
    warn_refused(send(size, {reply::Discard{}}));
}

void Control::replay(const std::string& target, const std::string& nonce) {
    warn_refused(send(Command("display-message").args({"-p", "-t", target, "#{alternate_on} #{cursor_x} #{cursor_y}"}),
                      {reply::Cursor{}}));
    warn_refused(send(Command("capture-pane").args({"-p", "-e", "-S", "-3000", "-t", target}), {reply::History{}}));
    warn_refused(send(Command("capture-pane").args({"-p", "-e", "-a", "-q", "-t", target}), {reply::Replay{nonce}}));
}

}  // namespace tmux
