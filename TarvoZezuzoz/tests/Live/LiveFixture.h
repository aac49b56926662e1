#pragma once

// Every HTTP-side part of the client over one test link to a fake factory on loopback.

#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Live/ZezuzozReviewData.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Live/LiveFakeRequests.h>
#include <TarvoZezuzoz/tests/Live/RecordingOpener.h>
#include <TarvoZezuzoz/tests/Live/TestClientLink.h>

#include <TarvoKit/Client/UserDefaults.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Starts an operation with a completion and waits for its result. The deadline is generous: a 25 MB
// upload through the sanitizers on a busy machine takes more than ten seconds.
template <class Result, class Start>
std::optional<Result> awaitResult(Start start)
{
    std::optional<Result> result;
    start([&result](Result answer) { result = std::move(answer); });
    if (!waitUntil([&result] { return result.has_value(); }, std::chrono::seconds(60)))
        ADD_FAILURE() << "no result before the deadline";
    return result;
}

// The text a person would see for a failure.
template <class Result>
std::string failureText(const std::optional<Result>& result)
{
    if (!result || *result)
        return "(no failure)";
    return ZezuzozAPI::describe(result->error());
}

class LiveFixture : public ::testing::Test {
protected:
    // Whether everything the link's executor held before this call has run.
    bool executorDrained()
    {
        bool ran = false;
        link.executor().post([&ran] { ran = true; });
        return waitUntil([&ran] { return ran; });
    }

    tarvo::fake::FakeFactory factory;
    TestClientLink link{factory};
    QTemporaryDir temporary;
    RecordingOpener opener;
    MemoryUserDefaults defaults;
    ZezuzozRequests requests{link};
    ZezuzozAttachments attachments{link, opener, temporary.path()};
    ZezuzozIcon icon{link, defaults, temporary.filePath("icons")};
    ZezuzozReviewData review{link};
    ZezuzozMachines machines{link, temporary.filePath("home")};
};
