// The sample organisation's automated reviews and raised hands: a review that passed, one still
// running, one out of rounds, two handed to a person, and four hands with their options.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace ZezuzozData {

namespace {

using Verdict = ReviewRound::Verdict;
using Check = ReviewCheck::Verdict;
using Kind = ReviewFinding::Kind;
using Severity = ReviewFinding::Severity;

constexpr int sampleMaxRounds = 5;
// Every fixed sample finding was fixed in this round.
constexpr int fixRound = 2;

ReviewRound round(int number, Verdict verdict, int found, std::string when, std::optional<std::string> fix = std::nullopt)
{
    return ReviewRound{number, verdict, found, std::move(when), std::move(fix), std::nullopt, std::nullopt};
}

ReviewFinding finding(Kind kind, Severity severity, std::string text, std::optional<std::string> file, int raisedIn,
                      bool fixed)
{
    ReviewFinding made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.severity = severity;
    made.text = std::move(text);
    made.file = std::move(file);
    made.raisedIn = raisedIn;
    made.status = fixed ? ReviewFinding::Status{ReviewFinding::Fixed{fixRound}} : ReviewFinding::Status{ReviewFinding::Open{}};
    return made;
}

AutoReview review(std::vector<ReviewRound> rounds, std::string summary, std::vector<ReviewCheck> ask,
                  std::vector<ReviewCheck> proofs, std::vector<ReviewFinding> findings)
{
    return AutoReview{reviewer(), sampleMaxRounds, std::move(rounds), std::move(summary), std::move(ask),
        std::move(proofs), std::move(findings)};
}

AutoReview joseReview()
{
    return review({round(1, Verdict::changesRequested, 3, "2h", "a41c9e2 Await verify in the auth middleware"),
                      round(2, Verdict::passed, 0, "1h")},
        "Both fixes are in and covered by tests. Signing and verifying now go through jose everywhere; nothing is "
        "left to block on.",
        {{"Every sign and verify call uses jose", Check::met, std::nullopt},
            {"Tokens issued before the swap still verify", Check::met, "Same algorithm, key IDs and claims."},
            {"The edge middleware verifies sessions", Check::met, std::nullopt}},
        {{"jsonwebtoken is gone from the dependency tree", Check::met, std::nullopt},
            {"Auth test suite passes", Check::met, "48 passed."},
            {"Sign-in works end to end on the edge runtime", Check::met, "The video now runs through sign-out."},
            {"Login page renders unchanged", Check::met, std::nullopt}},
        {finding(Kind::code, Severity::blocker, "verify() is not awaited in the auth middleware.", "middleware.ts", 1,
             true),
            finding(Kind::risk, Severity::major, "The verify call accepts any signing algorithm.", "lib/auth/jwt.ts", 1,
                true),
            finding(Kind::proof, Severity::minor, "The proof video stops before the token is refreshed.", std::nullopt,
                1, true)});
}

AutoReview signOutReview()
{
    return review({round(1, Verdict::changesRequested, 2, "1h", "5be0d17 Revoke refresh tokens with the session"),
                      round(2, Verdict::changesRequested, 1, "50m", "c93a4f0 Purge the edge session cache on revoke"),
                      round(3, Verdict::inProgress, 0, "now")},
        "The button and the revocation are in, but the cross-device proof still fails: sessions stay cached at the "
        "edge for up to 60 seconds. Round 3 is re-checking now.",
        {{"A button in account settings signs out every device", Check::met, std::nullopt},
            {"Other devices lose access at once", Check::partial, "Up to 60 s late while the edge cache holds."}},
        {{"Signing out on one device ends sessions on the others", Check::missed, "e2e/sign-out fails 1 of 12."},
            {"Settings page shows the new button", Check::met, std::nullopt}},
        {finding(Kind::scope, Severity::blocker, "Edge-cached sessions survive the sign-out for up to 60 seconds.",
             "lib/session/edge-cache.ts", 2, false),
            finding(Kind::code, Severity::major, "Refresh tokens were not revoked with the session.",
                "lib/auth/session.ts", 1, true),
            finding(Kind::code, Severity::minor, "The confirm dialog counts this device too.",
                "app/settings/security/page.tsx", 1, true)});
}

AutoReview webhookReview()
{
    return review({round(1, Verdict::changesRequested, 2, "3h", "1f7e2aa Store processed event ids"),
                      round(2, Verdict::changesRequested, 1, "2h", "8d02c4b Reject replays inside the lock"),
                      round(3, Verdict::changesRequested, 1, "1h", "e6a91b3 Apply events in created order"),
                      round(4, Verdict::changesRequested, 1, "40m", "0c4d7f5 Drop events older than the stored one"),
                      round(5, Verdict::escalated, 1, "8m")},
        "Duplicate deliveries are fixed, but the out-of-order case flips between two failing tests. This needs a "
        "product decision, not another fix.",
        {{"The same webhook delivered twice is applied once", Check::met, std::nullopt},
            {"Events arriving out of order leave the right subscription", Check::missed,
                "Either ordering rule breaks one of the two tests."}},
        {{"Replay test passes", Check::met, std::nullopt},
            {"Checkout end to end passes", Check::missed, "e2e/checkout fails on a late cancel event."}},
        {finding(Kind::scope, Severity::blocker, "The brief does not say whether a stale event is dropped or applied.",
             "app/api/webhooks/stripe/route.ts", 2, false),
            finding(Kind::code, Severity::major, "Two deliveries at once could both pass the duplicate check.",
                "lib/billing/webhooks.ts", 1, true),
            finding(Kind::proof, Severity::minor, "No test delivers the same event twice.", std::nullopt, 1, true)});
}

AutoReview inviteReview()
{
    return review({round(1, Verdict::changesRequested, 1, "1h", "3a9b6e1 Send invites from the onboarding step"),
                      round(2, Verdict::escalated, 1, "22m")},
        "The invite step works and the email renders in Gmail and Apple Mail, but no Outlook render can be made with "
        "the factory's secrets, so the proof cannot be signed off.",
        {{"Teammates can be invited during onboarding", Check::met, std::nullopt},
            {"Invites can be skipped and sent later", Check::partial, "Skipping works; the later reminder is not in."}},
        {{"The invite email renders in the common mail clients", Check::partial, "Outlook render missing."}},
        {finding(Kind::proof, Severity::major, "No Outlook render of the invite email.", std::nullopt, 2, false),
            finding(Kind::code, Severity::major, "Invites were sent before the workspace existed.",
                "app/onboarding/invite/actions.ts", 1, true)});
}

AutoReview editorReview()
{
    return review({round(1, Verdict::escalated, 1, "2h")},
        "The editor now loads on demand on /projects, but nine other routes still import it directly. Fixing them "
        "goes past this pull request's size budget.",
        {{"The code editor bundle loads on demand", Check::partial, "Only on /projects so far."}},
        {{"Main bundle under 250kb", Check::met, "231kb."}},
        {finding(Kind::scope, Severity::major, "Nine more routes import the editor directly.",
            "app/(editor)/layout.tsx", 1, false)});
}

HandRaise hand(HandRaise::Reason reason, std::string since, const Agent& assignee, std::string headline,
               std::string explanation, std::vector<std::string> tried, std::vector<HandRaise::Option> options)
{
    options.front().recommended = true;
    return HandRaise{reason, std::move(since), assignee, std::move(headline), std::move(explanation), std::move(tried),
        std::move(options)};
}

} // namespace

