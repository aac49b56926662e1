#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoKit/Wire/Coding.h>

#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// Kinds that only read or subscribe: offline they are dropped without telling the person.
constexpr std::array<std::string_view, 10> quietKinds = {
    "doc.threads", "presence", "session.subscribeEvents", "session.unsubscribeEvents", "task.checkLog",
    "stats.get", "report.get", "tasks.older", "task.get", "subscribe",
};

} // namespace

bool ZezuzozClient::isQuiet(const Wire::ClientMessage& message)
{
    return std::find(quietKinds.begin(), quietKinds.end(), message.kind()) != quietKinds.end();
}

bool ZezuzozClient::send(const Wire::ClientMessage& message)
{
    if (write(message))
        return true;
    if (!isQuiet(message) && onRefused)
        onRefused(message);
    return false;
}

// True when the frame was handed to the socket. A socket that takes the frame and fails to send
// it is reported later, once, and only while the same factory is current.
bool ZezuzozClient::write(const Wire::ClientMessage& message)
{
    if (status().phase != Phase::live)
        return false;
    const auto text = Wire::encodeJSON(message);
    if (!text)
        return false;
    switch (m_driver->sendText(*text)) {
    case LiveSocketDriver::Sent::notLive:
        return false;
    case LiveSocketDriver::Sent::handedOver:
    case LiveSocketDriver::Sent::held:
        return true;
    case LiveSocketDriver::Sent::failed:
        break;
    }
    QTimer::singleShot(0, this, [this, message, generation = m_generation] {
        if (generation == m_generation)
            sendFailed(message);
    });
    return true;
}

bool ZezuzozClient::sendOptimistic(const Wire::ClientMessage& message, std::function<void()> undo)
{
    m_optimistic.push_back({message, undo});
    if (send(message))
        return true;
    std::erase_if(m_optimistic, [&](const Optimistic& change) { return change.message == message; });
    undo();
    return false;
}

void ZezuzozClient::sendFailed(const Wire::ClientMessage& message)
{
    std::vector<std::function<void()>> undos;
    std::erase_if(m_optimistic, [&](Optimistic& change) {
        if (!(change.message == message))
            return false;
        undos.push_back(std::move(change.undo));
        return true;
    });
    for (const auto& undo : undos)
        undo();
    if (message.get<Wire::ClientMessagePolicySave>() && m_policyEditing.mark() == SettingsRules::PolicyEditing::Mark::pending) {
        m_policyEditing.refuse("Couldn't send: the connection dropped");
        emit m_records.policyChanged();
    }
    if (onSendFailed)
        onSendFailed(message);
}

// Messages held for a link that now needs a new sign-in never go out: each is taken back and
// reported like any other failed send, so what was typed comes back and the person is told.
void ZezuzozClient::connectionHeldUnsent(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        if (const auto message = Wire::decodeJSON<Wire::ClientMessage>(text); message && !isQuiet(*message))
            sendFailed(*message);
}
