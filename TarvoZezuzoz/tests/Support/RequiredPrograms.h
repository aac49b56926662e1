#pragma once

// Tests of the desktop's services need programs that a developer's machine may lack. There they are
// skipped; under CI (CI=true, as CI services set it) a missing program fails the test instead, so a
// run that never reached the services cannot pass.

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

inline bool runsUnderCI()
{
    const QByteArray ci = qgetenv("CI").toLower();
    return ci == "true" || ci == "1";
}

// Ends the test when `present` is false: a failure under CI, a skip elsewhere.
#define TARVO_REQUIRE_PROGRAMS(present, what)                                                                 \
    if (present) {                                                                                            \
    } else if (runsUnderCI())                                                                                 \
        FAIL() << "needs " << what << ", which CI must have installed";                                      \
    else                                                                                                      \
        GTEST_SKIP() << "needs " << what
