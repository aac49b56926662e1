#include <TarvoZezuzoz/Views/Compose/ComposeTemplates.h>

namespace ComposeTemplates {

const std::array<ComposeTemplate, 3> templates{{
    {"Feature", "sparkles",
     "Describe what should exist when this ships, and why it matters.\n\n## Context\n- Who is this for?\n- Links to designs, "
     "threads or prior art\n\n## Done when\n- [ ] The happy path works end to end (record a video)\n- [ ] New tests pass\n- [ ] "
     "The page renders correctly in light and dark (screenshot)"},
    {"Bug", "ladybug",
     "What's broken, for whom, and how often.\n\n## Steps to reproduce\n1. \n2. \n\n## Expected vs actual\n\n## Done when\n- [ ] "
     "A failing test reproduces the bug, then passes\n- [ ] The original steps no longer reproduce it (record a video)"},
    {"Refactor", "arrow.triangle.2.circlepath",
     "What's being restructured and what must not change.\n\n## Constraints\n- No behaviour changes\n- Keep each PR under the "
     "budget\n\n## Done when\n- [ ] Existing test suite passes unchanged\n- [ ] Type-check is clean"},
}};

QString exampleBrief(const QString& login)
{
    return QStringLiteral("Let people sign in with a passkey from the login page, falling back to email + password. Most of our "
                          "enterprise customers have asked for this before the Q1 security review.\n\n## Context\n- Enrollment "
                          "already ships in ATL-161; this is the sign-in half\n- Use the WebAuthn helpers in "
                          "`lib/auth/webauthn.ts`\n- @") +
           login +
           QStringLiteral(" has opinions on the fallback copy\n\n## Out of scope\n- Passkeys on mobile (separate task)\n\n## Done "
                          "when\n- [ ] Signing in with a passkey works end to end on Safari and Chrome (record a video)\n- [ ] The "
                          "login page shows the passkey button above the password form (screenshot)\n- [ ] Auth tests pass, "
                          "including a new passkey assertion test\n- [ ] `npm run typecheck` is clean");
}

} // namespace ComposeTemplates
