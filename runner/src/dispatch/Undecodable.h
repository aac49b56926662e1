#pragma once
// The answer to a frame that failed to decode but whose kind can still be read.
#include "protocol/Outbound.h"

#include <optional>
#include <string>
#include <string_view>

namespace dispatch {

// That kind's failure reply carrying whatever identifies the request (its request, session, task, draft
// or port id), so that the requester is not left waiting: the failure reply of the kind's row. None when
// the identifying field is unreadable too, and for kinds that answer no request.
std::optional<protocol::Outbound> undecodable_reply(std::string_view text, const std::string& error);

}  // namespace dispatch
