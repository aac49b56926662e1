// A task's attachments: links found in the task, saved privately from the fake factory side by side under
// one deadline, and the "get_task" answer edited with each one's path or error.
#include "Support.h"
#include "attachments/Attachments.h"
#include "testing/FakeFactory.h"

#include <arpa/inet.h>
#include <atomic>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fmt/format.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using attachments::Link;
using runner_test::read_file;
using runner_test::run_async;
using runner_test::write_file;

constexpr const char* kA = "0b6f3b8e-5c1a-4e0f-9d2a-7f1e2d3c4b5a";
constexpr const char* kB = "1c7a4c9f-6d2b-4f10-8e3b-802f3e4d5c6b";

std::string uuid(int n) { return fmt::format("{:08x}-0000-4000-8000-000000000000", n); }

// --- finding links ---

TEST(Links, FirstTwentyDistinctValidLinksInTextOrder) {
    const std::string a = kA;
    const struct {
        const char* name;
        std::string text;
        std::vector<Link> want;
    } cases[] = {
        {"plain", "see /attachments/" + a + "/shot.png", {{a, "shot.png"}}},
        {"sentence_end", "It is at /attachments/" + a + "/shot.png.", {{a, "shot.png"}}},
        {"stops_at_space_and_quote", "/attachments/" + a + "/my file \"/attachments/" + kB + "/x.pdf\"",
         {{a, "my"}, {kB, "x.pdf"}}},
        {"upper_case_uuid", "/attachments/0B6F3B8E-5C1A-4E0F-9D2A-7F1E2D3C4B5A/a.png", {}},
        {"no_slash_after_uuid", "/attachments/" + a + "?x", {}},
        {"no_name", "/attachments/" + a + "/?x", {}},
        {"dot_dot", "/attachments/" + a + "/a..b", {}},
        {"leading_dot", "/attachments/" + a + "/.env", {}},
        {"leading_dash", "/attachments/" + a + "/-rf", {}},
        {"name_120", "/attachments/" + a + "/" + std::string(120, 'n'), {{a, std::string(120, 'n')}}},
        {"name_121", "/attachments/" + a + "/" + std::string(121, 'n'), {}},
        {"repeated", "/attachments/" + a + "/x /attachments/" + a + "/x /attachments/" + a + "/x", {{a, "x"}}},
        {"nested_marker", "/attachments//attachments/" + a + "/x", {{a, "x"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(attachments::links(c.text), c.want) << c.name;

    std::string many;
    for (int i = 0; i < 25; ++i) many += " /attachments/" + uuid(i) + "/f.txt";
    const auto found = attachments::links(many);
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front().id, uuid(0));
    EXPECT_EQ(found.back().id, uuid(19));
}

TEST(Links, FolderAndNote) {
    EXPECT_EQ(attachments::folder("/h", "task-42"), fs::path("/h/.cache/tarvo-attachments/task-42"));
    for (const std::string& bad : std::vector<std::string>{"", "a/b", "..", "t_1", std::string(65, 'a')})
        EXPECT_FALSE(attachments::folder("/h", bad)) << bad;
    EXPECT_TRUE(attachments::folder("/h", std::string(64, 'a')));

    EXPECT_EQ(attachments::saved_note(3, 0), "3 attachments saved locally: open each one's path to see it");
    EXPECT_EQ(attachments::saved_note(1, 0), "1 attachment saved locally: open each one's path to see it");
    EXPECT_EQ(attachments::saved_note(0, 1), "1 attachment couldn't be fetched: see each one's error");
    EXPECT_EQ(attachments::saved_note(0, 2), "2 attachments couldn't be fetched: see each one's error");
    EXPECT_EQ(attachments::saved_note(1, 1),
              "1 attachment saved locally (open each one's path), 1 couldn't be fetched (see its error)");
}

// --- fetching from the fake factory ---

class Attachments : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    proof::Origin origin;

    void SetUp() override {
        TempHome::SetUp();
        origin = {factory.baseUrl(), "runner 1", "runner-token"};
    }

    static std::string path_of(const char* id, const char* name) {
        return std::string("/runner/attachments/") + id + "/" + name;
    }

    fs::path saved(const char* id, const char* name) const {
        return home / ".cache/tarvo-attachments/task-1" / (std::string(id) + "-" + name);
    }

    // A "get_task" answer whose task links to the given attachments.
    static json::value answer(std::vector<std::string> links, const char* id = "\"task-1\"") {
        std::string body;
        for (const auto& link : links) body += " " + link;
        return json::parse(fmt::format(R"({{"summary":"Task 1","data":{{"task":{{"id":{},"body":"{}"}}}}}})", id,
                                       body));
    }

    json::value add(json::value result, std::optional<proof::Origin> with,
                    std::chrono::steady_clock::duration deadline = attachments::DEADLINE) {
        run_async(attachments::add_with(home, std::move(with), result, deadline));
        return result;
    }
};

std::string link(const char* id, const char* name) { return std::string("/attachments/") + id + "/" + name; }

TEST_F(Attachments, SavesPrivatelyAndReportsEachLink) {
    factory.route("GET", path_of(kA, "shot.png"), tarvo::fake::Reply::bytes(200, "PNG bytes"));
    factory.route("GET", path_of(kB, "gone.pdf"), tarvo::fake::Reply::empty(404));
    auto result = add(answer({link(kA, "shot.png"), link(kB, "gone.pdf")}), origin);

    const auto file = saved(kA, "shot.png");
    EXPECT_EQ(read_file(file), "PNG bytes");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(file.string() + ".part"));

    const json::value want = {
        {"link", link(kA, "shot.png")}, {"name", "shot.png"}, {"path", file.string()}};
    const auto& entries = result.at("data").at("attachments").as_array();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(json::serialize(entries[0]), json::serialize(want));
    EXPECT_EQ(json::serialize(entries[1]),
              json::serialize(json::value{{"error", "the control plane answered 404 Not Found"},
                                          {"link", link(kB, "gone.pdf")},
                                          {"name", "gone.pdf"}}));
    EXPECT_EQ(result.at("summary").as_string(),
              "Task 1 · 1 attachment saved locally (open each one's path), 1 couldn't be fetched (see its error)");

    auto request = factory.waitForRequest("GET", path_of(kA, "shot.png"));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), "runner-token");
    EXPECT_EQ(request->query("runner"), "runner 1");
}

