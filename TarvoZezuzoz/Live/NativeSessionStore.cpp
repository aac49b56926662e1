#include <TarvoZezuzoz/Live/NativeSessionStore.h>

#include <algorithm>
#include <variant>

namespace {

struct EventKey {
    std::string id;
    std::uint64_t seq = 0;
};

std::optional<EventKey> keyOf(const Wire::SessionEvent& event)
{
    return std::visit(
        [](const auto& payload) -> std::optional<EventKey> {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(payload)>, Wire::UnknownKind>)
                return std::nullopt;
            else
                return EventKey{payload.id, payload.seq};
        },
        event.value());
}

std::uint64_t seqOf(const Wire::SessionEvent& event)
{
    return keyOf(event).value_or(EventKey{}).seq;
}

} // namespace

void NativeSessionStore::apply(std::vector<Wire::SessionEvent> events, const std::string& epoch)
{
    m_received = true;
    setUnavailable(false);
    if (m_epoch && *m_epoch != epoch) {
        m_events.clear();
        m_seen.clear();
        m_lastSeq.reset();
        setAnswering(std::nullopt);
    }
    m_epoch = epoch;
    bool appended = false;
    for (Wire::SessionEvent& event : events) {
        const std::optional<EventKey> key = keyOf(event);
        if (!key || !m_seen.insert(key->id).second)
            continue;
        m_lastSeq = std::max(m_lastSeq.value_or(0), key->seq);
        m_events.push_back(std::move(event));
        appended = true;
    }
    if (!appended)
        return;
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Wire::SessionEvent& a, const Wire::SessionEvent& b) { return seqOf(a) < seqOf(b); });
    emit eventsChanged();
}

void NativeSessionStore::setUnavailable(bool unavailable)
{
    if (m_unavailable == unavailable)
        return;
    m_unavailable = unavailable;
    emit unavailableChanged();
}

void NativeSessionStore::setAnswering(std::optional<std::string> key)
{
    if (m_answering == key)
        return;
    m_answering = std::move(key);
    emit answeringChanged();
}
