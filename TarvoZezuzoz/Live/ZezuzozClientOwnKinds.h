#pragma once

// The table of what the client itself does with each kind the factory sends: one row per kind it
// takes a part of, the rest left whole to the feed. A row says whether anything is left for the
// feed afterwards. The checks below fail the build when a kind has two rows, or none while it is
// not named as the feed's alone, so a new kind is placed by one line and cannot be forgotten.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/mp11/algorithm.hpp>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

struct ZezuzozClient::OwnKinds {
    enum class Left { nothing, forTheFeed };

    template <class Payload>
    struct Row {
        using Kind = Payload;
        Left (*take)(ZezuzozClient&, Payload&);
    };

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
    static void edit(ZezuzozClient& client, Collection ZezuzozClient::*kept, void (ZezuzozClient::*told)(), Edit change)
    {
        Collection edited = client.*kept;
        change(edited);
        client.assign(client.*kept, std::move(edited), told);
    }

    template <class Map, class Value>
    static void put(ZezuzozClient& client, Map ZezuzozClient::*kept, std::string key, Value&& value,
                    void (ZezuzozClient::*told)())
    {
        edit(client, kept, told, [&](Map& map) { map.insert_or_assign(std::move(key), std::forward<Value>(value)); });
    }

    template <class List, class SameId>
    static void erase(ZezuzozClient& client, List ZezuzozClient::*kept, SameId sameId, void (ZezuzozClient::*told)())
    {
        edit(client, kept, told, [&](List& list) { std::erase_if(list, sameId); });
    }

    // Stores a setting the factory sent whole.
    template <class Field, class Value>
    static Left setting(ZezuzozClient& client, Field ZezuzozClient::*kept, Value&& value, void (ZezuzozClient::*told)())
    {
        client.assign(client.*kept, Field(std::forward<Value>(value)), told);
        return Left::nothing;
    }

    template <class Payload>
    static constexpr Left ignored(ZezuzozClient&, Payload&)
    {
        return Left::nothing;
    }

