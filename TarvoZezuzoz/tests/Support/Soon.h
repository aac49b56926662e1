#pragma once

// Asserting on work the event loop does later (a coalesced refresh, a queued call, a timer, a
// socket's reply): events are processed until the condition holds or the deadline passes, and a
// condition that never held is named by its own text. A loaded machine runs such work a turn or
// many later, so no fixed number of passes can stand in for the wait.
//
//   EXPECT_SOON(shows("gate.hold"));
//   ASSERT_SOON(primary() != nullptr) << "the primary button";
//   EXPECT_EQ_SOON(statusText(), "Approved");
//
// The condition is evaluated again and again: it reads, never changes, what it asserts on.

#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvotest {

// The outcome of waiting for `condition`; its two unused names are the expressions gtest passes.
template <class Condition>
testing::AssertionResult heldSoon(const char*, const char*, const char* text, Condition condition,
                                  std::chrono::milliseconds deadline = eventLoopDeadline)
{
    if (waitUntil(condition, deadline))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "Still false after " << deadline.count() << " ms of processing events: " << text;
}

// gtest's own comparison of a size with a literal count is quiet in its system header; so is this one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
// The outcome of waiting for `actual` to equal `expected`, with both as they last were when it did not;
// its four unused names are the expressions gtest passes.
template <class Actual, class Expected>
testing::AssertionResult equalSoon(const char*, const char*, const char*, const char*, const char* actualText,
                                   const char* expectedText, Actual actual, Expected expected,
                                   std::chrono::milliseconds deadline = eventLoopDeadline)
{
    if (waitUntil([&] { return actual() == expected(); }, deadline))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "Still unequal after " << deadline.count() << " ms of processing events: "
                                       << actualText << " is " << testing::PrintToString(actual()) << ", "
                                       << expectedText << " is " << testing::PrintToString(expected());
}
#pragma GCC diagnostic pop

} // namespace tarvotest

// Variadic, so that a condition holding a braced list's commas is one argument; the condition is
// stringified here, before any macro in it is expanded, so its text is the test's own.
#define EXPECT_SOON(...) \
    EXPECT_PRED_FORMAT2(::tarvotest::heldSoon, #__VA_ARGS__, [&] { return static_cast<bool>((__VA_ARGS__)); })
#define ASSERT_SOON(...) \
    ASSERT_PRED_FORMAT2(::tarvotest::heldSoon, #__VA_ARGS__, [&] { return static_cast<bool>((__VA_ARGS__)); })
// Each side is its own macro argument, as in EXPECT_EQ; a side holding a braced list's commas is put in
// parentheses. Each is read again on every pass, and printed as it last was when the two never met.
#define EXPECT_EQ_SOON(actual, expected)                                                                    \
    EXPECT_PRED_FORMAT4(::tarvotest::equalSoon, #actual, #expected, [&] { return (actual); }, \
                        [&] { return (expected); })
#define ASSERT_EQ_SOON(actual, expected)                                                                    \
    ASSERT_PRED_FORMAT4(::tarvotest::equalSoon, #actual, #expected, [&] { return (actual); }, \
                        [&] { return (expected); })
