#include <TarvoKit/Wire/ServerToClient.h>

#include <TarvoKit/Wire/CodingImpl.h>
#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/ScratchJSON.h>
#include <TarvoKit/Wire/TokenDecoding.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToClient)

namespace Wire {

namespace {

constexpr std::string_view snapshotKind = ServerToClient::kinds[0];

// The version a snapshot announces, read on its own so that it is known even when the rest of a
// snapshot from another protocol does not read.
std::optional<std::uint32_t> announcedVersion(const boost::json::value& json)
{
    const boost::json::object* object = json.if_object();
    const boost::json::value* version = object ? object->if_contains("protocolVersion") : nullptr;
    if (!version || !version->is_number())
        return std::nullopt;
    boost::system::error_code ec;
    const auto number = version->to_number<std::uint32_t>(ec);
    if (ec)
        return std::nullopt;
    return number;
}

ServerFrame frameOf(ServerToClient message)
{
    if (message.unknown())
        return {ServerFrame::Status::unknownKind, std::move(message), std::nullopt, std::nullopt};
    if (const auto* snapshot = message.get<ServerToClientSnapshot>(); snapshot && snapshot->protocolVersion != protocolVersion) {
        const std::uint32_t version = snapshot->protocolVersion;
        return {ServerFrame::Status::otherProtocol, std::move(message), std::nullopt, version};
    }
    return {ServerFrame::Status::message, std::move(message), std::nullopt, std::nullopt};
}

} // namespace

std::optional<ServerToClient> readServerMessageFromTokens(std::string_view text)
{
    return detail::tokens::tokenDecode<ServerToClient>(text);
}

ServerFrame readServerFrame(std::string_view text)
{
    // Most frames read straight from the tokens; the rest, errors among them, through a JSON tree.
    if (auto message = readServerMessageFromTokens(text))
        return frameOf(std::move(*message));
    const ScratchJSON json(text);
    if (!json.parsed())
        return {ServerFrame::Status::malformedFrame, std::nullopt, json.parsed().error(), std::nullopt};
    return readServerJSON(*json.parsed());
}

ServerFrame readServerJSON(const boost::json::value& json)
{
    auto message = decode<ServerToClient>(json);
    if (!message) {
        const CodingError& error = message.error();
        if (error.kind.empty())
            return {ServerFrame::Status::malformedFrame, std::nullopt, error, std::nullopt};
        if (error.kind == snapshotKind) {
            const auto version = announcedVersion(json);
            if (version && *version != protocolVersion)
                return {ServerFrame::Status::otherProtocol, std::nullopt, error, version};
        }
        return {ServerFrame::Status::malformedPayload, std::nullopt, error, std::nullopt};
    }
    return frameOf(std::move(*message));
}

} // namespace Wire