    static constexpr std::tuple rows{
        Row<Wire::ServerToClientSnapshot>{[](ZezuzozClient& client, Wire::ServerToClientSnapshot& snapshot) {
            client.takeExtras(snapshot);
            return Left::forTheFeed;
        }},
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
                [&](const Note& note) { return boost::algorithm::iequals(note.id, removed.id); }, &ZezuzozClient::notesChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientMemoryUpdated>{[](ZezuzozClient& client, Wire::ServerToClientMemoryUpdated& memory) {
            edit(client, &ZezuzozClient::m_memories, &ZezuzozClient::memoriesChanged,
                 [&](std::vector<Wire::Memory>& memories) { FeedState::upsertMemory(memory.memory, memories); });
            return Left::nothing;
        }},
        Row<Wire::ServerToClientMemoryRemoved>{[](ZezuzozClient& client, Wire::ServerToClientMemoryRemoved& removed) {
            erase(
                client, &ZezuzozClient::m_memories, [&](const Wire::Memory& memory) { return memory.id == removed.id; },
                &ZezuzozClient::memoriesChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientDraftUpdated>{[](ZezuzozClient& client, Wire::ServerToClientDraftUpdated& draft) {
            put(client, &ZezuzozClient::m_drafts, draft.draft.id, std::move(draft.draft), &ZezuzozClient::draftsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientScoutUpdated>{[](ZezuzozClient& client, Wire::ServerToClientScoutUpdated& scout) {
            put(client, &ZezuzozClient::m_scoutRuns, scout.run.goal, std::move(scout.run), &ZezuzozClient::runsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientRepoSetupUpdated>{[](ZezuzozClient& client, Wire::ServerToClientRepoSetupUpdated& setup) {
            put(client, &ZezuzozClient::m_setupRuns, setupRunKey(setup.run), std::move(setup.run), &ZezuzozClient::runsChanged);
            return Left::nothing;
        }},
        Row<Wire::ServerToClientQuietHoursUpdated>{[](ZezuzozClient& client, Wire::ServerToClientQuietHoursUpdated& quiet) {
            if (client.m_notifier)
                client.m_notifier->setQuietHours(quiet.quietHours);
            return setting(client, &ZezuzozClient::m_quietHours, std::move(quiet.quietHours), &ZezuzozClient::quietHoursChanged);
        }},
        Row<Wire::ServerToClientPromptsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientPromptsUpdated& prompts) {
            return setting(client, &ZezuzozClient::m_prompts, std::move(prompts.prompts), &ZezuzozClient::settingsChanged);
        }},
        Row<Wire::ServerToClientIconUpdated>{[](ZezuzozClient& client, Wire::ServerToClientIconUpdated& icon) {
            client.m_icon.showIcon(std::move(icon.icon));
            return Left::nothing;
        }},
        Row<Wire::ServerToClientConnectorsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientConnectorsUpdated& connectors) {
            return setting(client, &ZezuzozClient::m_connectors, std::move(connectors.connectors), &ZezuzozClient::settingsChanged);
        }},
        Row<Wire::ServerToClientIntegrationsUpdated>{[](ZezuzozClient& client, Wire::ServerToClientIntegrationsUpdated& integrations) {
            return setting(client, &ZezuzozClient::m_integrations, std::move(integrations.integrations),
                           &ZezuzozClient::settingsChanged);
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
            return setting(client, &ZezuzozClient::m_stats, std::move(stats.summary), &ZezuzozClient::statsChanged);
        }},
        Row<Wire::ServerToClientReport>{[](ZezuzozClient& client, Wire::ServerToClientReport& report) {
            return setting(client, &ZezuzozClient::m_dayReport, std::move(report.report), &ZezuzozClient::dayReportChanged);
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
                           &ZezuzozClient::toastChanged);
        }},
        Row<Wire::ServerToClientReposUpdated>{[](ZezuzozClient& client, Wire::ServerToClientReposUpdated& repos) {
            if (repos.scripts)
                client.assign(client.m_repoScripts, std::move(*repos.scripts), &ZezuzozClient::settingsChanged);
            if (repos.repoOwners)
                client.assign(client.m_repoOwners, std::move(*repos.repoOwners), &ZezuzozClient::settingsChanged);
            return Left::forTheFeed;
        }},
        Row<Wire::ServerToClientRunnerReleased>{[](ZezuzozClient& client, Wire::ServerToClientRunnerReleased& released) {
            setting(client, &ZezuzozClient::m_runnerReleases, std::move(released.runnerReleases), &ZezuzozClient::versionsChanged);
            return Left::forTheFeed;
        }},
        Row<Wire::ServerToClientGoalUpdated>{[](ZezuzozClient& client, Wire::ServerToClientGoalUpdated& goal) {
            client.applyGoalRename(goal.goal);
            ++client.m_goalUpdates;
            return Left::forTheFeed;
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

    // The kinds the feed alone applies: what they change reaches the client through the feed's
    // collection signals.
    using FeedOnly = boost::mp11::mp_list<Wire::ServerToClientMachineUpdated, Wire::ServerToClientMachineRemoved,
                                          Wire::ServerToClientTaskUpdated, Wire::ServerToClientTaskRemoved,
                                          Wire::ServerToClientTasksPage, Wire::ServerToClientIntakeUpdated,
                                          Wire::ServerToClientDocUpdated, Wire::ServerToClientDocRemoved,
                                          Wire::ServerToClientDocThreads, Wire::ServerToClientDocThreadUpdated,
                                          Wire::ServerToClientDecisionUpdated, Wire::ServerToClientRecurringUpdated,
                                          Wire::ServerToClientPresence, Wire::ServerToClientMembersUpdated,
                                          Wire::ServerToClientNameUpdated, Wire::ServerToClientMergeHoldsUpdated,
                                          Wire::ServerToClientSecretsUpdated, Wire::ServerToClientGithubStatus>;

    template <class RowType>
    using KindOf = typename RowType::Kind;
    using Kinds = boost::mp11::mp_transform<KindOf, std::remove_cvref_t<decltype(rows)>>;
    using Sent = boost::mp11::mp_rename<Wire::ServerToClient::Value, boost::mp11::mp_list>;

    template <class Payload>
    static constexpr bool hasRow = boost::mp11::mp_contains<Kinds, Payload>::value;

    template <class Payload>
    static constexpr const auto& rowOf()
    {
        return std::get<boost::mp11::mp_find<Kinds, Payload>::value>(rows);
    }

    template <class Payload>
    using PlacedOnce = boost::mp11::mp_bool<boost::mp11::mp_count<Kinds, Payload>::value +
                                                boost::mp11::mp_count<FeedOnly, Payload>::value ==
                                            1>;
    static_assert(boost::mp11::mp_all_of<Sent, PlacedOnce>::value,
                  "every kind the factory sends has one row, or is named as the feed's alone, never both");
    static_assert(boost::mp11::mp_size<Kinds>::value + boost::mp11::mp_size<FeedOnly>::value ==
                      boost::mp11::mp_size<Sent>::value,
                  "every row and every kind left to the feed is a kind the factory sends");
};
