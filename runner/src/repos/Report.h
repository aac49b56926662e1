#pragma once
// Telling the factory which GitHub repositories this machine has checked out: a fresh scan every minute or
// when poked, sent when the list changed, when ten minutes passed since the last report, or when a new
// connection asked for it all again.
#include "protocol/Outbound.h"
#include "repos/Checkouts.h"
#include "repos/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace repos {

inline constexpr std::chrono::seconds REPORT_WAIT{60};
inline constexpr std::chrono::seconds RESEND_AFTER{600};

// Whether two listings name the same checkouts in the same order (fetch times aside).
bool same_listing(const std::vector<Checkout>& a, const std::vector<Checkout>& b);
// The reporter, for the life of the runner.
boost::asio::awaitable<void> report(std::shared_ptr<Registry> registry, std::function<void(protocol::Outbound)> emit);

}  // namespace repos
