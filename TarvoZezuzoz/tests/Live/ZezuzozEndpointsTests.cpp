#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <TarvoKit/Wire/CodingImpl.h>

#include <functional>

namespace fake = tarvo::fake;

namespace {

constexpr const char* attachmentJSON =
    R"({"id":"0a1b2c3d-0000-4000-8000-00000000abcd","name":"shot.png","mime":"image/png","size":3,"path":"/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/shot.png"})";
constexpr const char* attachmentPath = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/shot.png";

struct EndpointRow {
    const char* name;
    std::string method;
    std::string path;
    fake::Reply reply;
    std::function<void()> start;
    // What else must arrive: a query item, the content type, the body.
    std::optional<std::pair<std::string, std::string>> query;
    std::optional<std::string> contentType;
    std::string body;
};

using ZezuzozEndpoints = LiveFixture;

template <class T>
auto ignore()
{
    return [](ZezuzozAPI::Result<T>) {};
}

TEST_F(ZezuzozEndpoints, EachOperationSendsItsRequestWithTheBearerToken)
{
    using Empty = ZezuzozRequests::Empty;
    const std::vector<EndpointRow> rows = {
        {"upload", "POST", "/api/attachments", fake::Reply::json(200, attachmentJSON),
         [this] {
             attachments.upload("png", "my shot.png", "image/png",
                                                                       ignore<ZezuzozAttachment>());
         },
         std::pair<std::string, std::string>{"name", "my shot.png"}, "image/png", "png"},
        {"attachment", "GET", attachmentPath, fake::Reply::bytes(200, "png"),
         [this] {
             attachments.attachment(attachmentPath,
                                                                           [](ZezuzozAttachments::Bytes) {});
         }},
        {"removeIcon", "DELETE", "/api/icon", fake::Reply::empty(204),
         [this] { requests.removeIcon(ignore<Empty>()); }},
        {"clearName", "DELETE", "/api/name", fake::Reply::empty(204),
         [this] { requests.clearName(ignore<Empty>()); }},
        {"enrollmentCode", "POST", "/api/machines/enroll",
         fake::Reply::json(200, R"({"code":"ABC","expiresAt":1,"commands":[]})"),
         [this] {
             requests.enrollmentCode(ignore<ZezuzozAPI::Enrollment>());
         }},
        {"upload icon", "PUT", "/api/icon", fake::Reply::empty(204),
         [this] { icon.upload("icon", ignore<Empty>()); },
         std::nullopt, "application/octet-stream", "icon"},
        {"removeMachine", "DELETE", "/api/machines/m 1", fake::Reply::empty(204),
         [this] { machines.removeMachine("m 1"); }},
        {"loadThreads", "GET", "/api/tasks/T-1/threads", fake::Reply::json(200, "[]"),
         [this] { review.loadThreads("T-1", "k", false); }},
        {"loadCommitDiff", "GET", "/api/tasks/T-2/diff", fake::Reply::text(200, ""),
         [this] { review.loadCommitDiff("T-2", "abc123"); },
         std::pair<std::string, std::string>{"commit", "abc123"}},
        {"goalTime", "GET", "/api/usage/goals", fake::Reply::json(200, "[]"),
         [this] {
             review.goalTime([](std::vector<ZezuzozGoalTime>) {});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        factory.route(row.method, row.path, row.reply);
        row.start();
        const auto received = receivedRequest(factory, row.method, row.path);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->header("Authorization"), "Bearer member-token");
        if (row.query) {
            EXPECT_EQ(received->query(row.query->first), row.query->second);
        } else {
            EXPECT_TRUE(received->queryItems.empty()) << received->target;
        }
        if (row.contentType) {
            EXPECT_EQ(received->header("Content-Type"), *row.contentType);
        }
        EXPECT_EQ(received->body, row.body);
    }
}

TEST_F(ZezuzozEndpoints, ApiCallsKeepTheServersPathWhileAttachmentsGoToTheRootOfItsHost)
{
    link.signIn(factory.baseUrl() + "/tarvo");
    factory.route("DELETE", "/tarvo/api/name", fake::Reply::empty(204));
    factory.route("GET", attachmentPath, fake::Reply::bytes(200, "png"));

    const auto cleared = awaitResult<ZezuzozAPI::Result<ZezuzozRequests::Empty>>(
        [&](auto done) { requests.clearName(done); });
    ASSERT_TRUE(cleared && *cleared) << failureText(cleared);
    const auto bytes = awaitResult<ZezuzozAttachments::Bytes>([&](auto done) { attachments.attachment(attachmentPath, done); });
    ASSERT_TRUE(bytes && *bytes) << failureText(bytes);
    EXPECT_EQ(**bytes, "png");
}

TEST_F(ZezuzozEndpoints, EveryCallFailsWithNotSignedInAndSendsNothingWhileSignedOut)
{
    link.signOut();
    using Empty = ZezuzozRequests::Empty;
    EXPECT_EQ(failureText(awaitResult<ZezuzozAPI::Result<ZezuzozAttachment>>(
                  [&](auto done) { attachments.upload("x", "x.txt", "text/plain", done); })),
              "Not signed in.");
    EXPECT_EQ(failureText(awaitResult<ZezuzozAttachments::Bytes>([&](auto done) { attachments.attachment(attachmentPath, done); })),
              "Not signed in.");
    EXPECT_EQ(failureText(awaitResult<ZezuzozAPI::Result<Empty>>([&](auto done) { requests.removeIcon(done); })),
              "Not signed in.");
    EXPECT_EQ(failureText(awaitResult<ZezuzozAPI::Result<Empty>>([&](auto done) { requests.clearName(done); })),
              "Not signed in.");
    EXPECT_EQ(failureText(awaitResult<ZezuzozAPI::Result<ZezuzozAPI::Enrollment>>(
                  [&](auto done) { requests.enrollmentCode(done); })),
              "Not signed in.");
    EXPECT_EQ(failureText(awaitResult<ZezuzozAPI::Result<Empty>>([&](auto done) { icon.upload("icon", done); })),
              "Not signed in.");
    const auto times = awaitResult<std::vector<ZezuzozGoalTime>>([&](auto done) { review.goalTime(done); });
    ASSERT_TRUE(times);
    EXPECT_TRUE(times->empty());
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(ZezuzozEndpoints, ApiFailuresReadAsThePersonSeesThem)
{
    struct Row {
        const char* name;
        fake::Reply reply;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"short explanation", fake::Reply::text(409, "The name is taken."), "The name is taken."},
        {"html page", fake::Reply::text(502, "<html>bad gateway</html>"), "The server answered 502."},
        {"not the record", fake::Reply::json(200, R"({"unexpected":true})"), "That doesn't look like a Tarvo factory."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        factory.pushReply("POST", "/api/machines/enroll", row.reply);
        const auto answer = awaitResult<ZezuzozAPI::Result<ZezuzozAPI::Enrollment>>(
            [&](auto done) { requests.enrollmentCode(done); });
        EXPECT_EQ(failureText(answer), row.text);
    }
}

TEST_F(ZezuzozEndpoints, AnAnswerFromAnOldGenerationIsDropped)
{
    factory.route("DELETE", "/api/name", fake::Reply::empty(204));
    bool completed = false;
    requests.clearName([&completed](ZezuzozAPI::Result<ZezuzozRequests::Empty>) { completed = true; });
    link.nextGeneration();
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 1; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_FALSE(completed);
}

TEST_F(ZezuzozEndpoints, AFailedMachineRemovalBecomesTheNotice)
{
    factory.route("DELETE", "/api/machines/m1", fake::Reply::text(404, "No such machine."));
    machines.removeMachine("m1");
    ASSERT_TRUE(waitUntil([this] { return !link.notices.empty(); }));
    EXPECT_EQ(link.notices, std::vector<std::string>{"No such machine."});
}

}  // namespace
