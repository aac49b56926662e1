// The sample organisation's work beyond its task records: the tasks waiting for a machine, the local
// queue, and the tables the demo task list takes by task id (sharing, efforts, dependencies,
// diagrams, artifacts, mockups).

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace ZezuzozData {

namespace {

ZezuzozTask waitingTask(std::string id, std::string goal, std::string title, const Agent& agent, std::string detail,
                        std::string brief, DayRange span)
{
    ZezuzozTask task;
    task.id = std::move(id);
    joinSampleGoal(task, goal);
    task.title = std::move(title);
    task.state = TaskState::building;
    task.agent = agent;
    task.owner = oskar();
    task.detail = std::move(detail);
    task.updated = "7m";
    task.brief = std::move(brief);
    task.span = span;
    return task;
}

constexpr const char* signInPage = "https://app.example.com/login";
constexpr const char* securityPage = "https://app.example.com/settings/security";

Mockup screenMockup(std::string id, std::string title, std::string screen, std::string url,
                    std::vector<std::string> notes, int version = 1)
{
    Mockup mockup;
    mockup.id = std::move(id);
    mockup.title = std::move(title);
    mockup.kind = Mockup::Screen{std::move(screen), std::move(url)};
    mockup.notes = std::move(notes);
    mockup.version = version;
    return mockup;
}

Mockup terminalMockup(std::string id, std::string title, std::vector<TermMockLine> lines,
                      std::vector<std::string> notes, int version = 1)
{
    Mockup mockup;
    mockup.id = std::move(id);
    mockup.title = std::move(title);
    mockup.kind = Mockup::Terminal{std::move(lines)};
    mockup.notes = std::move(notes);
    mockup.version = version;
    return mockup;
}

using Style = TermMockLine::Style;

std::vector<TermMockLine> lockoutResponse()
{
    return {
        {"$ for i in {1..6}; do curl -s -o /dev/null -w \"%{http_code} \" -X POST $API/login -d @bad.json; done",
            Style::command, std::nullopt},
        {"401 401 401 401 401 429", Style::highlight, 1},
        {"$ curl -i -X POST $API/login -d @bad.json", Style::command, std::nullopt},
        {"HTTP/2 429", Style::error, std::nullopt},
        {"retry-after: 892", Style::highlight, 2},
        {"x-ratelimit-scope: account", Style::output, std::nullopt},
        {"{\"error\":\"too_many_attempts\",\"retry_in\":892}", Style::dim, std::nullopt},
    };
}

std::vector<TermMockLine> deprecatedAlias()
{
    return {
        {"$ curl -i -X POST $API/api/auth/token -H \"Cookie: rt=\u2026\"", Style::command, std::nullopt},
        {"HTTP/2 200", Style::output, std::nullopt},
        {"deprecation: true", Style::highlight, 1},
        {"sunset: Thu, 14 Jan 2027 00:00:00 GMT", Style::highlight, std::nullopt},
        {"link: </api/auth/refresh>; rel=\"successor-version\"", Style::highlight, 2},
        {"set-cookie: rt=\u2026; HttpOnly; Secure; SameSite=Strict", Style::dim, std::nullopt},
    };
}

std::vector<TermMockLine> reuseDetected()
{
    return {
        {"$ curl -s -X POST $API/api/auth/refresh -H \"Cookie: rt=$OLD_TOKEN\" | jq", Style::command, std::nullopt},
        {"{", Style::output, std::nullopt},
        {"  \"error\": \"refresh_token_reused\",", Style::error, 1},
        {"  \"revoked\": \"family\"", Style::highlight, std::nullopt},
        {"}", Style::output, std::nullopt},
    };
}

// A settings page with the person's passkeys: two columns on a desktop, one on a tablet, tabs and
// cards on a phone. No scripts.
constexpr const char* passkeysPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Security · Passkeys</title>
<style>
body{margin:0;font:14px -apple-system,system-ui,sans-serif;background:#f4f5f7;color:#1d2330}
header{display:flex;align-items:center;gap:10px;padding:14px 24px;background:#fff;border-bottom:1px solid #e2e4e8}
header .badge{font-size:11px;padding:2px 8px;border-radius:10px;background:#eef0f4}
header .email{margin-left:auto;color:#6a707a}
main{display:flex;gap:24px;padding:24px}
nav{display:flex;flex-direction:column;gap:4px;min-width:160px}
nav a{padding:6px 10px;border-radius:6px;color:#1d2330;text-decoration:none}
nav a.current{background:#e6efff;color:#1f5fd6}
.card{flex:1;background:#fff;border:1px solid #e2e4e8;border-radius:12px;padding:20px}
.rows{display:grid;grid-template-columns:1fr 1fr;gap:12px;margin:16px 0}
.row{display:flex;align-items:center;gap:10px;border:1px solid #e2e4e8;border-radius:8px;padding:10px}
.row .where{flex:1}.row small{color:#6a707a;display:block}
button{border:1px solid #d0d4da;background:#fff;border-radius:6px;padding:5px 10px}
button.add{background:#1f6feb;color:#fff;border:none;padding:8px 14px}
@media (max-width:1000px){.rows{grid-template-columns:1fr}}
@media (max-width:700px){main{flex-direction:column}nav{flex-direction:row;overflow-x:auto}
header .email{display:none}.row{flex-wrap:wrap}button.add{width:100%}}
</style></head>
<body>
<header><strong>Acme Cloud</strong><span class="badge">Settings</span><span class="email">linnea@example.com</span></header>
<main>
<nav><a href="#">Profile</a><a class="current" href="#">Security</a><a href="#">Notifications</a><a href="#">Billing</a></nav>
<section class="card">
<h2>Passkeys</h2>
<p>Sign in with your fingerprint, face or a security key instead of a password.</p>
<div class="rows">
<div class="row"><span>💻</span><div class="where">MacBook Pro<small>iCloud Keychain · used today</small></div><button>Remove</button></div>
<div class="row"><span>📱</span><div class="where">iPhone 16<small>iCloud Keychain · used 3 days ago</small></div><button>Remove</button></div>
<div class="row"><span>🔑</span><div class="where">YubiKey 5C<small>Security key · used last month</small></div><button>Remove</button></div>
</div>
<button class="add">Add a passkey</button>
</section>
</main>
</body></html>
)";

Mockup passkeysHTML()
{
    Mockup mockup;
    mockup.id = "passkeys-html";
    mockup.title = "Passkeys (HTML)";
    mockup.kind = Mockup::Html{passkeysPage, securityPage};
    mockup.notes = {"Two columns on a desktop, one under the other on a tablet.",
        "On a phone the nav becomes tabs and each passkey a card."};
    return mockup;
}

Mockup approvedScreen(std::string id, std::string title, std::string screen, std::vector<std::string> notes,
                      double match, std::vector<std::string> differences)
{
    Mockup mockup = screenMockup(std::move(id), std::move(title), std::move(screen), securityPage, std::move(notes));
    mockup.status = Mockup::Status::approved;
    mockup.match = match;
    mockup.differences = std::move(differences);
    return mockup;
}

Wire::Artifact artifact(std::string id, std::string title, Wire::ArtifactKind kind, std::string summary,
                        const std::string& attachment, std::string name, std::string mime, std::uint64_t bytes,
                        std::uint32_t version)
{
    std::string file = "/attachments/";
    file += attachment;
    file += '/';
    file += name;
    return Wire::Artifact{std::move(id), std::move(title), kind, std::move(summary), std::move(file), std::move(mime),
        bytes, "builder", 0, version};
}

constexpr const char* lockoutFlowchart = R"(flowchart LR
  request[Login request] --> ip{IP over its limit?}
  ip -- yes --> tooMany[429: try again later]
  ip -- no --> account{Account over its limit?}
  account -- yes --> locked[Locked out for 15 minutes]
  account -- no --> password{Password right?}
  password -- no --> count[Count the attempt against both limits]
  count --> request
  password -- yes --> signedIn[Signed in, both limits reset]
)";

} // namespace

const std::vector<ZezuzozTask>& queuedTasks()
{
    static const std::vector<ZezuzozTask> tasks = [] {
        const std::vector<Agent>& tarvo = agents();
        ZezuzozTask versions = waitingTask("DOC-7", "Docs site", "Version switcher for the docs", tarvo[3],
            "Machine offline \u00B7 resumes in 3m", "Let readers switch between v1 and v2 docs without losing their place.",
            {10, 18});
        versions.progress = 0.4;
        ZezuzozTask dunning = waitingTask("BIL-95", "Billing v2", "Dunning emails for failed payments", tarvo[1],
            "Queued \u00B7 needs Stripe keys",
            "Email customers on the 1st, 3rd and 7th day after a payment fails, then pause the workspace.", {12, 19});
        // Not ONB-24: that id is the sample sign-in task already, and one id names one task.
        ZezuzozTask emptyStates = waitingTask("ONB-25", "Onboarding revamp", "Empty states for new workspaces",
            tarvo[2], "Queued \u00B7 next team slot",
            "Friendly empty states with a next step for goals, inbox and scratchpad.", {12, 20});
        ZezuzozTask lazyRoutes = waitingTask("PRF-15", "Performance budget",
            "Lazy-load the editor on the remaining 9 routes", tarvo[0], "Queued for Oskar's machines",
            "Follow-up split out of PRF-12.", {12, 17});
        lazyRoutes.splitFrom = "PRF-12";
        return std::vector<ZezuzozTask>{versions, dunning, emptyStates, lazyRoutes};
    }();
    return tasks;
}

const std::vector<QueuedTask>& seedQueue()
{
    static const std::vector<QueuedTask> queue{
        {"BIL-95", "Stripe test keys", "18m"}, {"ONB-25", std::nullopt, "9m"}, {"PRF-15", std::nullopt, "4m"}};
    return queue;
}

const std::set<std::string>& seedShareable()
{
    // ONB-25 is the queued empty-states task (see queuedTasks); the sign-in task ONB-24 is not shareable.
    static const std::set<std::string> ids{"ATL-144", "ATL-149", "ATL-150", "ATL-158", "ATL-160", "BIL-93", "BIL-95",
        "DOC-5", "DOC-7", "ONB-21", "ONB-25"};
    return ids;
}

const std::map<std::string, std::string>& seedEfforts()
{
    static const std::map<std::string, std::string> efforts{
        {"ATL-136", "Login revamp"},
        {"ATL-138", "Login revamp"},
        {"ATL-149", "Login revamp"},
        {"ATL-152", "Login revamp"},
        {"ATL-163", "Login revamp"},
        {"BIL-91", "Stripe hardening"},
        {"BIL-85", "Stripe hardening"},
    };
    return efforts;
}

const std::map<std::string, std::vector<std::string>>& seedAfter()
{
    static const std::map<std::string, std::vector<std::string>> after{{"ATL-152", {"ATL-149", "ATL-163"}}};
    return after;
}

const std::map<std::string, std::vector<Wire::Diagram>>& seedDiagrams()
{
    static const std::map<std::string, std::vector<Wire::Diagram>> diagrams{
        {"ATL-152",
            {{"D1", "Login attempt with rate limits", lockoutFlowchart,
                {"Both limits are checked before the password, so a locked account costs no hash.",
                    "A right password resets both counters."}}}},
    };
    return diagrams;
}

const std::map<std::string, std::vector<Wire::Artifact>>& seedArtifacts()
{
    using Kind = Wire::ArtifactKind;
    static const std::map<std::string, std::vector<Wire::Artifact>> artifacts{
        {"ATL-152",
            {artifact("art-chart", "Lockout attempts", Kind::html,
                 "Sign-in attempts per minute before and after the lockout, drawn from the load test",
                 "00000000-0000-4000-8000-0000000a0001", "lockout-chart.html", "text/html", 1528, 2),
                artifact("art-flow", "Lockout flow", Kind::svg,
                    "How a fifth wrong password locks the account for 15 minutes",
                    "00000000-0000-4000-8000-0000000a0002", "lockout-flow.svg", "image/svg+xml", 892, 1)}},
        {"ATL-136",
            {artifact("art-notes", "Lockout thresholds", Kind::markdown, "The limits the lockout uses, as a table",
                "00000000-0000-4000-8000-0000000a0003", "lockout-thresholds.md", "text/markdown", 377, 1)}},
    };
    return artifacts;
}

const std::map<std::string, std::vector<Mockup>>& seedMockups()
{
    static const std::map<std::string, std::vector<Mockup>> mockups{
        {"ATL-141",
            {screenMockup("default", "Sign in (unchanged)", "loginDefault", signInPage,
                {"The swap is invisible: the login page looks and behaves as it does today."})}},
        {"ATL-152",
            {screenMockup("locked", "Locked out", "loginLockedOut", signInPage,
                 {"Banner replaces the inline \"wrong password\" error and says when to try again.",
                     "Button is disabled and counts down instead of failing silently.",
                     "Reset link stays available, so locked-out users have a way forward."},
                 2),
                screenMockup("default", "Sign in (unchanged)", "loginDefault", signInPage,
                    {"No visual change until the 5th failed attempt."}),
                terminalMockup("api", "API response", lockoutResponse(),
                    {"The 6th attempt in 15 minutes gets a 429, per account and per IP.",
                        "retry-after drives the countdown on the login page."})}},
        {"ATL-150",
            {approvedScreen("sessions", "Active sessions", "sessions",
                 {"This device is labelled and can't be signed out from here.",
                     "One destructive button, below the list it affects."},
                 0.97,
                 {"Button reads \"Sign out of all devices\" instead of \"Sign out everywhere\"",
                     "Last-active times use relative dates"}),
                approvedScreen("confirm", "Confirm", "sessionsConfirm",
                    {"Says how many devices, and that this one stays signed in."}, 1.0, {})}},
        {"ATL-147",
            {terminalMockup("alias", "Deprecated alias", deprecatedAlias(),
                 {"Old endpoint keeps working for mobile 2.13 but announces it's going away.",
                     "Points clients at the new route."},
                 2),
                terminalMockup("reuse", "Reuse detected", reuseDetected(),
                    {"Replaying a rotated token fails and revokes every token in its family."})}},
        {"ATL-161",
            {screenMockup("passkeys", "Passkeys", "passkeys", securityPage,
                 {"Each passkey shows where it lives and when it was last used.",
                     "Adding one starts the browser's passkey prompt directly."}),
                passkeysHTML()}},
    };
    return mockups;
}

} // namespace ZezuzozData
