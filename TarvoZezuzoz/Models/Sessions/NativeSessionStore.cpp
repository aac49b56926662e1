#include <TarvoZezuzoz/Models/Sessions/NativeSessionStore.h>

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

bool isRunningAfter(const std::optional<Wire::TurnState>& state)
{
    return !state || *state == Wire::TurnState::done || *state == Wire::TurnState::interrupted ||
           *state == Wire::TurnState::error;
}

std::optional<std::string> promptId(const std::optional<Wire::SessionEventPrompt>& prompt)
{
    return prompt ? std::optional(prompt->id) : std::nullopt;
}

} // namespace

const std::vector<NativeRow>& NativeSessionStore::rows() const
{
    if (!m_rows)
        m_rows = NativeRow::rows(m_events);
    return *m_rows;
}

void NativeSessionStore::apply(std::vector<Wire::SessionEvent> events, const std::string& epoch)
{
    m_received = true;
    setUnavailable(false);
    if (m_epoch && *m_epoch != epoch)
        reset();
    m_epoch = epoch;
    bool appended = false;
    for (Wire::SessionEvent& event : events)
        appended = append(event) || appended;
    if (!appended)
        return;
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Wire::SessionEvent& a, const Wire::SessionEvent& b) { return seqOf(a) < seqOf(b); });
    m_rows.reset();
    emit eventsChanged();
    recompute();
}

// The first copy of an event wins; unknown kinds are never kept.
bool NativeSessionStore::append(Wire::SessionEvent& event)
{
    const std::optional<EventKey> key = keyOf(event);
    if (!key || !m_ids.insert(key->id).second)
        return false;
    m_lastSeq = std::max(m_lastSeq.value_or(0), key->seq);
    m_events.push_back(std::move(event));
    return true;
}

// A new epoch is a new event log: the old history and everything derived from it go.
void NativeSessionStore::reset()
{
    const bool hadEvents = !m_events.empty();
    m_events.clear();
    m_ids.clear();
    m_lastSeq.reset();
    m_rows.reset();
    if (hadEvents)
        emit eventsChanged();
    assign(m_prompt, {}, &NativeSessionStore::promptChanged);
    assign(m_turnState, {}, &NativeSessionStore::turnStateChanged);
    assign(m_usage, {}, &NativeSessionStore::usageChanged);
    setAnswering(std::nullopt);
}

NativeSessionStore::Derived NativeSessionStore::fold() const
{
    Derived derived;
    for (const Wire::SessionEvent& event : m_events) {
        if (const auto* user = event.get<Wire::SessionEventUser>()) {
            if (!user->text.starts_with('/') && isRunningAfter(derived.turnState))
                derived.turnState = Wire::TurnState::running;
        } else if (const auto* prompt = event.get<Wire::SessionEventPrompt>()) {
            derived.prompt = *prompt;
            derived.turnState = Wire::TurnState::waiting;
        } else if (const auto* resolved = event.get<Wire::SessionEventPromptResolved>()) {
            if (derived.prompt && derived.prompt->id == resolved->promptId) {
                derived.prompt.reset();
                derived.turnState = Wire::TurnState::running;
            }
        } else if (const auto* turn = event.get<Wire::SessionEventTurn>()) {
            if (turn->usage)
                derived.usage = turn->usage;
            derived.turnState = turn->state;
            if (turn->state != Wire::TurnState::waiting)
                derived.prompt.reset();
        }
    }
    return derived;
}

// An answer on its way belongs to one prompt: when another prompt, or none, is pending, it is over.
void NativeSessionStore::recompute()
{
    Derived derived = fold();
    if (promptId(derived.prompt) != promptId(m_prompt))
        setAnswering(std::nullopt);
    assign(m_prompt, std::move(derived.prompt), &NativeSessionStore::promptChanged);
    assign(m_turnState, std::move(derived.turnState), &NativeSessionStore::turnStateChanged);
    assign(m_usage, std::move(derived.usage), &NativeSessionStore::usageChanged);
}

void NativeSessionStore::setUnavailable(bool unavailable)
{
    assign(m_unavailable, unavailable, &NativeSessionStore::unavailableChanged);
}

void NativeSessionStore::setAnswering(std::optional<std::string> key)
{
    assign(m_answering, std::move(key), &NativeSessionStore::answeringChanged);
}
