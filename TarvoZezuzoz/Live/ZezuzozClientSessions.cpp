#include <TarvoZezuzoz/Live/ZezuzozClient.h>

namespace {

constexpr std::chrono::seconds firstBatchWait{6};
constexpr std::chrono::seconds answeringMark{8};
constexpr std::uint16_t openedColumns = 120;
constexpr std::uint16_t openedRows = 36;

} // namespace

NativeSessionStore& ZezuzozClient::store(const std::string& session)
{
    auto& entry = m_nativeEvents[session];
    if (!entry) {
        entry = std::make_unique<NativeSessionStore>();
        emit m_records.sessionStoresChanged();
    }
    return *entry;
}

void ZezuzozClient::openSession(std::string machine, std::string agent, std::string cwd)
{
    send(Wire::ClientMessageSessionOpen{std::move(machine), std::move(agent), std::move(cwd), openedColumns, openedRows, std::nullopt});
}

// Every holder sends its own subscription, with the cursor of that moment.
void ZezuzozClient::subscribeEvents(const std::string& machine, const std::string& id, std::optional<std::uint64_t> since)
{
    EventSubscription& subscription = m_eventSubscriptions[id];
    subscription.machine = machine;
    ++subscription.holders;
    startEvents(machine, id, since);
}

void ZezuzozClient::unsubscribeEvents(const std::string& machine, const std::string& id)
{
    const auto found = m_eventSubscriptions.find(id);
    if (found == m_eventSubscriptions.end())
        return;
    if (found->second.holders < 2) {
        m_eventSubscriptions.erase(found);
        m_timers->stop("events." + id);
        send(Wire::ClientMessageSessionUnsubscribeEvents{machine, id});
        if (m_endedSessions.contains(id))
            dropSessionStore(id);
        return;
    }
    --found->second.holders;
}

// A stream that sends nothing within a few seconds of its first subscription shows as unavailable.
void ZezuzozClient::startEvents(const std::string& machine, const std::string& id, std::optional<std::uint64_t> since)
{
    NativeSessionStore& events = store(id);
    events.setAnswering(std::nullopt);
    send(Wire::ClientMessageSessionSubscribeEvents{machine, id, since ? since : events.lastSeq(), events.epoch(), std::nullopt});
    m_timers->start("events." + id, firstBatchWait, [this, id] {
        if (NativeSessionStore* found = sessionStore(id); found && !found->received())
            found->setUnavailable(true);
    });
}

void ZezuzozClient::resubscribeEvents()
{
    for (const auto& [id, subscription] : m_eventSubscriptions)
        startEvents(subscription.machine, id, std::nullopt);
}

bool ZezuzozClient::sendInput(std::string machine, std::string id, Wire::SessionInput input)
{
    if (const auto* answer = input.get<Wire::SessionInputKey>()) {
        if (NativeSessionStore* events = sessionStore(id)) {
            events->setAnswering(answer->key);
            m_timers->start("answering." + id, answeringMark, [this, id, key = answer->key] {
                if (NativeSessionStore* found = sessionStore(id); found && found->answering() == key)
                    found->setAnswering(std::nullopt);
            });
        }
    }
    return send(Wire::ClientMessageSessionSendInput{std::move(machine), std::move(id), std::move(input)});
}

// A store is kept while its session runs, so a view opened again resumes from its cursor; once the
// session ended and no view holds its stream, nothing will read it again.
void ZezuzozClient::closeSessionStore(const std::string& id)
{
    if (!m_nativeEvents.contains(id))
        return;
    if (m_eventSubscriptions.contains(id)) {
        m_endedSessions.insert(id);
        return;
    }
    dropSessionStore(id);
}

void ZezuzozClient::dropSessionStore(const std::string& id)
{
    m_endedSessions.erase(id);
    m_timers->stop("answering." + id);
    if (m_nativeEvents.erase(id) > 0)
        emit m_records.sessionStoresChanged();
}

void ZezuzozClient::view(std::optional<std::string> task)
{
    if (task == m_viewing)
        return;
    m_viewing = task;
    send(Wire::ClientMessagePresence{std::move(task)});
}
