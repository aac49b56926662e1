#include "ports/Routes.h"

#include "dispatch/Handle.h"
#include "ports/Share.h"

namespace ports::routes {

void share(const dispatch::Shared& shared, in::PortShare m) {
    set_shared(*shared.tasks, shared.port_watch, shared.outbox, m.port, true, shared.proxy->control_port());
}

void unshare(const dispatch::Shared& shared, in::PortUnshare m) {
    set_shared(*shared.tasks, shared.port_watch, shared.outbox, m.port, false, shared.proxy->control_port());
}

}  // namespace ports::routes
