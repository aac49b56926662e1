// One round of the ports watcher (the machine's listening sockets, their processes' folders and the
// process tree) with 64 listening sockets held by a child process, against starting one short program,
// the cost a round must stay well under. Built, never run as a test.
#include "child/Child.h"
#include "ports/Report.h"
#include "sessions/Sessions.h"

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <csignal>
#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace asio = boost::asio;

constexpr int kListeningSockets = 64;

class Dropped final : public connection::Sender {
public:
    void emit(protocol::Outbound) override {}
    void emit_output(wire::Uuid, std::string) override {}
    bool room_for_output(const wire::Uuid&, std::function<void()>) override { return true; }
};

template <class T>
T run(asio::awaitable<T> work) {
    asio::io_context io;
    std::optional<T> result;
    asio::co_spawn(io, std::move(work), [&](std::exception_ptr failure, T value) {
        if (failure) std::rethrow_exception(failure);
        result.emplace(std::move(value));
    });
    io.run();
    return std::move(*result);
}

// A program holding listening sockets on loopback, as a session's dev servers would, until it is ended.
class Listeners {
public:
    Listeners() {
        const auto script = fmt::format(
            "import os, socket, time\n"
            "held = []\n"
            "for _ in range({}):\n"
            "    s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(); held.append(s)\n"
            "print(os.getpid(), sum(1 for s in held if s.getsockname()[1] < 49152), flush=True)\n"
            "time.sleep(3600)\n",
            kListeningSockets);
        m_out = ::popen(fmt::format("exec /usr/bin/python3 -c \"{}\"", script).c_str(), "r");
        char line[32] = {};
        if (!m_out || !std::fgets(line, sizeof line, m_out)) throw std::runtime_error("the listening program did not start");
        std::size_t end = 0;
        m_pid = static_cast<pid_t>(std::stol(line, &end));
        m_below = std::stoul(line + end);
    }
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;
    ~Listeners() {
        ::kill(m_pid, SIGTERM);
        ::pclose(m_out);
    }

    // How many of the ports are below the first one a report leaves out when no session holds it.
    std::size_t below() const { return m_below; }

private:
    FILE* m_out = nullptr;
    pid_t m_pid = 0;
    std::size_t m_below = 0;
};

// A round as the watcher makes it every 5 seconds, after the rounds before it, and the first one, which
// reads every process. The watcher leaves out ports from 49152 up that belong to no session, and the
// system hands out port 0's from 32768: of the 64 held, "expected" counts those below 49152, "ports" what
// the round reported.
void ports_round(benchmark::State& state, bool first) {
    const Listeners listeners;
    asio::io_context io;
    const sessions::Sessions table(std::make_shared<Dropped>(), nullptr, nullptr, io.get_executor(), events::ParserFactory{});
    ports::proc::Seen seen;
    std::size_t reported = 0;
    for (auto _ : state) {
        if (first) seen = {};
        reported = run(ports::scan(table, std::nullopt, seen)).ports.size();
    }
    state.counters["ports"] = static_cast<double>(reported);
    state.counters["expected"] = static_cast<double>(listeners.below());
}
void BM_PortsRound(benchmark::State& state) { ports_round(state, false); }
void BM_PortsFirstRound(benchmark::State& state) { ports_round(state, true); }
BENCHMARK(BM_PortsRound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortsFirstRound)->Unit(benchmark::kMillisecond);

void BM_StartOneProgram(benchmark::State& state) {
    for (auto _ : state) {
        child::Spec spec;
        spec.argv = {"true"};
        benchmark::DoNotOptimize(run(child::run(std::move(spec), std::chrono::seconds(5))));
    }
}
BENCHMARK(BM_StartOneProgram)->Unit(benchmark::kMillisecond);

}  // namespace
