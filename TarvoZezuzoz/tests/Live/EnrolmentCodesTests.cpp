#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <TarvoZezuzoz/Live/EnrolmentCodes.h>

#include <functional>
#include <vector>

namespace enrolmentcodestest {
namespace {

namespace fake = tarvo::fake;

const std::string enrollPath = "/api/machines/enroll";
const std::string cloudInitPath = "/cloud-init.yaml";

std::string enrollment(const std::string& code)
{
    return R"({"code":")" + code + R"(","expiresAt":1767225600000,"commands":["curl -fsSL x | sh","tarvo-runner enroll"]})";
}

class EnrolmentCodesTest : public LiveFixture {
protected:
    std::optional<std::string> heldCode(const EnrolmentCodes& codes)
    {
        return codes.enrollment() ? std::optional(codes.enrollment()->code) : std::nullopt;
    }
};

TEST_F(EnrolmentCodesTest, AsksTheFactoryWithAPostThatCarriesNoCode)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    const auto received = receivedRequest(factory, "POST", enrollPath);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bearer(), "member-token");
    EXPECT_TRUE(received->queryItems.empty()) << received->target;
    EXPECT_EQ(codes.enrollment()->code, "ABCD-EFGH");
    EXPECT_EQ(codes.enrollment()->commands.size(), 2u);
    EXPECT_FALSE(codes.error());
}

TEST_F(EnrolmentCodesTest, AFailedRenewalKeepsTheHeldCodeAndShowsWhy)
{
    factory.pushReply("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.pushReply("POST", enrollPath, fake::Reply::text(503, "  busy, try later\n"));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.error().has_value(); }));
    EXPECT_EQ(*codes.error(), "busy, try later");
    EXPECT_EQ(heldCode(codes), "ABCD-EFGH");
}

TEST_F(EnrolmentCodesTest, AnOlderAnswerNeverReplacesANewerOne)
{
    std::vector<ZezuzozAPI::Completion<ZezuzozAPI::Enrollment>> waiting;
    std::vector<HTTPCall> calls;
    EnrolmentCodes codes(requests, [&](auto done) {
        waiting.push_back(done);
        calls.push_back(requests.enrollmentCode([](auto) {}));
        return calls.back();
    });
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("UNUSED-1")));
    codes.request();
    codes.request();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_FALSE(calls[0].pending()) << "the older request is still under way";
    waiting[1](ZezuzozAPI::Enrollment{"NEWER-CODE", 0, {}});
    waiting[0](ZezuzozAPI::Enrollment{"OLDER-CODE", 0, {}});
    EXPECT_EQ(heldCode(codes), "NEWER-CODE");
}

TEST_F(EnrolmentCodesTest, AFailedReplacementAfterAnAddAsksForANewCode)
{
    factory.pushReply("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.pushReply("POST", enrollPath, fake::Reply::text(500, ""));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    codes.replaceUsed();
    EXPECT_FALSE(codes.enrollment()) << "a used code stays on screen";
    ASSERT_TRUE(waitUntil([&] { return codes.error().has_value(); }));
    EXPECT_EQ(*codes.error(), "The server answered 500.");
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("WXYZ-1234")));
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    EXPECT_EQ(heldCode(codes), "WXYZ-1234");
    EXPECT_FALSE(codes.error());
}

TEST_F(EnrolmentCodesTest, UserDataCarriesTheCodeInAHeaderNeverTheAddress)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.route("GET", cloudInitPath, fake::Reply::text(200, "#cloud-config\nusers: []\n"));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    codes.loadCloudInit();
    ASSERT_TRUE(waitUntil([&] { return codes.snippet().has_value(); }));
    const auto received = receivedRequest(factory, "GET", cloudInitPath);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->queryItems.empty()) << received->target;
    EXPECT_EQ(received->header(EnrolmentCodes::codeHeader), "ABCD-EFGH");
    EXPECT_EQ(*codes.snippet(), "#cloud-config\nusers: []\n");
}

TEST_F(EnrolmentCodesTest, AFailedUserDataFetchSaysWhatTheFactoryAnswered)
{
    const std::vector<std::tuple<const char*, fake::Reply, QString>> rows = {
        {"one line", fake::Reply::text(404, "no such code\n"), "The factory answered 404: no such code"},
        {"empty body", fake::Reply::empty(404), "The factory answered 404: "},
    };
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    for (const auto& [name, reply, text] : rows) {
        factory.pushReply("GET", cloudInitPath, reply);
        codes.loadCloudInit();
        ASSERT_TRUE(waitUntil([&] { return codes.snippetError().has_value(); })) << name;
        EXPECT_EQ(*codes.snippetError(), text) << name;
        EXPECT_FALSE(codes.snippet()) << name;
    }
}

TEST_F(EnrolmentCodesTest, ACancelledUserDataFetchLeavesNoError)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.route("GET", cloudInitPath, fake::Reply::text(200, "#cloud-config\n"));
    EnrolmentCodes codes(requests);
    codes.request();
    ASSERT_TRUE(waitUntil([&] { return codes.enrollment().has_value(); }));
    codes.loadCloudInit();
    codes.cancel();
    ASSERT_TRUE(executorDrained());
    EXPECT_FALSE(codes.snippetError());
    EXPECT_FALSE(codes.snippet());
}

}  // namespace
}  // namespace enrolmentcodestest
