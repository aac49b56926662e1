#pragma once

// Who keeps each kind of message the factory sends: the feed (`FeedState`), the live client over it
// (which takes what the feed leaves), or both (the client takes its part first or follows up once the
// feed has applied the message, and the feed keeps the rest). The feed's list of kinds it leaves and the
// client's list of kinds it leaves to the feed both come from this one; a kind of the protocol missing
// here, or named twice, stops the build.

#include <TarvoKit/Wire/ServerToClient.h>

#include <boost/mp11/algorithm.hpp>

enum class KindKeeper { feed, client, both };

template <class Payload, KindKeeper keeper>
struct KeptBy {
    using Kind = Payload;
    static constexpr KindKeeper by = keeper;
};

namespace ServerKinds {

using Keepers = boost::mp11::mp_list<
    KeptBy<Wire::ServerToClientSnapshot, KindKeeper::both>,
    KeptBy<Wire::ServerToClientMachineUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientMachineRemoved, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientMachineAgentLogin, KindKeeper::client>,
    KeptBy<Wire::ServerToClientTaskUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientTaskRemoved, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientTasksPage, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientGoalUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientNoteUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientIntakeUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientNoteRemoved, KindKeeper::client>,
    KeptBy<Wire::ServerToClientDocUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientDocRemoved, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientDocThreads, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientDocThreadUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientDecisionUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientDecisionLog, KindKeeper::client>,
    KeptBy<Wire::ServerToClientMemoryUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientMemoryRemoved, KindKeeper::client>,
    KeptBy<Wire::ServerToClientDraftUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientScoutUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientRecurringUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientRecurringDeleted, KindKeeper::both>,
    KeptBy<Wire::ServerToClientRepoSetupUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientFollowsUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientPushDevices, KindKeeper::client>,
    KeptBy<Wire::ServerToClientQuietHoursUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientPresence, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientPolicyUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientPromptsUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientMembersUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientIconUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientNameUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientReposUpdated, KindKeeper::both>,
    KeptBy<Wire::ServerToClientMergeHoldsUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientSecretsUpdated, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientRunnerReleased, KindKeeper::both>,
    KeptBy<Wire::ServerToClientGithubStatus, KindKeeper::feed>,
    KeptBy<Wire::ServerToClientConnectorsUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientIntegrationsUpdated, KindKeeper::client>,
    KeptBy<Wire::ServerToClientToast, KindKeeper::both>,
    KeptBy<Wire::ServerToClientSessionEnded, KindKeeper::client>,
    KeptBy<Wire::ServerToClientSessionEvents, KindKeeper::client>,
    KeptBy<Wire::ServerToClientStats, KindKeeper::client>,
    KeptBy<Wire::ServerToClientReport, KindKeeper::client>,
    KeptBy<Wire::ServerToClientCheckLog, KindKeeper::client>,
    KeptBy<Wire::ServerToClientError, KindKeeper::both>,
    // A kind this build does not know, kept as it came.
    KeptBy<Wire::UnknownKind, KindKeeper::client>>;

template <class Row>
using KindOf = typename Row::Kind;

template <KindKeeper... keepers>
struct KeptByAnyOf {
    template <class Row>
    using fn = boost::mp11::mp_bool<((Row::by == keepers) || ...)>;
};

// The kinds whose keeper is one of `keepers`.
template <KindKeeper... keepers>
using KeptByOneOf = boost::mp11::mp_transform<KindOf, boost::mp11::mp_copy_if_q<Keepers, KeptByAnyOf<keepers...>>>;

// The kinds the feed leaves to the client whole.
using LeftToTheClient = KeptByOneOf<KindKeeper::client>;
// The kinds the client leaves to the feed whole.
using LeftToTheFeed = KeptByOneOf<KindKeeper::feed>;
// The kinds the client takes a part of or follows up: one row each on its side.
using TakenByTheClient = KeptByOneOf<KindKeeper::client, KindKeeper::both>;

using Sent = boost::mp11::mp_rename<Wire::ServerToClient::Value, boost::mp11::mp_list>;

template <class Payload>
using NamedOnce = boost::mp11::mp_bool<boost::mp11::mp_count<boost::mp11::mp_transform<KindOf, Keepers>, Payload>::value == 1>;
static_assert(boost::mp11::mp_all_of<Sent, NamedOnce>::value, "every kind the factory sends has one keeper");
static_assert(boost::mp11::mp_size<Keepers>::value == boost::mp11::mp_size<Sent>::value,
              "every kind given a keeper is a kind the factory sends");

} // namespace ServerKinds
