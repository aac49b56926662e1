// Evidence and artifacts: where a file may come from, how large it may be, which kinds are recognised
// from its bytes, the name it is stored under, and its upload to the fake factory.
#include "Support.h"
#include "proof/Upload.h"
#include "testing/FakeFactory.h"

#include <arpa/inet.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::run_async;
using runner_test::write_file;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
const std::string kJpeg = "\xff\xd8\xff\xe0 jpeg";
const std::string kWebp = std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);

std::string mp4(std::string_view brand) { return std::string("\0\0\0\x18", 4) + "ftyp" + std::string(brand) + "rest"; }

TEST(EvidenceKinds, RecognisedFromTheBytes) {
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> want;
    } cases[] = {
        {"png", kPng, "image/png"},
        {"jpeg", kJpeg, "image/jpeg"},
        {"webp", kWebp, "image/webp"},
        {"riff_without_webp", std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), std::nullopt},
        {"mp4_isom", mp4("isom"), "video/mp4"},
        {"mp4_short", std::string("\0\0\0\x08", 4) + "ftyp", "video/mp4"},
        {"quicktime", mp4("qt  "), "video/quicktime"},
        {"m4a_audio", mp4("M4A "), std::nullopt},
        {"m4b_audio", mp4("M4B "), std::nullopt},
        {"m4p_audio", mp4("M4P "), std::nullopt},
        {"webm", "\x1a\x45\xdf\xa3 webm", "video/webm"},
        {"utf8_text", "résumé of the run\n", "text/plain"},
        {"text_with_zero_byte", std::string("ok\0no", 5), std::nullopt},
        {"invalid_utf8", "\xc3\x28", std::nullopt},
        {"gif_is_no_evidence", "GIF89a....", "text/plain"},
        {"pdf_binary", "%PDF-1.7\n\x80\x81", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(proof::evidence_type(c.bytes), c.want) << c.name;
}

