#pragma once

// The table of what the client itself does with each kind the factory sends: one row per kind the
// kit's list of keepers (`ServerKindKeepers.h`) gives the client, alone or with the feed, the rest
// left whole to the feed. A row says whether anything is left for the feed afterwards, and may
// follow the message up once the feed has applied it. The checks below fail the build when a kind the
// client takes has two rows or none, so a new kind is placed by its keeper and cannot be forgotten.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoKit/Client/ServerKindKeepers.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/mp11/algorithm.hpp>

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

// What a row leaves of a message once the client has taken its part.
enum class OwnKindLeft { nothing, forTheFeed };

// A row may follow its kind up: `note` reads what the follow-up needs of the message once the client
// has taken its part, before the feed takes the rest, and `after` acts on what was noted once the
// feed's change is announced. Nothing noted, nothing to follow up.
template <class Payload, class Noted = std::monostate>
struct OwnKindRow {
    using Kind = Payload;
    OwnKindLeft (*take)(ZezuzozClient&, Payload&);
    std::optional<Noted> (*note)(const ZezuzozClient&, const Payload&) = nullptr;
    void (*after)(ZezuzozClient&, Noted&) = nullptr;
};

struct ZezuzozClient::OwnKinds {
    using Left = OwnKindLeft;
    template <class Payload, class Noted = std::monostate>
    using Row = OwnKindRow<Payload, Noted>;

    // A run of a repository's set-up is kept under its repository's name as the factory spells
    // it in any case.
    static std::string setupRunKey(const Wire::RepoSetupRun& run)
    {
        std::string key = run.repo;
        boost::algorithm::to_lower(key);
        return key;
    }

    // Edits a copy of a collection the client keeps, then stores it and tells its group when it
    // differs: a view holding the old collection never sees it change under it.
    template <class Collection, class Edit>
    static void edit(ZezuzozClient& client, Collection ZezuzozClient::*kept, void (ZezuzozRecords::*told)(), Edit change)
    {
        Collection edited = client.*kept;
        change(edited);
        client.assign(client.*kept, std::move(edited), told);
    }

    template <class Map, class Value>
    static void put(ZezuzozClient& client, Map ZezuzozClient::*kept, std::string key, Value&& value,
        void (ZezuzozRecords::*told)())
    {
        edit(client, kept, told, [&](Map& map) { map.insert_or_assign(std::move(key), std::forward<Value>(value)); });
    }

    template <class List, class SameId>
    static void erase(ZezuzozClient& client, List ZezuzozClient::*kept, SameId sameId, void (ZezuzozRecords::*told)())
    {
        edit(client, kept, told, [&](List& list) { std::erase_if(list, sameId); });
    }

    // Stores a setting the factory sent whole.
    template <class Field, class Value>
    static Left setting(ZezuzozClient& client, Field ZezuzozClient::*kept, Value&& value, void (ZezuzozRecords::*told)())
    {
        client.assign(client.*kept, Field(std::forward<Value>(value)), told);
        return Left::nothing;
    }

    template <class Payload>
    static constexpr Left ignored(ZezuzozClient&, Payload&)
    {
        return Left::nothing;
    }

    template <class Payload>
    static constexpr Left forTheFeed(ZezuzozClient&, Payload&)
    {
        return Left::forTheFeed;
    }

    // A task update tells the person what starts to need them; a task fetched on request does not.
    struct UpdatedTask {
        std::string id;
        std::optional<Wire::Task> was;
    };

