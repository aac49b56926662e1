// The sample organisation's tasks: between them every state but the backlog and closed, and every
// block of the task page.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace ZezuzozData {

namespace {

using Progress = PlanStep::Progress;
using ProofKind = DoneCriterion::ProofKind;
using ProofStatus = DoneCriterion::Status;

constexpr const char* sampleRepository = "https://github.com/example-org/web-app";

const Agent& tarvo(std::size_t number)
{
    return agents().at(number - 1);
}

struct TaskRow {
    const char* id;
    const char* goal;
    const char* title;
    TaskState state;
    std::optional<Agent> agent;
    const Agent& owner;
    const char* detail;
    const char* updated;
    DayRange span;
};

ZezuzozTask task(const TaskRow& row)
{
    ZezuzozTask made;
    made.id = row.id;
    joinSampleGoal(made, row.goal);
    made.title = row.title;
    made.state = row.state;
    made.agent = row.agent;
    made.owner = row.owner;
    made.detail = row.detail;
    made.updated = row.updated;
    made.span = row.span;
    return made;
}

PullRequest pullRequest(int number, PullRequest::State state, std::set<std::string> failing = {},
                        std::set<std::string> running = {})
{
    return PullRequest{number, state, CICheck::standard(failing, running), std::nullopt, std::nullopt, std::nullopt};
}

void size(ZezuzozTask& task, int files, int lines, bool estimated, std::vector<std::string> areas = {})
{
    task.footprint = Footprint{files, lines, estimated};
    task.areas = std::move(areas);
}

PlanStep step(std::string text, std::string file, std::optional<Progress> progress = std::nullopt,
              std::optional<PlanStep::Change> change = std::nullopt)
{
    return PlanStep{std::move(text), std::move(file), std::move(change), progress};
}

ActivityItem line(const Agent& who, std::string text, std::string when)
{
    return ActivityItem{who.name, std::move(text), std::move(when), who.github};
}

void sessionStore(ZezuzozTask& task)
{
    task.brief = "Move sessions out of Postgres into Redis so token lookups stop hitting the primary database on "
                 "every request.";
    task.plan = {
        step("Add a Redis client with connection pooling", "lib/redis.ts", Progress::done),
        step("Implement a SessionStore interface over Redis", "lib/session/redis-store.ts", Progress::done),
        step("Dual-write sessions to Postgres and Redis", "lib/session/index.ts", Progress::done),
        step("Drafting next step\u2026", "", Progress::active),
    };
    task.changeRequests = {{QUuid::createUuid(), me(),
        "Keep the in-memory store for local dev so nobody needs Redis running to work on the app.", std::nullopt,
        ChangeRequest::Status::queued, "2m", "Tarvo-3 will fold this into the plan"}};
    task.doneWhen = {
        {"p95 session lookup under 5ms in staging", ProofKind::terminal, ProofStatus::pending, std::nullopt},
        {"No session reads hit Postgres after cutover", ProofKind::screenshot, ProofStatus::pending, std::nullopt},
    };
    task.liveLog = "Reading lib/session/postgres-store.ts";
}

void enterpriseSSO(ZezuzozTask& task)
{
    task.brief = "Let enterprise customers sign in through their own identity provider, with SAML 2.0 and OIDC both "
                 "supported from day one.";
    task.question = "Should users who sign in through SAML be auto-provisioned into the org's default team, or should "
                    "they need an invite first?";
    task.questionOptions = {"Auto-provision", "Require invite"};
    task.activity = {line(tarvo(4), "Asked a question", "12m"), line(tarvo(4), "Drafted 3 of 5 plan steps", "18m")};
}

void loginRateLimits(ZezuzozTask& task)
{
    task.plan = {
        step("Count login attempts per IP and per account in a sliding window", "lib/auth/rate-limit.ts"),
        step("Check both limits before the password is verified", "app/api/auth/login/route.ts"),
        step("Answer 429 with Retry-After once a limit is reached", "lib/auth/responses.ts"),
        step("Tests for both limits and their reset", "tests/auth/rate-limit.test.ts"),
    };
}

void midCycleProration(ZezuzozTask& task)
{
    task.plan = {
        step("Add proration columns to invoice line items", "db/migrations/0051_proration.sql"),
        step("Work out the unused time of the old plan to the second", "lib/billing/proration.ts"),
        step("Credit it against the new plan's first invoice", "lib/billing/invoices.ts"),
        step("Show the prorated amount before the change is confirmed", "app/billing/change-plan/page.tsx"),
        step("Tests for upgrades, downgrades and same-day changes", "tests/billing/proration.test.ts"),
    };
}

void bundleSizeGate(ZezuzozTask& task)
{
    task.plan = {
        step("Measure each entry bundle after the production build", "scripts/bundle-size.mjs"),
        step("Compare with the budgets and fail the job over one", ".github/workflows/ci.yml"),
        step("Post the sizes on the pull request", "scripts/bundle-size.mjs"),
    };
}

void tokenRotation(ZezuzozTask& task)
{
    task.brief = "Rotate the refresh token on every use and revoke the whole token family if an old token is "
                 "replayed. Clients should retry once on 401 with the new token.";
    task.planVersion = 2;
    task.plan = {
        step("Add refresh_tokens table with family id and rotated_at", "db/migrations/0042_refresh_tokens.sql"),
        step("Issue a rotating refresh token on login", "lib/auth/session.ts"),
        step("Detect reuse and revoke the token family", "lib/auth/refresh.ts"),
        step("Update the refresh route handler", "app/api/auth/refresh/route.ts"),
        step("Keep /api/auth/token as a deprecated alias until mobile 2.14 ships", "app/api/auth/token/route.ts",
            std::nullopt, PlanStep::Added{}),
        step("Client retries once on 401 with the new token", "lib/api.ts"),
        step("Tests for rotation, reuse, expiry and the legacy alias", "tests/auth.test.ts", std::nullopt,
            PlanStep::Modified{"Tests for rotation, reuse and expiry"}),
    };
    task.activity = {
        line(oskar(), "Approved plan v2", "1m"),
        line(tarvo(1), "Revised the plan to v2 (+1 step, 1 changed)", "2m"),
        line(oskar(), "Requested a change on step 4", "3m"),
        line(tarvo(1), "Plan v1 ready for review", "4m"),
        line(me(), "Moved from Drafting to Planning", "21m"),
    };
    task.viewers = {oskar()};
    task.approvals = {oskar()};
    task.approvalsNeeded = 2;
    task.comments = {
        {oskar(), "@ldorvan can we keep the old refresh endpoint around for one release? The mobile app still calls it.",
            "3m", "Step 4", std::nullopt, "c-tok-1"},
        {tarvo(1),
            "Good call. I'll add a step to keep /api/auth/token as a deprecated alias until mobile 2.14 ships.", "2m",
            "Step 4", std::nullopt, "c-tok-2", std::nullopt, "c-tok-1"},
    };
    task.changeRequests = {{QUuid::createUuid(), oskar(),
        "Keep the old refresh endpoint around for one release. Mobile still calls it.", "Step 4",
        ChangeRequest::Status::applied, "3m", "Applied in v2"}};
    task.doneWhen = {
        {"Replaying a rotated refresh token revokes the whole family", ProofKind::tests, ProofStatus::pending},
        {"/api/auth/token still returns 200 with a Deprecation header", ProofKind::terminal, ProofStatus::pending},
        {"A signed-in user stays signed in through a forced 401 refresh", ProofKind::video, ProofStatus::pending},
        {"No new type errors or lint warnings", ProofKind::terminal, ProofStatus::pending},
    };
}

void authMiddleware(ZezuzozTask& task)
{
    task.brief = "Pull the duplicated session and role checks out of 34 route handlers into a single middleware.";
    task.planVersion = 3;
    task.plan = {
        step("Inventory auth checks across route handlers", "app/api/**/route.ts", Progress::done),
        step("Create withAuth middleware with role options", "lib/auth/middleware.ts", Progress::done,
            PlanStep::Modified{"Create a requireRole wrapper for each route"}),
        step("Migrate /api/projects routes", "app/api/projects", Progress::done),
        step("Migrate /api/billing routes", "app/api/billing", Progress::active),
        step("Migrate the remaining routes", "app/api", Progress::pending),
        step("Delete the inline requireSession checks", "lib/auth/legacy.ts", Progress::pending, PlanStep::Added{}),
        step("Tests for each role and the unauthenticated path", "tests/middleware.test.ts", Progress::pending),
    };
    task.activity = {
        line(oskar(), "Queued a change for after step 4", "6m"),
        line(tarvo(2), "Finished step 3 \u00B7 12 routes migrated", "9m"),
        line(me(), "Approved plan v3", "52m"),
    };
    task.changeRequests = {{QUuid::createUuid(), oskar(),
        "Reuse the existing withSession helper instead of adding a second wrapper.", std::nullopt,
        ChangeRequest::Status::queued, "8m", "Applies after step 4"}};
    task.liveLog = "Editing app/api/billing/invoices/route.ts";
    task.doneWhen = {
        {"Middleware type-checks cleanly", ProofKind::terminal, ProofStatus::proven,
            DoneCriterion::Terminal{"npx tsc --noEmit", {"\u2713 No errors in 1,284 files (6.2s)"}}},
        {"No route handler calls requireSession directly", ProofKind::terminal, ProofStatus::proving,
            DoneCriterion::Terminal{"grep -rc requireSession app/api | grep -v ':0'",
                {"app/api/billing/invoices/route.ts:2", "app/api/billing/plans/route.ts:1", "",
                    "3 matches left \u00B7 all in step 4 scope"}}},
        {"Existing auth tests still pass", ProofKind::tests, ProofStatus::proving,
            DoneCriterion::Tests{"tests/auth", 31, 0}},
        {"Unauthenticated request to /api/billing returns 401", ProofKind::terminal, ProofStatus::pending},
    };
}

Comment githubComment(std::string text, std::string when, std::string anchor, std::string id, std::string url)
{
    return Comment{pebblecat(), std::move(text), std::move(when), std::move(anchor), std::nullopt, std::move(id),
        std::nullopt, std::nullopt, "github", std::move(url)};
}

void joseSwap(ZezuzozTask& task)
{
    task.brief = "`jsonwebtoken` pulls in Node's crypto module, so it cannot run on the edge runtime. This swaps it "
                 "for `jose` everywhere we sign or verify tokens.\n\n"
                 "## Why now\n\n"
                 "The session middleware has to move to the edge to meet the latency budget, and it verifies a "
                 "token on every request.\n\n"
                 "## What changes\n\n"
                 "- One module, `lib/auth/jwt.ts`, signs and verifies on top of `jose`.\n"
                 "- Every caller awaits the now asynchronous `sign` and `verify` helpers.\n"
                 "- Tokens already issued keep verifying: same algorithm, same key IDs, same claims.\n\n"
                 "## Out of scope\n\n"
                 "Rotating the signing keys, and moving the refresh endpoint to the edge.";
    task.plan = {
        step("Wrap sign and verify around jose", "lib/auth/jwt.ts", Progress::done),
        step("Await the new async helpers at every call site", "app/api/auth/refresh/route.ts", Progress::done),
        step("Verify sessions in the edge middleware", "middleware.ts", Progress::done),
        step("Await tokens in the WebSocket upgrade", "server/ws/upgrade.ts", Progress::done),
        step("Remove jsonwebtoken and add jose", "package.json", Progress::done),
        step("Update the auth tests for async tokens", "tests/auth/jwt.test.ts", Progress::done),
    };
    task.activity = {line(tarvo(2), "Attached 4 proofs \u00B7 ready for review", "1h"),
        line(tarvo(2), "Opened PR #489", "1h")};
    const std::string pullPage = std::string(sampleRepository) + "/pull/489";
    task.comments = {
        githubComment("Looks right overall, but the verify call should pin the algorithm before this ships.", "40m",
            "Review \u00B7 requested changes", "gh-2001", pullPage + "#pullrequestreview-2001"),
        githubComment("Pass `algorithms: ['RS256']` to `jwtVerify` here, or a token signed with another algorithm "
                      "would be accepted.",
            "38m", "lib/auth/jwt.ts:21", "gh-2002", pullPage + "#discussion_r2002"),
    };
    task.doneWhen = {
        {"jsonwebtoken is gone from the dependency tree", ProofKind::terminal, ProofStatus::proven,
            DoneCriterion::Terminal{"npm ls jsonwebtoken", {"web-app@2.13.0 /workspace/web-app", "\u2514\u2500\u2500 (empty)"}}},
        {"Auth test suite passes", ProofKind::tests, ProofStatus::proven, DoneCriterion::Tests{"tests/auth", 48, 0}},
        {"Sign-in works end to end on the edge runtime", ProofKind::video, ProofStatus::proven,
            DoneCriterion::Video{"Sign in \u2192 refresh \u2192 sign out on preview deploy", "0:42", std::nullopt}},
        {"Login page renders unchanged", ProofKind::screenshot, ProofStatus::proven,
            DoneCriterion::Screenshot{"Login page on the preview deploy", std::nullopt}},
    };
}

void signOutEverywhere(ZezuzozTask& task)
{
    task.brief = "Add a \"Sign out everywhere\" button to account settings that revokes every session for the user.";
    task.doneWhen = {
        {"Signing out on one device ends sessions on the others", ProofKind::tests, ProofStatus::failed,
            DoneCriterion::Tests{"e2e/sign-out", 11, 1}},
        {"Settings page shows the new button", ProofKind::screenshot, ProofStatus::proven,
            DoneCriterion::Screenshot{"Security settings on the preview deploy", std::nullopt}},
    };
}

void checksNotRunHere(ZezuzozTask& task)
{
    using Wire::NotRunKind;
    using Wire::NotRunStatus;
    const std::string jobs = std::string(sampleRepository) + "/actions/runs/7001/job/";
    task.checksNotRun = {
        {"pytest tests/gpu", "needs gpu", NotRunKind::requirement, NotRunStatus::open, "droplet", 0},
        {"make test ARCH=arm64", "proved by gha:arm64-build", NotRunKind::requirement, NotRunStatus::covered,
            "droplet", 0, std::nullopt, std::nullopt, 0, "arm64-build", jobs + "1"},
        {"pnpm e2e --project=firefox", "gha:browser-tests failed", NotRunKind::requirement,
            NotRunStatus::failed, "droplet", 0, std::nullopt, std::nullopt, 0, "browser-tests", jobs + "2"},
    };
}

// Adds the task of the row; the reference stays good while the list has room for it.
ZezuzozTask& add(std::vector<ZezuzozTask>& tasks, const TaskRow& row)
{
    return tasks.emplace_back(task(row));
}

// The tasks of the goal "Auth overhaul".
void authOverhaul(std::vector<ZezuzozTask>& tasks)
{
    using State = TaskState;
    using PR = PullRequest::State;
    const Agent& linnea = me();
    const Agent& teammate = oskar();
    add(tasks, {"ATL-161", "Auth overhaul", "Passkey enrollment flow in account settings", State::drafting, {}, linnea,
        "Edited 2h ago", "2h", {11, 26}});
    add(tasks, {"ATL-163", "Auth overhaul", "Audit session cookie flags", State::drafting, {}, teammate, "Edited yesterday",
        "1d", {10, 14}});
    auto& atl158 = add(tasks, {"ATL-158", "Auth overhaul", "Migrate session store to Redis", State::planning, tarvo(3),
        teammate, "Drafting plan \u00B7 step 4", "now", {11, 22}});
    sessionStore(atl158);
    size(atl158, 5, 300, true, {"Auth"});
    auto& atl160 = add(tasks, {"ATL-160", "Auth overhaul", "SSO for enterprise orgs (SAML + OIDC)", State::planning, tarvo(4),
        linnea, "Blocked on a question", "12m", {10, 28}});
    atl160.needsYou = true;
    enterpriseSSO(atl160);
    auto& atl147 = add(tasks, {"ATL-147", "Auth overhaul", "Refresh-token rotation with reuse detection",
        State::awaitingApproval, tarvo(1), linnea, "Plan v2 ready \u00B7 7 steps", "2m", {9, 19}});
    atl147.needsYou = true;
    tokenRotation(atl147);
    size(atl147, 7, 380, true, {"Auth", "Migrations"});
    auto& atl152 = add(tasks, {"ATL-152", "Auth overhaul", "Rate-limit login attempts per IP and account",
        State::awaitingApproval, tarvo(1), teammate, "Plan ready \u00B7 4 steps", "26m", {10, 18}});
    atl152.needsYou = true;
    loginRateLimits(atl152);
    size(atl152, 4, 180, true, {"Auth"});
    auto& atl144 = add(tasks, {"ATL-144", "Auth overhaul", "Extract auth middleware from route handlers", State::building,
        tarvo(2), linnea, "Step 4 of 7", "now", {8, 15}});
    atl144.progress = 0.57;
    authMiddleware(atl144);
    size(atl144, 34, 1240, false, {"Auth", "Billing"});
    atl144.pr = pullRequest(487, PR::draft, {}, {"unit tests", "e2e"});
    auto& atl149 = add(tasks, {"ATL-149", "Auth overhaul", "Email magic-link fallback", State::building, tarvo(5), teammate,
        "Writing tests", "now", {10, 17}});
    atl149.progress = 0.22;
    size(atl149, 6, 260, false, {"Auth"});
    atl149.pr = pullRequest(488, PR::draft, {}, {"e2e"});
    auto& atl141 = add(tasks, {"ATL-141", "Auth overhaul", "Replace jsonwebtoken with jose", State::reviewing, tarvo(2),
        teammate, "0 of 2 reviews", "1h", {5, 12}});
    atl141.diff = LineCounts{170, 128};
    joseSwap(atl141);
    size(atl141, 9, 298, false, {"Auth"});
    atl141.pr = pullRequest(489, PR::open);
    auto& atl150 = add(tasks, {"ATL-150", "Auth overhaul", "Sign out across all devices", State::reviewing, tarvo(5), linnea,
        "1 check failing", "35m", {7, 13}});
    atl150.diff = LineCounts{96, 12};
    atl150.checksFailing = true;
    signOutEverywhere(atl150);
    size(atl150, 6, 108, false, {"Auth"});
    atl150.pr = pullRequest(491, PR::open, {"e2e"});
    add(tasks, {"ATL-133", "Auth overhaul", "Auth guard for the assistant panel", State::merged, tarvo(1), linnea,
        "#482 \u00B7 1d ago", "1d", {3, 10}})
        .pr = pullRequest(482, PR::merged);
    add(tasks, {"ATL-136", "Auth overhaul", "Password reset tokens expire after 30 min", State::merged, tarvo(2), teammate,
        "#476 \u00B7 3d ago", "3d", {1, 8}});
    add(tasks, {"ATL-138", "Auth overhaul", "CSRF protection on form posts", State::merged, tarvo(3), linnea,
        "#471 \u00B7 4d ago", "4d", {0, 7}});
    add(tasks, {"ATL-139", "Auth overhaul", "Session telemetry events", State::merged, tarvo(5), linnea, "#468 \u00B7 5d ago",
        "5d", {2, 6}});
    add(tasks, {"ATL-145", "Auth overhaul", "Roll our own OAuth server", State::cancelled, {}, linnea,
        "Superseded by ATL-160", "6d", {0, 5}});
}

// The tasks of the goal "Billing v2".
void billingV2(std::vector<ZezuzozTask>& tasks)
{
    using State = TaskState;
    using PR = PullRequest::State;
    const Agent& teammate = oskar();
    auto& bil88 = add(tasks, {"BIL-88", "Billing v2", "Proration for mid-cycle plan changes", State::awaitingApproval,
        tarvo(2), teammate, "Plan ready \u00B7 5 steps", "18m", {8, 16}});
    bil88.needsYou = true;
    midCycleProration(bil88);
    size(bil88, 8, 420, true, {"Billing", "Migrations"});
    auto& bil91 = add(tasks, {"BIL-91", "Billing v2", "Idempotency keys on Stripe webhooks", State::reviewing, tarvo(5),
        teammate, "2 checks failing", "8m", {6, 13}});
    bil91.diff = LineCounts{142, 20};
    bil91.checksFailing = true;
    size(bil91, 3, 162, false, {"Billing"});
    bil91.pr = pullRequest(490, PR::open, {"unit tests", "e2e"});
    auto& bil93 = add(tasks, {"BIL-93", "Billing v2", "Usage-based metering pipeline", State::building, tarvo(2), teammate,
        "Step 2 of 5", "now", {9, 20}});
    bil93.progress = 0.4;
    size(bil93, 14, 610, false, {"Billing"});
    bil93.pr = pullRequest(492, PR::draft, {}, {"unit tests"});
    add(tasks, {"BIL-84", "Billing v2", "Invoice PDF redesign", State::merged, tarvo(3), teammate, "#459 \u00B7 6d ago", "6d",
        {0, 5}});
    add(tasks, {"BIL-85", "Billing v2", "Tax IDs on invoices", State::merged, tarvo(4), teammate, "#463 \u00B7 5d ago", "5d",
        {1, 6}});
}

// The tasks of the goal "Onboarding revamp".
void onboardingRevamp(std::vector<ZezuzozTask>& tasks)
{
    using State = TaskState;
    using PR = PullRequest::State;
    const Agent& linnea = me();
    const Agent& teammate = oskar();
    add(tasks, {"ONB-23", "Onboarding revamp", "Import a repo from GitHub during sign-up", State::drafting, {}, linnea,
        "Edited 3h ago", "3h", {12, 24}});
    auto& onb24 = add(tasks, {"ONB-24", "Onboarding revamp", "Sign in with Apple on the welcome screen", State::reviewing,
        tarvo(3), teammate, "1 check not run here", "6m", {8, 14}});
    onb24.diff = LineCounts{96, 14};
    onb24.machine = "droplet";
    checksNotRunHere(onb24);
    size(onb24, 4, 110, false, {"Onboarding"});
    onb24.pr = pullRequest(501, PR::open);
    auto& onb21 = add(tasks, {"ONB-21", "Onboarding revamp", "Workspace templates picker", State::planning, tarvo(3), linnea,
        "Drafting plan \u00B7 2 of 4", "5m", {10, 21}});
    size(onb21, 6, 340, true);
    auto& onb19 = add(tasks, {"ONB-19", "Onboarding revamp", "Invite-teammates step", State::reviewing, tarvo(4), linnea,
        "Needs a hand", "40m", {5, 12}});
    onb19.diff = LineCounts{88, 14};
    onb19.doneWhen = {{"The invite email renders correctly in two common mail clients", ProofKind::screenshot,
        ProofStatus::proving, std::nullopt}};
    size(onb19, 5, 102, false);
    onb19.pr = pullRequest(485, PR::open);
    add(tasks, {"ONB-17", "Onboarding revamp", "Welcome checklist", State::merged, tarvo(1), linnea, "#455 \u00B7 7d ago", "7d",
        {0, 4}});
}

// The tasks of the goal "Performance budget".
void performanceBudget(std::vector<ZezuzozTask>& tasks)
{
    using State = TaskState;
    using PR = PullRequest::State;
    const Agent& linnea = me();
    const Agent& teammate = oskar();
    auto& prf14 = add(tasks, {"PRF-14", "Performance budget", "Bundle-size gate in CI", State::awaitingApproval, tarvo(1),
        linnea, "Plan ready \u00B7 3 steps", "1h", {10, 15}});
    prf14.needsYou = true;
    bundleSizeGate(prf14);
    size(prf14, 2, 60, true);
    auto& prf12 = add(tasks, {"PRF-12", "Performance budget", "Lazy-load the code editor bundle", State::reviewing, tarvo(1),
        linnea, "Checks running \u00B7 4/6", "2h", {6, 12}});
    prf12.diff = LineCounts{61, 140};
    size(prf12, 4, 201, false);
    prf12.pr = pullRequest(483, PR::open, {}, {"e2e", "CodeQL"});
    add(tasks, {"PRF-9", "Performance budget", "Serve images as AVIF from the CDN", State::merged, tarvo(5), teammate,
        "#461 \u00B7 5d ago", "5d", {0, 6}});
    add(tasks, {"PRF-10", "Performance budget", "Cut cold start under 300ms", State::merged, tarvo(2), linnea,
        "#466 \u00B7 4d ago", "4d", {2, 8}});
}

// The tasks of the goal "Docs site".
void docsSite(std::vector<ZezuzozTask>& tasks)
{
    using State = TaskState;
    using PR = PullRequest::State;
    const Agent& teammate = oskar();
    auto& doc6 = add(tasks, {"DOC-6", "Docs site", "Generated API reference", State::planning, tarvo(4), teammate,
        "Exploring codebase\u2026", "now", {11, 30}});
    size(doc6, 16, 900, true);
    auto& doc5 = add(tasks, {"DOC-5", "Docs site", "Search with keyboard navigation", State::building, tarvo(5), teammate,
        "Step 5 of 7", "now", {7, 15}});
    doc5.progress = 0.7;
    size(doc5, 11, 480, false);
    doc5.pr = pullRequest(486, PR::draft, {}, {"preview deploy"});
    add(tasks, {"DOC-3", "Docs site", "MDX component library", State::merged, tarvo(3), teammate, "#450 \u00B7 9d ago", "9d",
        {0, 3}})
        .pr = PullRequest{450, PR::merged, {}, std::nullopt, "agent/doc-3", "main"};
}

std::vector<ZezuzozTask> buildTasks()
{
    std::vector<ZezuzozTask> tasks;
    // Room for every task up front: each one is finished through its reference before the next comes.
    tasks.reserve(32);
    authOverhaul(tasks);
    billingV2(tasks);
    onboardingRevamp(tasks);
    performanceBudget(tasks);
    docsSite(tasks);
    return tasks;
}

} // namespace

const std::vector<ZezuzozTask>& seedTasks()
{
    static const std::vector<ZezuzozTask> tasks = buildTasks();
    return tasks;
}

} // namespace ZezuzozData
