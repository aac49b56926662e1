#include "cli/Commands.h"
#include "service/Service.h"

#include <iostream>

namespace runner {

boost::asio::awaitable<errors::Status> uninstall(bool dry_run, bool also_unenroll) {
    auto detected = service::Service::detect();
    if (!detected) co_return detected.error();
    if (auto removed = detected->uninstall(dry_run); !removed) co_return removed;
    if (!also_unenroll) co_return errors::Status{};
    std::cout << "\n" << std::flush;
    co_return co_await unenroll(dry_run, false);
}

}  // namespace runner
