#include "update/Restart.h"

namespace update {

std::optional<std::string> restart_refusal(bool dev_runner, bool launched_by_service) {
    if (dev_runner)
        return "this runner was started with --token/TARVO_TOKEN (a dev runner); dev runners don't update themselves";
    if (!launched_by_service)
        return "this runner wasn't started by its service, so nothing would start it again; restart it by hand, or "
               "use `tarvo-runner install` and let the service run it";
    return std::nullopt;
}

}  // namespace update
