#include "protocol/Outbound.h"

#include "base/Overloaded.h"

namespace protocol {

namespace outbound {

UpdateStatus update_status(UpdateState state, std::optional<std::string> version, std::optional<std::string> message) {
    UpdateStatus status;
    status.state = wire::word(state);
    status.version = std::move(version);
    status.message = std::move(message);
    return status;
}

}  // namespace outbound

std::string_view Outbound::type() const {
    return std::visit(Overloaded{
                          [](const wire::RunnerMessage& message) {
                              return std::visit([](const auto& m) { return std::string_view(m.type); }, message);
                          },
                          [](const auto& own) { return std::string_view(own.type); },
                      },
                      kind);
}

void Outbound::write(std::string& out) const { wire::write(out, kind); }

namespace {

// Room for the keys and values around the longest text a message carries.
constexpr std::size_t AROUND_TEXT = 256;

// Room enough for the whole text: a relayed body piece of a quarter megabyte moved as it grows is a
// copy of all of it.
std::size_t room_for(const OutboundKind& kind) {
    if (const auto* piece = std::get_if<outbound::HttpResponseBody>(&kind)) return piece->data.size() + AROUND_TEXT;
    return AROUND_TEXT;
}

}  // namespace

std::string Outbound::to_text() const {
    std::string out;
    out.reserve(room_for(kind));
    write(out);
    return out;
}

boost::json::value Outbound::to_json() const { return wire::tree(kind); }

}  // namespace protocol