const std::map<std::string, AutoReview>& seedReviews()
{
    static const std::map<std::string, AutoReview> reviews{
        {"ATL-141", joseReview()},
        {"ATL-150", signOutReview()},
        {"BIL-91", webhookReview()},
        {"ONB-19", inviteReview()},
        {"PRF-12", editorReview()},
    };
    return reviews;
}

const std::map<std::string, HandRaise>& seedHands()
{
    using Reason = HandRaise::Reason;
    static const std::map<std::string, HandRaise> hands{
        {"BIL-91",
            hand(Reason::reviewLoop, "8m", me(), "Stripe events arriving out of order: drop the stale one or apply it?",
                "Five review rounds did not settle the event order. Dropping stale events breaks the late-cancel test; "
                "applying them breaks the upgrade test. The brief does not say which behaviour is right.",
                {"Stored the last event time per subscription", "Applied events in created order",
                    "Dropped events older than the stored one", "Re-ran both failing tests on each variant"},
                {{"Re-fetch the subscription from Stripe on every update",
                     "Always right, at one extra Stripe call per event.", false},
                    {"Drop events older than the stored one", "Cheap, but a late cancel can be lost.", false},
                    {"Queue events per customer and apply in order", "Most robust; adds a queue to run and watch.",
                        false}})},
        {"ONB-19",
            hand(Reason::proofBurden, "22m", me(), "Can't get an Outlook render of the invite email",
                "The done-when asks for the invite email in two common mail clients. The factory has a test inbox for "
                "Gmail and Apple Mail, but neither a test inbox nor a rendering-service key for Outlook.",
                {"Rendered the email in Gmail", "Rendered the email in Apple Mail", "Looked for a rendering key in "
                    "the factory secrets"},
                {{"Add a Litmus API key to the factory secrets", "The agent renders Outlook itself on the next round.",
                     false},
                    {"Accept Gmail and Apple Mail as enough", "The proof is signed off as it is.", false},
                    {"I'll attach the Outlook screenshot myself", "The review waits for your upload.", false}})},
        {"PRF-12",
            hand(Reason::overBudget, "2h", oskar(), "Finishing the fix takes this PR to 15 files and 520 lines",
                "The editor loads on demand on /projects. Nine more routes import it directly, and changing them would "
                "take the pull request past its 12-file, 500-line budget.",
                {"Moved /projects to a dynamic import", "Counted the routes that still import the editor"},
                {{"Ship /projects now, split the 9 routes into PRF-15", "This PR stays small; PRF-15 takes the rest.",
                     false},
                    {"Allow going over budget this once", "One larger review instead of two.", false}})},
        {"DOC-6",
            hand(Reason::needsInput, "35m", oskar(), "Three API surfaces: which ones are public?",
                "The codebase has REST v1, REST v2 and a tRPC router, and part of REST v2 is behind feature flags. "
                "The reference should not document what customers cannot call.",
                {"Listed every route of the three surfaces", "Marked the flagged endpoints"},
                {{"REST v2 only, skip flagged endpoints", "The smallest reference, and all of it callable today.",
                     false},
                    {"REST v1 and v2", "Covers customers still on v1 until it is retired.", false},
                    {"Everything, tRPC included", "Complete, but documents internal calls.", false}})},
    };
    return hands;
}

} // namespace ZezuzozData
