// A coalesced call is made once for many asks, and the app-wide count of due calls, which tests wait
// on before they read what views show, follows every way a call stops being due.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

TEST(CoalescedCall, ManyAsksInOnePassMakeOneCallOnTheNext)
{
    QObject owner;
    int calls = 0;
    CoalescedCall call(owner, [&calls] { ++calls; });
    const int before = CoalescedCall::dueAnywhere();
    call.schedule();
    call.schedule();
    call.schedule();
    EXPECT_EQ(calls, 0) << "nothing is made in the pass that asks";
    EXPECT_EQ(CoalescedCall::dueAnywhere(), before + 1) << "three asks are one due call";
    EXPECT_SOON(calls == 1);
    EXPECT_EQ(CoalescedCall::dueAnywhere(), before);
}

enum class Ending {
    flushed,
    cancelled,
    destroyed,
    ownerGone,
};

struct EndingRow {
    const char* name;
    Ending ending;
    int calls;
};

void PrintTo(const EndingRow& row, std::ostream* out)
{
    *out << row.name;
}

class CoalescedCallEnding : public ::testing::TestWithParam<EndingRow> {};

TEST_P(CoalescedCallEnding, LeavesNoCallCountedDue)
{
    const EndingRow& row = GetParam();
    auto owner = std::make_unique<QObject>();
    int calls = 0;
    auto call = std::make_unique<CoalescedCall>(*owner, [&calls] { ++calls; });
    const int before = CoalescedCall::dueAnywhere();
    call->schedule();
    ASSERT_EQ(CoalescedCall::dueAnywhere(), before + 1);
    switch (row.ending) {
    case Ending::flushed:
        call->flush();
        break;
    case Ending::cancelled:
        call->cancel();
        break;
    case Ending::destroyed:
        call.reset();
        break;
    case Ending::ownerGone:
        owner.reset();
        break;
    }
    EXPECT_SOON(CoalescedCall::dueAnywhere() == before);
    EXPECT_EQ(calls, row.calls);
    if (call) {
        call->flush();
        EXPECT_EQ(calls, row.calls) << "a call no longer due is not made again";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, CoalescedCallEnding,
    ::testing::Values(EndingRow{"flushed", Ending::flushed, 1}, EndingRow{"cancelled", Ending::cancelled, 0},
        EndingRow{"destroyed", Ending::destroyed, 0}, EndingRow{"ownerGone", Ending::ownerGone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
