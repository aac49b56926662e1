#include "ports/Run.h"

#include "base/Text.h"
#include "child/Child.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <optional>

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace ports {

namespace {

// How long the output streams may go on after the program ended (a grandchild may hold them open).
constexpr std::chrono::seconds drain_grace{1};
constexpr std::size_t piece = 4096;

// The two output streams as read so far, and a signal for the moment both have ended.
struct Streams {
    explicit Streams(const asio::any_io_executor& executor) : ended(executor, asio::steady_timer::time_point::max()) {}
    std::string out;
    std::string err;
    int open = 2;
    asio::steady_timer ended;
};

asio::awaitable<void> drain(asio::posix::stream_descriptor& stream, std::string& buffer, Streams& streams) {
    char bytes[piece];
    while (stream.is_open()) {
        const auto [error, got] = co_await stream.async_read_some(asio::buffer(bytes), asio::as_tuple(asio::use_awaitable));
        buffer.append(bytes, got);
        if (error) break;
    }
    if (--streams.open == 0) streams.ended.cancel();
}

struct Exit {
    bool timed_out = false;
    int status = -1;
    std::optional<int> signal;
};

// Waits for the program within the limit (killing and reaping it when the limit passes), then gives the
// output streams their grace to end and stops reading them.
asio::awaitable<Exit> supervise(child::Child& program, std::chrono::steady_clock::duration limit, Streams& streams) {
    const auto executor = co_await asio::this_coro::executor;
    Exit exit;
    asio::steady_timer timer(executor, limit);
    const auto ended = [&]() -> asio::awaitable<int> {
        const int status = co_await program.wait();
        timer.cancel();
        co_return status;
    };
    const auto limit_passed = [&]() -> asio::awaitable<void> {
        const auto [error] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (error) co_return;
        exit.timed_out = true;
        program.kill();
    };
    co_await (ended() && limit_passed());
    exit.signal = program.signal();
    exit.status = co_await program.wait();
    if (streams.open > 0) {
        asio::steady_timer grace(executor, drain_grace);
        co_await (streams.ended.async_wait(asio::as_tuple(asio::use_awaitable)) ||
                  grace.async_wait(asio::as_tuple(asio::use_awaitable)));
    }
    boost::system::error_code ignored;
    program.output().close(ignored);
    program.errors().close(ignored);
    co_return exit;
}

std::string collapse_whitespace(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (text::is_space(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string exit_words(const Exit& exit) {
    if (exit.signal) return fmt::format("signal: {}", *exit.signal);
    return fmt::format("exit status: {}", exit.status);
}

Ran decide(const std::string& name, const Exit& exit, std::chrono::steady_clock::duration limit, const std::string& out,
           const std::string& err) {
    if (exit.timed_out) {
        if (!err.empty()) return errors::Error(fmt::format("{} didn't finish: {}", name, collapse_whitespace(err)));
        if (!out.empty()) return errors::Error(fmt::format("{} didn't finish: {}", name, collapse_whitespace(out)));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
        return errors::Error(fmt::format("{} didn't finish in {}s", name, seconds));
    }
    if (exit.status == 0 && !exit.signal) return out;
    if (!err.empty()) return errors::Error(err);
    if (!out.empty()) return errors::Error(out);
    return errors::Error(fmt::format("{} failed ({})", name, exit_words(exit)));
}

std::string tidy(std::string_view bytes) { return std::string(text::trim(text::valid_utf8(bytes))); }

}  // namespace

std::string program_name(std::string_view program) {
    while (!program.empty() && program.back() == '/') program.remove_suffix(1);
    const auto slash = program.rfind('/');
    if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
    if (program == "." || program == "..") return {};
    return text::valid_utf8(program);
}

asio::awaitable<Ran> run(std::string program, std::vector<std::string> arguments, std::chrono::steady_clock::duration limit) {
    const auto executor = co_await asio::this_coro::executor;
    const auto name = program_name(program);
    child::Spec spec;
    spec.argv.push_back(std::move(program));
    for (auto& argument : arguments) spec.argv.push_back(std::move(argument));
    auto started = child::Child::start(executor, spec);
    if (!started) {
        const auto& error = started.error();
        const auto& reason = error.causes().empty() ? error.message() : error.causes().back();
        co_return errors::Error(fmt::format("couldn't run {}: {}", name, reason));
    }
    child::Child& running = *started;
    Streams streams(executor);
    const Exit exit = co_await (supervise(running, limit, streams) &&
                                                      drain(running.output(), streams.out, streams) &&
                                                      drain(running.errors(), streams.err, streams));
    co_return decide(name, exit, limit, tidy(streams.out), tidy(streams.err));
}

}  // namespace ports
