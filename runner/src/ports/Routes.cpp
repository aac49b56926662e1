#include "ports/Routes.h"

#include "ports/Share.h"

namespace ports::routes {

void share(const Needs& shared, in::PortShare m) {
    set_shared(*shared.tasks, shared.port_watch, shared.outbox, m.port, true, shared.proxy->control_port());
}

void unshare(const Needs& shared, in::PortUnshare m) {
    set_shared(*shared.tasks, shared.port_watch, shared.outbox, m.port, false, shared.proxy->control_port());
}

}  // namespace ports::routes