    static constexpr std::tuple rows{
        Row<Wire::ServerToClientSnapshot, std::optional<std::string>>{
            [](ZezuzozClient& client, Wire::ServerToClientSnapshot& snapshot) {
                client.takeExtras(snapshot);
                return Left::forTheFeed;
            },
            [](const ZezuzozClient&, const Wire::ServerToClientSnapshot& snapshot) {
                return std::optional<std::optional<std::string>>(snapshot.icon);
            },
            [](ZezuzozClient& client, std::optional<std::string>& icon) {
                client.afterSnapshot();
                client.m_icon.showIcon(std::move(icon));
            }},
        Row<Wire::ServerToClientMachineUpdated, Wire::Machine>{
            &forTheFeed<Wire::ServerToClientMachineUpdated>,
            [](const ZezuzozClient&, const Wire::ServerToClientMachineUpdated& updated) { return std::optional(updated.machine); },
            [](ZezuzozClient& client, Wire::Machine& machine) { client.m_machines.applyMachineUpdated(machine); }},
        Row<Wire::ServerToClientTaskUpdated, UpdatedTask>{
            &forTheFeed<Wire::ServerToClientTaskUpdated>,
            [](const ZezuzozClient& client, const Wire::ServerToClientTaskUpdated& updated) -> std::optional<UpdatedTask> {
                if (client.m_feed.fetching().contains(updated.task.id))
                    return std::nullopt;
                const Wire::Task* held = client.m_feed.task(updated.task.id);
                return UpdatedTask{updated.task.id, held ? std::optional(*held) : std::nullopt};
            },
            [](ZezuzozClient& client, UpdatedTask& updated) {
                if (const Wire::Task* now = client.m_feed.task(updated.id)) {
                    client.reloadThreadsForLineComment(updated.was, *now);
                    client.notify(updated.was, *now);
                }
            }},
        Row<Wire::ServerToClientDocUpdated, Wire::ServerToClient>{
            &forTheFeed<Wire::ServerToClientDocUpdated>,
            [](const ZezuzozClient&, const Wire::ServerToClientDocUpdated& updated) { return std::optional(Wire::ServerToClient(updated)); },
            [](ZezuzozClient& client, Wire::ServerToClient& message) { client.recogniseCreatedDoc(message); }},
        Row<Wire::ServerToClientMachineAgentLogin>{[](ZezuzozClient& client, Wire::ServerToClientMachineAgentLogin& login) {
            client.m_machines.applyAgentLogin(login);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientNoteUpdated>{[](ZezuzozClient& client, Wire::ServerToClientNoteUpdated& note) {
            client.applyNote(note.note);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientNoteRemoved>{[](ZezuzozClient& client, Wire::ServerToClientNoteRemoved& removed) {
            erase(
                client, &ZezuzozClient::m_notes,
                [&](const Note& note) { return boost::algorithm::iequals(note.id, removed.id); }, &ZezuzozRecords::notesChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientMemoryUpdated>{[](ZezuzozClient& client, Wire::ServerToClientMemoryUpdated& memory) {
            edit(client, &ZezuzozClient::m_memories, &ZezuzozRecords::memoriesChanged,
                [&](std::vector<Wire::Memory>& memories) { FeedState::upsertMemory(memory.memory, memories); });
            return Left::nothing;
        }},
        Row<Wire::ServerToClientMemoryRemoved>{[](ZezuzozClient& client, Wire::ServerToClientMemoryRemoved& removed) {
            erase(
                client, &ZezuzozClient::m_memories, [&](const Wire::Memory& memory) { return memory.id == removed.id; },
                &ZezuzozRecords::memoriesChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientDraftUpdated>{[](ZezuzozClient& client, Wire::ServerToClientDraftUpdated& draft) {
            put(client, &ZezuzozClient::m_drafts, draft.draft.id, std::move(draft.draft), &ZezuzozRecords::draftsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientScoutUpdated>{[](ZezuzozClient& client, Wire::ServerToClientScoutUpdated& scout) {
            put(client, &ZezuzozClient::m_scoutRuns, scout.run.goal, std::move(scout.run), &ZezuzozRecords::runsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientRepoSetupUpdated>{[](ZezuzozClient& client, Wire::ServerToClientRepoSetupUpdated& setup) {
            put(client, &ZezuzozClient::m_setupRuns, setupRunKey(setup.run), std::move(setup.run), &ZezuzozRecords::runsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientQuietHoursUpdated>{[](ZezuzozClient& client, Wire::ServerToClientQuietHoursUpdated& quiet) {
            if (client.m_notifier)
                client.m_notifier->setQuietHours(quiet.quietHours);
            return setting(client, &ZezuzozClient::m_quietHours, std::move(quiet.quietHours), &ZezuzozRecords::quietHoursChanged);
        }},
        Row<Wire::ServerToClientPromptsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientPromptsUpdated& prompts) {
            return setting(client, &ZezuzozClient::m_prompts, std::move(prompts.prompts), &ZezuzozRecords::settingsChanged);
        }},
        Row<Wire::ServerToClientIconUpdated>{[](ZezuzozClient& client, Wire::ServerToClientIconUpdated& icon) {
            client.m_icon.showIcon(std::move(icon.icon));
            return Left::nothing;
        }},
        Row<Wire::ServerToClientConnectorsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientConnectorsUpdated& connectors) {
            return setting(client, &ZezuzozClient::m_connectors, std::move(connectors.connectors), &ZezuzozRecords::settingsChanged);
        }},
        Row<Wire::ServerToClientIntegrationsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientIntegrationsUpdated& integrations) {
            return setting(client, &ZezuzozClient::m_integrations, std::move(integrations.integrations),
                &ZezuzozRecords::settingsChanged);
        }},
        Row<Wire::ServerToClientSessionEnded>{[](ZezuzozClient& client, Wire::ServerToClientSessionEnded& ended) {
            client.applyEnded(ended);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientSessionEvents>{[](ZezuzozClient& client, Wire::ServerToClientSessionEvents& events) {
            client.applyEvents(events);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientStats>{[](ZezuzozClient& client, Wire::ServerToClientStats& stats) {
            return setting(client, &ZezuzozClient::m_stats, std::move(stats.summary), &ZezuzozRecords::statsChanged);
        }},
        Row<Wire::ServerToClientReport>{[](ZezuzozClient& client, Wire::ServerToClientReport& report) {
            return setting(client, &ZezuzozClient::m_dayReport, std::move(report.report), &ZezuzozRecords::dayReportChanged);
        }},
        Row<Wire::ServerToClientCheckLog>{[](ZezuzozClient& client, Wire::ServerToClientCheckLog& log) {
            client.m_review.applyCheckLog(log);
            return Left::nothing;
        }},
        // Kinds this client has no use for; an unknown kind was already kept as it came.
        Row<Wire::ServerToClientDecisionLog>{&ignored<Wire::ServerToClientDecisionLog>},
        Row<Wire::ServerToClientPushDevices>{&ignored<Wire::ServerToClientPushDevices>},
        Row<Wire::UnknownKind>{&ignored<Wire::UnknownKind>},
        Row<Wire::ServerToClientError>{[](ZezuzozClient& client, Wire::ServerToClientError& error) {
            return client.applyError(error) ? Left::nothing : Left::forTheFeed;
        }},
        Row<Wire::ServerToClientToast>{[](ZezuzozClient& client, Wire::ServerToClientToast& toast) {
            client.m_machines.applyToast(FeedToast{toast.text, toast.taskId});
            return setting(client, &ZezuzozClient::m_toast, Toast{toast.text, toast.taskId, client.m_now()},
                &ZezuzozRecords::toastChanged);
        }},
        Row<Wire::ServerToClientReposUpdated>{[](ZezuzozClient& client, Wire::ServerToClientReposUpdated& repos) {
            if (repos.scripts)
                client.assign(client.m_repoScripts, std::move(*repos.scripts), &ZezuzozRecords::settingsChanged);
            if (repos.repoOwners)
                client.assign(client.m_repoOwners, std::move(*repos.repoOwners), &ZezuzozRecords::settingsChanged);
            return Left::forTheFeed;
        }},
        Row<Wire::ServerToClientRunnerReleased>{[](ZezuzozClient& client, Wire::ServerToClientRunnerReleased& released) {
            setting(client, &ZezuzozClient::m_runnerReleases, std::move(released.runnerReleases), &ZezuzozRecords::versionsChanged);
            return Left::forTheFeed;
        }},
        // The answer to the goal save awaited, once the feed holds the saved goal.
        Row<Wire::ServerToClientGoalUpdated, std::string>{
            [](ZezuzozClient& client, Wire::ServerToClientGoalUpdated& goal) {
                client.applyGoalRename(goal.goal);
                ++client.m_goalUpdates;
                return Left::forTheFeed;
            },
            [](const ZezuzozClient& client, const Wire::ServerToClientGoalUpdated& updated) -> std::optional<std::string> {
                if (!client.m_awaitedGoalSave || updated.requestId != client.m_awaitedGoalSave)
                    return std::nullopt;
                return updated.goal.id;
            },
            [](ZezuzozClient& client, std::string& goal) {
                // Whoever the feed's signals reached may have ended the wait meanwhile.
                if (client.m_awaitedGoalSave)
                    client.answerGoalSave({*client.m_awaitedGoalSave, goal, std::nullopt});
            }},
        Row<Wire::ServerToClientFollowsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientFollowsUpdated&) {
            client.m_localFollows.clear();
            return Left::forTheFeed;
        }},
        Row<Wire::ServerToClientRecurringDeleted>{[](ZezuzozClient& client, Wire::ServerToClientRecurringDeleted& deleted) {
            client.m_deletedRecurring.erase(deleted.id);
            return Left::forTheFeed;
        }},
        Row<Wire::ServerToClientPolicyUpdated>{[](ZezuzozClient& client, Wire::ServerToClientPolicyUpdated& policy) {
            client.takeFactoryPolicy(policy.policy);
            return Left::forTheFeed;
        }},
    };

    template <class RowType>
    using KindOf = typename RowType::Kind;
    using Kinds = boost::mp11::mp_transform<KindOf, std::remove_cvref_t<decltype(rows)>>;

    template <class Payload>
    static constexpr bool hasRow = boost::mp11::mp_contains<Kinds, Payload>::value;

    template <class Payload>
    static constexpr const auto& rowOf()
    {
        return std::get<boost::mp11::mp_find<Kinds, Payload>::value>(rows);
    }

    // A message of a kind with a row: the client's part, the feed's, then the follow-up. The kinds
    // the feed alone applies reach the client through the feed's collection signals.
    template <class Payload>
    static void apply(ZezuzozClient& client, Payload& payload, Wire::ServerToClient& message)
    {
        if constexpr (hasRow<Payload>) {
            const auto& row = rowOf<Payload>();
            if (row.take(client, payload) == Left::nothing)
                return;
            auto noted = row.note ? row.note(client, payload) : std::nullopt;
            client.announce(client.applyToFeed(std::move(message)));
            if (noted)
                row.after(client, *noted);
        } else {
            client.announce(client.applyToFeed(std::move(message)));
        }
    }

    template <class Payload>
    using OneRow = boost::mp11::mp_bool<boost::mp11::mp_count<Kinds, Payload>::value == 1>;
    static_assert(boost::mp11::mp_all_of<ServerKinds::TakenByTheClient, OneRow>::value,
                  "every kind the client takes, alone or with the feed, has one row");
    static_assert(boost::mp11::mp_size<Kinds>::value == boost::mp11::mp_size<ServerKinds::TakenByTheClient>::value,
                  "every row is of a kind the client takes");
};
