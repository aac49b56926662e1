#pragma once
// Every draft's agent runs inside bubblewrap's sandbox, so the draft tests that start an agent are skipped,
// saying why, on a machine where bubblewrap can't make one.
#include <cstdlib>
#include <string>

namespace draft_test {

// Why bubblewrap can't make a draft's sandbox on this machine; empty when it can.
inline std::string sandbox_missing() {
    if (std::system("bwrap --die-with-parent --bind / / --dev-bind /dev /dev -- true >/dev/null 2>&1") == 0) return {};
    return "bubblewrap can't make a sandbox here: it needs the bubblewrap package and unprivileged user namespaces";
}

}  // namespace draft_test
