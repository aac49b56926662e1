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

std::string Outbound::to_text() const {
    std::string out;
    out.reserve(128);
    write(out);
    return out;
}

boost::json::value Outbound::to_json() const { return wire::tree(kind); }

}  // namespace protocol