TEST_F(Attachments, FailureTexts) {
    const struct {
        const char* name;
        tarvo::fake::Reply reply;
        std::string error;  // empty: saved
    } cases[] = {
        {"not_found_with_body", tarvo::fake::Reply::text(404, "  no such attachment \n"),
         "404 Not Found: no such attachment"},
        {"server_error_empty", tarvo::fake::Reply::empty(500), "the control plane answered 500 Internal Server Error"},
        {"empty_body", tarvo::fake::Reply::bytes(200, ""), "it's empty"},
        {"over_limit", tarvo::fake::Reply::bytes(200, std::string(attachments::MAX_BYTES + 1, 'x')), "it's over 25 MB"},
        {"at_limit", tarvo::fake::Reply::bytes(200, std::string(attachments::MAX_BYTES, 'x')), ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(home / ".cache");
        factory.route("GET", path_of(kA, "f.bin"), c.reply);
        auto result = add(answer({link(kA, "f.bin")}), origin);
        const auto& entry = result.at("data").at("attachments").at(0).as_object();
        if (c.error.empty()) {
            EXPECT_FALSE(entry.contains("error")) << c.name;
            EXPECT_EQ(fs::file_size(saved(kA, "f.bin")), attachments::MAX_BYTES) << c.name;
        } else {
            EXPECT_EQ(entry.at("error").as_string(), c.error) << c.name;
            EXPECT_FALSE(fs::exists(saved(kA, "f.bin"))) << c.name;
        }
    }
}

TEST_F(Attachments, ReusesFilesSavedBeforeAndReplacesUnusableOnes) {
    write_file(saved(kA, "old.txt"), "kept");
    write_file(saved(kB, "empty.txt"), "");
    auto result = add(answer({link(kA, "old.txt"), link(kB, "empty.txt")}), origin);
    EXPECT_EQ(result.at("data").at("attachments").at(0).at("path").as_string(), saved(kA, "old.txt").string());
    EXPECT_TRUE(factory.requests().size() == 1) << "only the empty file is fetched again";

    // A link at the target is replaced by the fetched file, never followed.
    const auto outside = root / "outside.txt";
    write_file(outside, "not mine");
    fs::remove(saved(kB, "empty.txt"));
    fs::create_symlink(outside, saved(kB, "empty.txt"));
    factory.route("GET", path_of(kB, "empty.txt"), tarvo::fake::Reply::bytes(200, "fresh"));
    add(answer({link(kB, "empty.txt")}), origin);
    EXPECT_FALSE(fs::is_symlink(saved(kB, "empty.txt")));
    EXPECT_EQ(read_file(saved(kB, "empty.txt")), "fresh");
    EXPECT_EQ(read_file(outside), "not mine");
}

TEST_F(Attachments, NeverSavedIntoOrHandedOutOfACredentialStore) {
    // The task's folder is a link into the cloud command line's credentials.
    fs::create_directories(home / ".aws");
    write_file(home / ".aws" / (std::string(kA) + "-old.txt"), "kept");
    fs::create_directories(home / ".cache/tarvo-attachments");
    fs::create_directory_symlink(home / ".aws", home / ".cache/tarvo-attachments/task-1");
    factory.route("GET", path_of(kB, "new.txt"), tarvo::fake::Reply::bytes(200, "fresh"));

    auto result = add(answer({link(kA, "old.txt"), link(kB, "new.txt")}), origin);
    const std::pair<const char*, const char*> links[] = {{kA, "old.txt"}, {kB, "new.txt"}};
    for (std::size_t i = 0; i < std::size(links); ++i) {
        const auto& [id, name] = links[i];
        const auto& entry = result.at("data").at("attachments").at(i).as_object();
        EXPECT_FALSE(entry.contains("path")) << name;
        EXPECT_EQ(entry.at("error").as_string(),
                  saved(id, name).string() + " holds private files of this machine, so it isn't shown here.");
    }
    EXPECT_FALSE(fs::exists(home / ".aws" / (std::string(kB) + "-new.txt")));
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(Attachments, EveryLinkFailsWithoutOriginOrUsableTaskId) {
    write_file(saved(kA, "old.txt"), "kept");
    auto no_origin = add(answer({link(kA, "old.txt"), link(kB, "x.txt")}), std::nullopt);
    for (const auto& entry : no_origin.at("data").at("attachments").as_array())
        EXPECT_EQ(entry.at("error").as_string(), "the runner doesn't know its control plane");
    EXPECT_EQ(no_origin.at("summary").as_string(),
              "Task 1 · 2 attachments couldn't be fetched: see each one's error");

    for (const char* id : {"null", "7", "\"../x\""}) {
        auto result = add(answer({link(kA, "old.txt")}, id), origin);
        EXPECT_EQ(result.at("data").at("attachments").at(0).at("error").as_string(),
                  "the task's id isn't a folder name")
            << id;
    }

    auto wrong = origin;
    wrong.base = "http://factory.example";
    auto plain = add(answer({link(kB, "x.txt")}), wrong);
    EXPECT_TRUE(plain.at("data").at("attachments").at(0).at("error").as_string().starts_with(
        "the control plane's URL is wrong: "));
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(Attachments, AnswersWithoutLinksStayAsTheyWere) {
    const std::string untouched[] = {
        R"({"summary":"s","data":{"other":1}})",
        R"({"summary":"s","data":{"task":{"id":"task-1","body":"no links here"}}})",
        R"({"data":{"task":{"id":"task-1","body":"/attachments/0B6F3B8E-5C1A-4E0F-9D2A-7F1E2D3C4B5A/a.png"}}})",
    };
    for (const auto& text : untouched) EXPECT_EQ(json::serialize(add(json::parse(text), origin)), text);

    factory.route("GET", path_of(kA, "a.png"), tarvo::fake::Reply::bytes(200, "x"));
    auto no_summary = add(json::parse(std::string(R"({"summary":3,"data":{"task":{"id":"task-1","b":")") +
                                      link(kA, "a.png") + "\"}}}"),
                          origin);
    EXPECT_EQ(no_summary.at("summary"), json::value(3));
    EXPECT_EQ(no_summary.at("data").at("attachments").as_array().size(), 1u);
}

// A server that accepts connections and never answers, counting them.
class Silent {
public:
    Silent() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback listener");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int peer = ::accept(m_fd, nullptr, nullptr);
                if (peer < 0) return;
                m_peers.push_back(peer);
                ++m_accepted;
            }
        });
    }
    ~Silent() {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        for (int peer : m_peers) ::close(peer);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int accepted() const { return m_accepted; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::vector<int> m_peers;
    std::atomic<int> m_accepted{0};
};

TEST_F(Attachments, FetchesSideBySideUnderOneDeadline) {
    Silent silent;
    auto stuck = origin;
    stuck.base = silent.base();
    write_file(saved(kA, "old.txt"), "kept");
    std::vector<std::string> links = {link(kA, "old.txt")};
    for (int i = 0; i < 3; ++i) links.push_back("/attachments/" + uuid(i) + "/f.txt");

    auto result = add(answer(links), stuck, std::chrono::seconds(1));
    // Every fetch had started before the one deadline ended them all.
    EXPECT_EQ(silent.accepted(), 3);
    const auto& entries = result.at("data").at("attachments").as_array();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].at("path").as_string(), saved(kA, "old.txt").string());
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].at("error").as_string(), "it wasn't fetched within 1 s");
}

}  // namespace
