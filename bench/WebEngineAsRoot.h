#pragma once

// Chromium's sandbox refuses to start as root (CI's containers): there it is off, as in the tests.
// Called before the application object is made.

#include <QtGlobal>

#include <unistd.h>

namespace bench {

inline void allowWebEngineAsRoot()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace bench
