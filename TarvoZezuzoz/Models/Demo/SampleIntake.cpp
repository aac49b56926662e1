// Requests that reached the sample organisation from chat and ticket systems, the people who made
// them, and the tickets linked to sample tasks.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace ZezuzozData {

namespace {

Agent requester(std::string name, std::uint32_t color)
{
    return Agent{std::move(name), ColorPair::fromHex(color, color), true, std::nullopt, false};
}

TicketLink linear(std::string key, std::string title, std::string status, int comments)
{
    return TicketLink{TicketLink::System::linear, std::move(key), std::move(title), std::move(status), comments, true};
}

TicketLink jira(std::string key, std::string title, std::string status, int comments)
{
    return TicketLink{TicketLink::System::jira, std::move(key), std::move(title), std::move(status), comments, true};
}

ThreadMessage said(const Agent& author, std::string when, std::string text)
{
    return ThreadMessage{QUuid::createUuid(), author, std::move(text), std::move(when), false, std::nullopt};
}

ThreadMessage botSaid(std::string when, std::string text, std::optional<std::string> relayedFrom = std::nullopt)
{
    return ThreadMessage{QUuid::createUuid(), bot(), std::move(text), std::move(when), true, std::move(relayedFrom)};
}

IntakeSource slack()
{
    return IntakeSource{IntakeSource::Slack{"#tarvo-requests"}};
}

IntakeRequest mobileLogout()
{
    IntakeRequest request;
    request.id = "req-mobile-logout";
    request.source = slack();
    request.requester = requesterB();
    request.title = "iOS app logs people out after about an hour in the background";
    request.when = "6m";
    request.suggestedGoal = "Auth overhaul";
    request.relatedTask = "ATL-147";
    request.gaps = {"Which app versions are affected", "Whether Android sees it too"};
    request.tickets = {linear("MOB-231", "Users logged out after backgrounding the app", "Triage", 6),
        linear("MOB-198", "Silent refresh fails on flaky networks", "Backlog", 2)};
    request.thread = {
        said(requesterB(), "6m",
            "@tarvo the iOS app logs people out after ~1h in the background. Repro and logs are in MOB-231. Can "
            "someone take a look?"),
        botSaid("6m",
            "On it. This looks related to ATL-147 (refresh-token rotation), which is waiting on plan approval. I can "
            "add MOB-231 to that task, or open a new one. I'll post any questions here."),
    };
    return request;
}

IntakeRequest publicRateLimits()
{
    IntakeRequest request;
    request.id = "req-public-rate-limits";
    request.source = IntakeSource{IntakeSource::Linear{}};
    request.requester = requesterC();
    request.title = "Rate limits for the public API";
    request.when = "40m";
    request.status = IntakeStatus::clarifying();
    request.suggestedGoal = "Performance budget";
    request.gaps = {"Per key or per org"};
    request.tickets = {linear("ENG-412", "Rate limits for the public API", "Todo", 3)};
    request.thread = {
        said(requesterC(), "1h",
            "Two customers hammered /v2/projects last week and slowed everyone down. We need rate limits on the "
            "public API before the launch."),
        botSaid("40m",
            "Should limits apply per API key or per org? Per org is fairer to customers with many keys, but per key is "
            "simpler to explain."),
    };
    return request;
}

IntakeRequest invoicePDF()
{
    IntakeRequest request;
    request.id = "req-invoice-pdf";
    request.source = IntakeSource{IntakeSource::Jira{}};
    request.requester = requesterC();
    request.title = "Customers can't download invoice PDFs over 10 MB";
    request.when = "2h";
    request.suggestedGoal = "Billing v2";
    request.tickets = {jira("SUP-1182", "Invoice PDF download times out", "Open", 9),
        jira("SUP-1190", "Annual invoice won't download (Acme)", "Open", 4),
        jira("SUP-1194", "Large invoice PDF error", "Open", 1)};
    request.thread = {said(requesterC(), "2h",
        "Three enterprise customers can't download their annual invoices. The PDF request times out after 30s once "
        "the file is over ~10 MB.")};
    return request;
}

IntakeRequest enterpriseSSO()
{
    IntakeRequest request;
    request.id = "req-sso";
    request.source = slack();
    request.requester = requesterA();
    request.title = "SSO for enterprise orgs";
    request.when = "2d";
    request.status = IntakeStatus::accepted("ATL-160");
    request.suggestedGoal = "Auth overhaul";
    request.tickets = {jira("SALES-77", "Acme: SAML SSO requirement", "In Progress", 5),
        linear("ENG-388", "Enterprise SSO (SAML + OIDC)", "In Progress", 11)};
    request.thread = {
        said(requesterA(), "2d", "@tarvo three enterprise deals are blocked on SSO. They need SAML, and one also needs OIDC."),
        botSaid("2d", "Tracking this as ATL-160. Tarvo-4 is planning it, and I'll post questions in this thread."),
        botSaid("12m",
            "Question from Tarvo-4: should users who sign in through SAML be auto-provisioned into the org's default "
            "team, or need an invite first?",
            "ATL-160"),
        said(requesterA(), "4m",
            "All three prospects expect auto-provisioning (JIT). An invite step would be a dealbreaker for Acme."),
    };
    return request;
}

} // namespace

const Agent& requesterA()
{
    static const Agent person = requester("Maya Okafor", 0x0E9F8E);
    return person;
}

const Agent& requesterB()
{
    static const Agent person = requester("Jonas Brandt", 0x8B5CF6);
    return person;
}

const Agent& requesterC()
{
    static const Agent person = requester("Priya Raman", 0xD97706);
    return person;
}

const std::vector<IntakeRequest>& seedIntake()
{
    static const std::vector<IntakeRequest> requests{mobileLogout(), publicRateLimits(), invoicePDF(), enterpriseSSO()};
    return requests;
}

const std::map<std::string, std::vector<TicketLink>>& seedTicketLinks()
{
    static const std::map<std::string, std::vector<TicketLink>> links{
        {"ATL-160",
            {linear("ENG-388", "Enterprise SSO (SAML + OIDC)", "In Progress", 11),
                jira("SALES-77", "Acme: SAML SSO requirement", "In Progress", 5)}},
        {"ATL-147", {linear("ENG-351", "Refresh tokens never rotate", "In Progress", 4)}},
        {"BIL-91",
            {jira("SUP-1104", "Customer charged twice after webhook retry", "In Progress", 7),
                linear("ENG-402", "Stripe webhook idempotency", "In Review", 2)}},
    };
    return links;
}

const std::vector<IntakeIntegration>& integrations()
{
    static const std::vector<IntakeIntegration> sources{
        {"Slack", "#tarvo-requests \u00B7 @tarvo anywhere", "number", ColorPair::fromHex(0xE01E5A, 0xE01E5A)},
        {"Linear", "ENG, MOB \u00B7 issues labelled tarvo", "line.diagonal", ColorPair::fromHex(0x5E6AD2, 0x5E6AD2)},
        {"Jira", "SUP \u00B7 tickets assigned to Tarvo", "diamond.fill", ColorPair::fromHex(0x2684FF, 0x2684FF)},
    };
    return sources;
}

} // namespace ZezuzozData
