#include "SidebarFacts.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <TarvoKit/Client/QuietHours.h>

#include <algorithm>

namespace SidebarFactsReader {

std::int64_t newIntake(const AppState& state)
{
    return std::ranges::count(state.demo().intake(), IntakeStatus::newRequest(), &IntakeRequest::status);
}

SidebarFacts read(const AppState& state)
{
    SidebarFacts facts;
    // Counted against the member signed in (the sample person only in demo mode), by login.
    facts.myInboxItems = state.inbox().toldWaitingOnMe().inboxItems;
    facts.newIntake = newIntake(state);
    facts.handRaises = std::int64_t(state.inbox().handRaises().size());
    facts.notes = std::int64_t(state.notesAndDocs().notes().size());
    const ZezuzozClient& client = state.client();
    if (!client.isSignedIn())
        return facts;
    facts.signedIn = true;
    facts.isAdmin = client.isAdmin();
    const auto& docs = client.feed().docs();
    facts.activeDocs = std::int64_t(FeedState::activeDocs(docs).size());
    facts.openThreads = std::int64_t(FeedState::openThreadTotal(docs));
    facts.openDecisions = std::int64_t(FeedState::openDecisionTotal(client.feed().decisions()));
    return facts;
}

std::optional<SidebarRules::TimePoint> quietUntil(const AppState& state)
{
    const ZezuzozClient& client = state.client();
    if (!client.isSignedIn() || !client.quietHours())
        return std::nullopt;
    return Wire::quietUntil(*client.quietHours(), state.clock().wallNow());
}

} // namespace SidebarFactsReader