TEST(ArtifactKinds, ContentFirstThenTextByExtensionAndHead) {
    const struct {
        const char* name;
        std::string bytes;
        std::string stored;
        std::optional<std::string> want;
    } cases[] = {
        {"png", kPng, "chart.txt", "image/png"},
        {"gif87", "GIF87a..", "a.gif", "image/gif"},
        {"gif89", "GIF89a..", "a", "image/gif"},
        {"pdf", "%PDF-1.4\n\x80\x81", "doc.pdf", "application/pdf"},
        {"svg_by_extension", "just words", "chart.svg", "image/svg+xml"},
        {"svg_extension_any_case", "just words", "chart.SVG", "image/svg+xml"},
        {"svg_by_head", "  <svg xmlns=\"...\">", "chart.txt", "image/svg+xml"},
        {"svg_in_xml", "<?xml version=\"1.0\"?>\n<svg>", "chart", "image/svg+xml"},
        {"xml_without_svg", "<?xml version=\"1.0\"?>\n<data/>", "data", "text/plain"},
        {"html_by_extension", "hello", "page.htm", "text/html"},
        {"html_doctype_after_bom", "\xef\xbb\xbf<!DOCTYPE HTML><p>", "page.txt", "text/html"},
        {"html_tag", "\n\t<HTML>", "page", "text/html"},
        {"json", "{}", "data.json", "application/json"},
        {"markdown", "# Notes", "notes.markdown", "text/markdown"},
        {"md", "# Notes", "notes.md", "text/markdown"},
        {"csv", "a,b", "table.csv", "text/csv"},
        {"plain", "a,b", "table.txt", "text/plain"},
        {"no_extension", "words", "README", "text/plain"},
        {"binary", std::string("\0\1\2", 3), "blob.bin", std::nullopt},
        {"mp4_is_no_artifact", mp4("isom"), "clip.mp4", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(proof::artifact_type(c.bytes, c.stored), c.want) << c.name;
}

TEST(StoredName, SafeCharactersAndTheLastEighty) {
    const struct {
        std::string name;
        std::string want;
    } cases[] = {
        {"Screen Shot 2024.png", "Screen-Shot-2024.png"},
        {"a_b-c.d", "a_b-c.d"},
        {"résumé.txt", "r-sum-.txt"},
        {"ok/../x", "ok-..-x"},
        {"", "evidence"},
        {std::string(190, 'n') + ".png", std::string(76, 'n') + ".png"},
    };
    for (const auto& c : cases) EXPECT_EQ(proof::stored_name(c.name), c.want) << c.name;
}

TEST(UploadAddress, IdsStayOneSegmentAndValuesAreFormEncoded) {
    EXPECT_EQ(proof::path_segment("task-1_x"), "task-1_x");
    EXPECT_EQ(proof::path_segment("v1.2"), "v1.2");
    EXPECT_EQ(proof::path_segment("../admin"), "..%2Fadmin");
    EXPECT_EQ(proof::path_segment(".."), "%2E%2E");
    EXPECT_EQ(proof::path_segment("."), "%2E");
    EXPECT_EQ(proof::path_segment("a b?c#d"), "a%20b%3Fc%23d");
    EXPECT_EQ(proof::form_value("runner 1&x=y"), "runner+1%26x%3Dy");
}

TEST(ProofFolder, BranchUnderTheCacheElseTheTaskId) {
    const fs::path home = "/h";
    const struct {
        const char* name;
        std::string branch;
        std::string task;
        std::optional<fs::path> want;
    } cases[] = {
        {"branch", "agent/x", "T-1", fs::path("/h/.cache/tarvo-proof/agent/x")},
        {"empty_branch", "", "T-1", fs::path("/h/.cache/tarvo-proof/T-1")},
        {"dot_dot_branch", "../../.ssh", "T-1", fs::path("/h/.cache/tarvo-proof/T-1")},
        {"absolute_branch", "/etc", "T-1", fs::path("/h/.cache/tarvo-proof/T-1")},
        {"dot_branch", ".", "T-1", fs::path("/h/.cache/tarvo-proof/T-1")},
        {"unsafe_task_too", "..", "../x", std::nullopt},
        {"task_with_slash", "", "a/b", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(proof::proof_folder(home, c.branch, c.task), c.want) << c.name;
    EXPECT_EQ(proof::folder_display("/h/.cache/tarvo-proof/agent/x", home), "~/.cache/tarvo-proof/agent/x/");
    EXPECT_EQ(proof::folder_display("/elsewhere/proofs", home), "/elsewhere/proofs/");
}

class EvidenceCheck : public runner_test::TempHome {
protected:
    fs::path folder;
    std::string shown = "~/.cache/tarvo-proof/agent/x/";

    void SetUp() override {
        TempHome::SetUp();
        folder = home / ".cache/tarvo-proof/agent/x";
        fs::create_directories(folder);
    }

    // A file of `size` bytes that starts with `head`; the rest is zero bytes, not written out.
    fs::path sized(const std::string& name, const std::string& head, std::uintmax_t size) {
        const fs::path path = folder / name;
        write_file(path, head);
        fs::resize_file(path, size);
        return path;
    }

    std::string refusal(proof::Hand hand, const std::string& file) {
        auto checked = proof::check(hand, file, home, folder);
        return checked ? std::string("accepted as ") + checked->type : checked.error().message();
    }
};

TEST_F(EvidenceCheck, AcceptsFilesOfTheProofFolder) {
    write_file(folder / "shot.png", kPng);
    write_file(folder / "notes.txt", "all green\n");
    write_file(folder / "Screen Shot 2024.png", kPng);
    const struct {
        const char* name;
        std::string file;
        std::string type;
        std::string stored;
    } cases[] = {
        {"full_path", (folder / "shot.png").string(), "image/png", "shot.png"},
        {"home_shorthand", "~/.cache/tarvo-proof/agent/x/shot.png", "image/png", "shot.png"},
        {"surrounding_space", "  ~/.cache/tarvo-proof/agent/x/notes.txt\n", "text/plain", "notes.txt"},
        {"spaces_in_name", (folder / "Screen Shot 2024.png").string(), "image/png", "Screen-Shot-2024.png"},
    };
    for (const auto& c : cases) {
        auto checked = proof::check_file(c.file, home, folder);
        ASSERT_TRUE(checked) << c.name << ": " << checked.error().message();
        EXPECT_EQ(checked->type, c.type) << c.name;
        EXPECT_EQ(checked->name, c.stored) << c.name;
        EXPECT_EQ(checked->bytes, runner_test::read_file(checked->path)) << c.name;
    }
}

TEST_F(EvidenceCheck, PathsAndLinksAreJudgedWhereTheyLead) {
    write_file(folder / "shot.png", kPng);
    write_file(root / "outside.png", kPng);
    fs::create_symlink(root / "outside.png", folder / "link-out.png");
    fs::create_directories(home / "elsewhere");
    fs::create_directory_symlink(folder, home / "elsewhere/into-proof");
    fs::create_directories(folder / "sub");
    const std::string go_under =
        "Evidence files go under " + shown + " (this task's proof folder, outside the worktree); {} isn't there.";
    const struct {
        const char* name;
        std::string file;
        std::string want;
    } cases[] = {
        {"relative", "shot.png", "file must be a full path under " + shown + " (like " + shown + "tasks-390.png)."},
        {"missing", (folder / "gone.png").string(), "There's no file at {}. Save it under " + shown + " first."},
        {"link_to_outside", (folder / "link-out.png").string(), go_under},
        {"outside", (root / "outside.png").string(), go_under},
        {"the_folder_itself", folder.string(), go_under},
        {"dot_dot_escape", (folder / "../../../../../outside.png").string(), go_under},
        {"through_a_link_from_elsewhere", (home / "elsewhere/into-proof/shot.png").string(), "accepted as image/png"},
        {"a_folder", (folder / "sub").string(), "{} isn't a file."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(proof::Hand::evidence, c.file), fmt::format(fmt::runtime(c.want), c.file)) << c.name;
    EXPECT_EQ(refusal(proof::Hand::artifact, (root / "outside.png").string()),
              "Artifact files go under " + shown + " (this task's proof folder, outside the worktree); " +
                  (root / "outside.png").string() + " isn't there.");
}

TEST_F(EvidenceCheck, SizesAndKinds) {
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    const auto video30 = sized("clip.mp4", mp4("isom"), 30 * kMiB).string();
    const auto png30 = sized("big.png", kPng, 30 * kMiB).string();
    const auto video96 = sized("long.mp4", mp4("isom"), 96 * kMiB).string();
    const auto png20 = sized("edge.png", kPng, 20 * kMiB).string();
    const auto artifact11 = sized("chart.png", kPng, 11 * kMiB).string();
    write_file(folder / "empty.txt", "");
    write_file(folder / "song.m4a", mp4("M4A "));
    write_file(folder / "zero.txt", std::string("a\0b", 3));
    write_file(folder / "blob.bin", std::string("\0\1\2", 3));
    const auto in = [&](const char* name) { return (folder / name).string(); };
    const struct {
        const char* name;
        proof::Hand hand;
        std::string file;
        std::string want;
    } cases[] = {
        {"video_30_mib", proof::Hand::evidence, video30, "accepted as video/mp4"},
        {"png_30_mib", proof::Hand::evidence, png30,
         png30 + " is 30720 KB; a screenshot or text file is at most 20 MB. Save a smaller one (a PNG of one screen, "
                 "or the end of the output)."},
        {"png_20_mib", proof::Hand::evidence, png20, "accepted as image/png"},
        {"video_96_mib", proof::Hand::evidence, video96,
         video96 + " is 96 MB; a video is at most 95 MB and any other file at most 20 MB. Record a shorter clip."},
        {"artifact_11_mib", proof::Hand::artifact, artifact11,
         artifact11 + " is 11 MB; an artifact is at most 10 MB. Save a smaller one."},
        {"empty", proof::Hand::evidence, in("empty.txt"), in("empty.txt") + " is empty."},
        {"audio", proof::Hand::evidence, in("song.m4a"),
         in("song.m4a") + " isn't PNG, JPEG, WebP, MP4, MOV, WebM or text. Save screenshots as PNG, recordings as "
                          "MP4, and output as a .txt file (or pass it as text)."},
        {"zero_byte_text", proof::Hand::evidence, in("zero.txt"),
         in("zero.txt") + " isn't PNG, JPEG, WebP, MP4, MOV, WebM or text. Save screenshots as PNG, recordings as "
                          "MP4, and output as a .txt file (or pass it as text)."},
        {"binary_artifact", proof::Hand::artifact, in("blob.bin"),
         in("blob.bin") + " isn't HTML, SVG, PNG, JPEG, WebP, GIF, PDF, Markdown, CSV, JSON or text. Save a chart as "
                          "HTML, SVG or PNG."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.hand, c.file), c.want) << c.name;
}

class Upload : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    proof::Origin origin;
    proof::Accepted file{"/p/shot.png", "Screen-Shot.png", kPng, "image/png"};

    void SetUp() override {
        TempHome::SetUp();
        origin = {factory.baseUrl(), "runner 1", "runner-token"};
    }

    std::string outcome(std::string_view kind, std::string task) {
        auto answer = run_async(proof::upload_to(origin, kind, std::move(task), file));
        return answer ? json::serialize(*answer) : answer.error().message();
    }
};

TEST_F(Upload, PutsTheBytesWithTheRunnersTokenAndType) {
    factory.route("PUT", "/runner/proof/T-1", tarvo::fake::Reply::json(200, R"({"key":"k/1","bytes":15})"));
    auto answer = run_async(proof::upload(origin, "T-1", file));
    ASSERT_TRUE(answer) << answer.error().message();
    EXPECT_EQ(json::serialize(*answer), R"({"key":"k/1","bytes":15})");

    auto request = factory.waitForRequest("PUT", "/runner/proof/T-1");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), "runner-token");
    EXPECT_EQ(request->header("content-type"), "image/png");
    EXPECT_EQ(request->body, kPng);
    EXPECT_EQ(request->target, "/runner/proof/T-1?runner=runner+1&name=Screen-Shot.png");
}

TEST_F(Upload, TaskIdsCannotLeaveTheirSegment) {
    factory.route("PUT", "/runner/artifact/../x", tarvo::fake::Reply::json(200, R"({"key":"a"})"));
    EXPECT_EQ(outcome("artifact", "../x"), R"({"key":"a"})");
    auto request = factory.waitForRequest("PUT", "/runner/artifact/../x");
    ASSERT_TRUE(request) << request.error();
    EXPECT_TRUE(request->target.starts_with("/runner/artifact/..%2Fx?")) << request->target;
}

TEST_F(Upload, AnswersTheFactoryDoesNotAccept) {
    const struct {
        const char* name;
        tarvo::fake::Reply reply;
        std::string want;
    } cases[] = {
        {"key", tarvo::fake::Reply::json(201, R"({"key":"k","type":"image/png"})"), R"({"key":"k","type":"image/png"})"},
        {"no_key", tarvo::fake::Reply::json(200, R"({"id":"k"})"), "The control plane's answer to the upload had no key."},
        {"key_not_text", tarvo::fake::Reply::json(200, R"({"key":7})"), "The control plane's answer to the upload had no key."},
        {"not_an_object", tarvo::fake::Reply::json(200, R"(["k"])"), "The control plane's answer to the upload had no key."},
        {"not_json", tarvo::fake::Reply::text(200, "stored"), "The control plane's answer to the upload wasn't understood."},
        {"refused", tarvo::fake::Reply::text(403, " forbidden\n"), "The control plane refused Screen-Shot.png: forbidden"},
        {"server_error", tarvo::fake::Reply::empty(500), "The control plane refused Screen-Shot.png: "},
    };
    for (const auto& c : cases) {
        factory.pushReply("PUT", "/runner/proof/T-1", c.reply);
        EXPECT_EQ(outcome("proof", "T-1"), c.want) << c.name;
    }
}

TEST_F(Upload, UnreachableOrWrongControlPlane) {
    factory.stop();
    EXPECT_TRUE(outcome("proof", "T-1").starts_with("Couldn't upload Screen-Shot.png: ")) << outcome("proof", "T-1");
    origin.base = "factory.example";
    EXPECT_TRUE(outcome("proof", "T-1").starts_with("The control plane's URL is wrong: ")) << outcome("proof", "T-1");
}

// A loopback port whose queue of connections is full and never taken: a further connection waits unanswered.
class FullListener {
public:
    FullListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                               ::listen(m_listener, 0) == 0 &&
                               ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        EXPECT_TRUE(listening);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(::connect(m_queued, reinterpret_cast<sockaddr*>(&address), length), 0);
    }
    ~FullListener() {
        ::close(m_queued);
        ::close(m_listener);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    std::uint16_t port() const { return m_port; }

private:
    int m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int m_queued = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t m_port = 0;
};

TEST_F(Upload, AFactoryThatNeverTakesTheConnectionIsGivenUpOnLongBeforeTheRequestsOwnLimit) {
    const FullListener listener;
    origin.base = fmt::format("http://127.0.0.1:{}", listener.port());
    boost::asio::io_context io;
    std::optional<std::string> told;
    const auto upload = [&]() -> boost::asio::awaitable<void> {
        const auto answer = co_await proof::upload_to(origin, "proof", "T-1", file);
        told = answer ? json::serialize(*answer) : answer.error().message();
    };
    boost::asio::co_spawn(io, upload, boost::asio::detached);
    io.run_for(std::chrono::seconds(120));
    ASSERT_TRUE(told) << "the upload still waits for a connection";
    EXPECT_TRUE(told->starts_with("Couldn't upload Screen-Shot.png: ")) << *told;
}

}  // namespace
