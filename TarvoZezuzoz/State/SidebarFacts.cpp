#include "SidebarFacts.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <TarvoKit/Client/QuietHours.h>

#include <algorithm>

namespace SidebarFactsReader {

std::int64_t newIntake(const DemoOrganisation& demo)
{
    return std::ranges::count(demo.intake(), IntakeStatus::newRequest(), &IntakeRequest::status);
}

SidebarFacts read(const ZezuzozClient& client, const InboxState& inbox, const NotesAndDocs& notesAndDocs, const DemoOrganisation& demo)
{
    SidebarFacts facts;
    // Counted against the member signed in (the sample person only in demo mode), by login.
    facts.myInboxItems = inbox.toldWaitingOnMe().inboxItems;
    facts.newIntake = newIntake(demo);
    facts.handRaises = std::int64_t(inbox.handRaises().size());
    facts.notes = std::int64_t(notesAndDocs.notes().size());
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

std::optional<SidebarRules::TimePoint> quietUntil(const ZezuzozClient& client, const Clock& clock)
{
    if (!client.isSignedIn() || !client.quietHours())
        return std::nullopt;
    return Wire::quietUntil(*client.quietHours(), clock.wallNow());
}

} // namespace SidebarFactsReader
