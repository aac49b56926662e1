#include "repos/Report.h"

#include "repos/Scan.h"

#include <algorithm>
#include <boost/asio/this_coro.hpp>
#include <optional>

namespace asio = boost::asio;

namespace repos {

bool same_listing(const std::vector<Checkout>& a, const std::vector<Checkout>& b) {
    return std::ranges::equal(a, b, [](const Checkout& x, const Checkout& y) {
        return x.repo == y.repo && x.path == y.path && x.managed == y.managed;
    });
}

asio::awaitable<void> report(std::shared_ptr<Registry> registry, std::function<void(protocol::Outbound)> emit) {
    auto wake = std::make_shared<runtime::Wake>(co_await asio::this_coro::executor);
    registry->poke.listen(wake);
    std::optional<std::vector<Checkout>> last;
    auto sent_at = std::chrono::steady_clock::now();
    for (;;) {
        co_await wake->wait(REPORT_WAIT);
        auto listing = co_await scan(registry->roots.paths(), own_folder());
        const bool forced = registry->force.exchange(false);
        const bool fresh = std::chrono::steady_clock::now() - sent_at < RESEND_AFTER;
        if (!forced && fresh && last && same_listing(listing, *last)) continue;
        emit(protocol::outbound::Repos{listing});
        last = std::move(listing);
        sent_at = std::chrono::steady_clock::now();
    }
}

}  // namespace repos
