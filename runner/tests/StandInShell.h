#pragma once
// A stand-in for the user's login shell: it drops "-l" and "-i" and runs the command text with /bin/sh,
// so that the stand-in agents on the test's PATH are found whatever the machine's profile sets.
#include "Support.h"

#include <cstdlib>

namespace runner_test {

inline void use_plain_login_shell(const fs::path& bin) {
    const fs::path shell = bin / "login-shell";
    write_file(shell, "#!/bin/sh\nshift 3\nexec /bin/sh -c \"$@\"\n");
    fs::permissions(shell, fs::perms(0755));
    ::setenv("SHELL", shell.c_str(), 1);
}

}  // namespace runner_test
