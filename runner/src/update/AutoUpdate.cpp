#include "update/AutoUpdate.h"

#include "base/Overloaded.h"
#include "base/Text.h"
#include "base/Version.h"
#include "service/Service.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdlib>
#include <fmt/format.h>
#include <random>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
using protocol::UpdateState;

namespace autoupdate {

namespace {

asio::awaitable<void> pause(std::chrono::steady_clock::duration length) {
    asio::steady_timer timer(co_await asio::this_coro::executor, length);
    co_await timer.async_wait(asio::use_awaitable);
}

std::chrono::seconds first_check_delay() {
    std::random_device source;
    std::uniform_int_distribution<int> spread(0, kFirstCheckSpread);
    return kFirstCheck + std::chrono::seconds(spread(source));
}

bool switched_off() {
    const char* value = std::getenv("TARVO_AUTO_UPDATE");
    return value && text::is_valid_utf8(value) && text::trim(value) == "0";
}

Failed failed(std::optional<std::string> version, std::string message) { return Failed{std::move(version), std::move(message)}; }

}  // namespace

Setup setup_for(bool dev_runner, const std::optional<std::string>& control) {
    Setup setup;
    setup.running = *update::SemVer::parse(version::number);
    setup.target = std::string(version::target);
    auto executable = update::current_exe();
    auto installed = service::installed_exe();
    if (executable) setup.executable = *executable;
    if (!executable) setup.blocked = executable.error().chain();
    else if (!installed) setup.blocked = installed.error().chain();
    else if (dev_runner)
        setup.blocked = "this runner was started with --token/TARVO_TOKEN (a dev runner); dev runners don't update themselves";
    else if (service::packaged_unit(*executable))
        setup.blocked = "this runner came with its package, which the package manager updates";
    else if (!service::is_installed_copy(*executable, *installed))
        setup.blocked = fmt::format(
            "this runner isn't the installed copy ({}); `tarvo-runner install` sets that up, or use `tarvo-runner update`",
            installed->string());
    auto releases = update::releases_url_from_env(control);
    if (releases) setup.releases.emplace<0>(*releases);
    else setup.releases.emplace<1>(releases.error().chain());
    return setup;
}

AutoUpdate::AutoUpdate(Setup setup, Daemon daemon, runtime::TaskGroup& tasks)
    : m_setup(std::move(setup)), m_daemon(std::move(daemon)), m_tasks(tasks) {
    // This executable has started, so the one an installation replaced is no longer needed.
    if (!m_setup.executable.empty()) update::forget_previous_copy(m_setup.executable);
}

void AutoUpdate::start() {
    if (m_setup.blocked) {
        spdlog::info("automatic updates are off: {}", *m_setup.blocked);
        return;
    }
    if (switched_off()) {
        spdlog::info("automatic updates are off (TARVO_AUTO_UPDATE=0)");
        return;
    }
    const std::string base = m_setup.releases.index() == 0 ? std::get<0>(m_setup.releases) : "?";
    spdlog::info("checking {} for updates every {}h", base, 1);
    m_tasks.spawn("the hourly update check", hourly());
}

void AutoUpdate::requested(std::optional<std::string> version) {
    m_tasks.spawn("the requested update", run(std::move(version), true));
}

asio::awaitable<void> AutoUpdate::hourly() {
    const auto self = shared_from_this();
    co_await pause(first_check_delay());
    while (true) {
        co_await run(std::nullopt, false);
        co_await pause(kBetweenChecks);
    }
}

Report AutoUpdate::reporter(bool report) const {
    return [report, emit = m_daemon.emit](UpdateState state, std::optional<std::string> version,
                                          std::optional<std::string> message) {
        if (report || state == UpdateState::updating)
            emit(protocol::outbound::update_status(state, std::move(version), std::move(message)));
    };
}

asio::awaitable<void> AutoUpdate::run(std::optional<std::string> version, bool report) {
    const auto self = shared_from_this();
    const Report status = reporter(report);
    if (m_setup.blocked) {
        spdlog::warn("not updating: {}", *m_setup.blocked);
        status(UpdateState::failed, std::nullopt, *m_setup.blocked);
        co_return;
    }
    std::optional<update::SemVer> wanted;
    if (version) {
        std::string_view text = *version;
        while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
        auto parsed = update::SemVer::parse(text);
        if (!parsed) {
            status(UpdateState::failed, *version, fmt::format("can't update to {}: {}", *version, parsed.error().chain()));
            co_return;
        }
        wanted = std::move(*parsed);
    }
    if (m_busy.exchange(true, std::memory_order_acq_rel)) {
        status(UpdateState::failed, std::nullopt, "an update is already in progress");
        co_return;
    }
    status(UpdateState::checking, std::nullopt, std::nullopt);
    Outcome outcome = co_await attempt(std::move(wanted), status);
    m_busy.store(false, std::memory_order_release);
    co_await conclude(std::move(outcome), status);
}

asio::awaitable<Outcome> AutoUpdate::attempt(std::optional<update::SemVer> wanted, const Report& report) const {
    if (m_setup.releases.index() == 1) co_return failed(std::nullopt, std::get<1>(m_setup.releases));
    auto releases = update::Releases::create(std::get<0>(m_setup.releases), m_setup.key);
    if (!releases) co_return failed(std::nullopt, releases.error().chain());
    releases->set_timeouts(m_setup.timeouts);
    releases->set_version_limit(m_setup.version_limit);
    auto manifest = co_await releases->latest();
    if (!manifest) co_return failed(std::nullopt, manifest.error().chain());
    const update::SemVer& latest = manifest->version;
    if (latest <= m_setup.running) co_return UpToDate{latest.text()};
    auto asset = manifest->asset(m_setup.target);
    if (!asset) co_return failed(std::nullopt, asset.error().chain());
    if (*asset == nullptr)
        co_return failed(latest.text(), fmt::format("release {} has no build for {}", latest.text(), m_setup.target));
    if (wanted && latest > *wanted) co_return Newer{*wanted, latest};
    if (wanted && latest < *wanted)
        co_return failed(latest.text(), fmt::format("the feed now offers {}, not {}", latest.text(), wanted->text()));
    spdlog::info("installing tarvo-runner {} over {}", latest.text(), m_setup.executable.string());
    report(UpdateState::installing, latest.text(), std::nullopt);
    if (auto installed = co_await releases->install(**asset, latest, m_setup.executable); !installed)
        co_return failed(latest.text(), fmt::format("installing {}: {}", latest.text(), installed.error().chain()));
    co_return Installed{latest.text()};
}

asio::awaitable<void> AutoUpdate::conclude(Outcome outcome, const Report& report) {
    const std::string running = m_setup.running.text();
    if (const auto* done = std::get_if<Installed>(&outcome)) {
        spdlog::info("updated {} from {} to {}; exiting with {} so the service restarts it",
                     m_setup.executable.string(), running, done->version, kUpdatedStatus);
        m_busy.store(true, std::memory_order_release);
        report(UpdateState::updating, done->version, fmt::format("installed {}; restarting", done->version));
        co_await pause(m_setup.before_exit);
        co_await m_daemon.settle(m_setup.most_settle);
        m_daemon.end(kUpdatedStatus);
        co_return;
    }
    std::visit(Overloaded{
                   [&](const UpToDate& up) {
                       spdlog::info("up to date (running {}, latest {})", running, up.latest);
                       report(UpdateState::up_to_date, up.latest, fmt::format("tarvo-runner {} is up to date", running));
                   },
                   [&](const Newer& newer) {
                       spdlog::info("not installing tarvo-runner {} without confirmation: {} was offered",
                                    newer.latest.text(), newer.offered.text());
                       report(UpdateState::newer, newer.latest.text(),
                              fmt::format("runner {} came out after {} was offered; update again to install it",
                                          newer.latest.text(), newer.offered.text()));
                   },
                   [&](const Failed& failure) {
                       spdlog::warn("update failed: {}", failure.message);
                       report(UpdateState::failed, failure.version, failure.message);
                   },
                   [](const Installed&) {},
               },
               outcome);
}

}  // namespace autoupdate
