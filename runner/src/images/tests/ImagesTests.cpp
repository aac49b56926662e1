// A task's images: valid names, fetched privately from the fake factory into the task's folder one after
// another, reused from that cache, refused when the task id or a name could leave it, the prompt pointed
// at the local copies, and "task.images" answered through the dispatcher.
#include "Eventually.h"
#include "NoTmux.h"
#include "Support.h"
#include "dispatch/Handle.h"
#include "images/Images.h"
#include "images/Sweep.h"
#include "testing/FakeFactory.h"

#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>

namespace images {
void PrintTo(const Fetched& fetched, std::ostream* out) {
    *out << (fetched.failed ? "failed " : "arrived ") << fetched.file << ": " << fetched.text;
}
}  // namespace images

namespace {

namespace fs = std::filesystem;
using images::Fetched;
using runner_test::read_file;
using runner_test::run_async;
using runner_test::write_file;

constexpr const char* kShot = "0123abcd-shot.png";

TEST(ImageNames, ValidFilesAndTaskFolders) {
    const struct {
        std::string name;
        bool valid;
    } files[] = {
        {kShot, true},
        {"0123ABCD-shot.png", false},
        {"0123abc-shot.png", false},
        {"0123abcd-../x", false},
        {"0123abcd-", false},
        {"0123abcd-a..b", false},
        {"0123abcd-a b", false},
        {"0123abcd-" + std::string(80, 'x'), true},
        {"0123abcd-" + std::string(81, 'x'), false},
        {"0123abcdXshot.png", false},
    };
    for (const auto& f : files) EXPECT_EQ(images::valid_file(f.name), f.valid) << f.name;

    const struct {
        std::string id;
        bool valid;
    } tasks[] = {
        {"T-42", true}, {"", false}, {"a/b", false}, {"t_1", false}, {"..", false},
        {std::string(64, 'a'), true}, {std::string(65, 'a'), false},
    };
    for (const auto& t : tasks) EXPECT_EQ(images::valid_task_folder(t.id), t.valid) << t.id;
}

TEST(ImagePrompt, LinksPointAtLocalCopiesAndTheImagesAreListed) {
    const Fetched shot{false, "/h/img/T-1/0123abcd-shot.png", kShot};
    const Fetched gone{true, "404 Not Found", "89abcdef-gone.png"};
    const std::string list_head = "\n\n### Attached images\nThese are local files; open them to see what the card shows.\n";
    const struct {
        const char* name;
        std::string prompt;
        std::vector<Fetched> fetched;
        std::string want;
    } cases[] = {
        {"no_images", "Fix it.  \n", {}, "Fix it.  \n"},
        {"markdown_image", "See ![shot](/api/images/0123abcd-shot.png) and [it](/api/images/0123abcd-shot.png).\n\n",
         {shot},
         "See ![shot](/h/img/T-1/0123abcd-shot.png) and [it](/h/img/T-1/0123abcd-shot.png)." + list_head +
             "- /h/img/T-1/0123abcd-shot.png (shot.png)\n"},
        {"full_address_left_alone", "![s](https://factory.example/api/images/0123abcd-shot.png)", {shot},
         "![s](https://factory.example/api/images/0123abcd-shot.png)" + list_head +
             "- /h/img/T-1/0123abcd-shot.png (shot.png)\n"},
        {"failed_and_arrived", "![g](/api/images/89abcdef-gone.png)", {gone, shot},
         "![g](/api/images/89abcdef-gone.png)" + list_head +
             "- /api/images/89abcdef-gone.png (gone.png) (couldn't fetch: 404 Not Found)\n"
             "- /h/img/T-1/0123abcd-shot.png (shot.png)\n"},
        {"short_name_shown_whole", "", {Fetched{true, "not an image's name", "x.png"}},
         list_head + "- /api/images/x.png (x.png) (couldn't fetch: not an image's name)\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(images::rewrite(c.prompt, c.fetched), c.want) << c.name;
}

class TaskImages : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    proof::Origin origin;

    void SetUp() override {
        TempHome::SetUp();
        origin = {factory.baseUrl(), "runner 1", "runner-token"};
    }

    fs::path saved(const std::string& task, const std::string& file) const {
        return home / ".config/tarvo/images" / task / file;
    }

    static std::string image_path(const std::string& file) { return "/runner/images/" + file; }

    std::vector<Fetched> fetch(std::string task, std::vector<std::string> files,
                               std::optional<proof::Origin> with = std::nullopt) {
        return run_async(images::fetch_for(with ? with : origin, std::move(task), std::move(files)));
    }

    std::size_t image_requests() const {
        std::size_t count = 0;
        for (const auto& request : factory.requests())
            if (request.path.starts_with("/runner/images/")) ++count;
        return count;
    }
};

TEST_F(TaskImages, ArrivePrivatelyOncePerDistinctName) {
    factory.route("GET", image_path(kShot), tarvo::fake::Reply::bytes(200, "PNG bytes"));
    const auto got = fetch("T-1", {kShot, kShot, kShot});
    const auto file = saved("T-1", kShot);
    EXPECT_EQ(got, (std::vector<Fetched>{{false, file.string(), kShot}}));
    EXPECT_EQ(read_file(file), "PNG bytes");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    auto request = factory.waitForRequest("GET", image_path(kShot));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), "runner-token");
    EXPECT_EQ(request->target, image_path(kShot) + "?runner=runner+1&task=T-1");
    EXPECT_EQ(image_requests(), 1u);
}

TEST_F(TaskImages, TwentyAtMost) {
    std::vector<std::string> files;
    for (int i = 0; i < 25; ++i) {
        files.push_back(fmt::format("{:08x}-f.png", i));
        factory.route("GET", image_path(files.back()), tarvo::fake::Reply::bytes(200, "x"));
    }
    const auto got = fetch("T-1", files);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got.back().file, files[19]);
    EXPECT_EQ(image_requests(), 20u);
}

TEST_F(TaskImages, UnsafeTaskIdsAndNamesFetchNothing) {
    const struct {
        const char* name;
        std::string task;
        std::string file;
        std::string why;
    } cases[] = {
        {"slash_in_task", "a/b", kShot, "the task's id isn't a folder name"},
        {"underscore_in_task", "t_1", kShot, "the task's id isn't a folder name"},
        {"dot_dot_task", "..", kShot, "the task's id isn't a folder name"},
        {"escaping_name", "T-1", "0123abcd-../../x", "not an image's name"},
        {"upper_case_prefix", "T-1", "0123ABCD-shot.png", "not an image's name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetch(c.task, {c.file}), (std::vector<Fetched>{{true, c.why, c.file}})) << c.name;
    EXPECT_EQ(image_requests(), 0u);
    EXPECT_FALSE(fs::exists(home / ".config/tarvo/images/a"));
}

TEST_F(TaskImages, WithoutAControlPlaneEveryNameFails) {
    const auto got = run_async(images::fetch_for(std::nullopt, "T-1", {kShot, kShot}));
    const Fetched want{true, "the runner doesn't know its control plane", kShot};
    EXPECT_EQ(got, (std::vector<Fetched>{want, want}));
}

TEST_F(TaskImages, TheCacheServesUsableFilesAndLinksAreReplaced) {
    const std::string big = "89abcdef-big.png";
    const std::string empty = "89abcdef-empty.png";
    const std::string linked = "89abcdef-link.png";
    write_file(saved("T-1", big), std::string(4 * 1024 * 1024, 'b'));
    write_file(saved("T-1", empty), "");
    write_file(root / "outside.png", "not mine");
    fs::create_symlink(root / "outside.png", saved("T-1", linked));
    factory.route("GET", image_path(empty), tarvo::fake::Reply::bytes(200, "fresh"));
    factory.route("GET", image_path(linked), tarvo::fake::Reply::bytes(200, "fetched"));

    const auto got = fetch("T-1", {big, empty, linked});
    ASSERT_EQ(got.size(), 3u);
    for (const auto& image : got) EXPECT_FALSE(image.failed) << image.file << ": " << image.text;
    EXPECT_EQ(image_requests(), 2u) << "the 4 MiB image is used as it is";
    EXPECT_EQ(read_file(saved("T-1", empty)), "fresh");
    EXPECT_FALSE(fs::is_symlink(saved("T-1", linked)));
    EXPECT_EQ(read_file(saved("T-1", linked)), "fetched");
    EXPECT_EQ(read_file(root / "outside.png"), "not mine");
}

TEST_F(TaskImages, FailureReasons) {
    const struct {
        const char* name;
        tarvo::fake::Reply reply;
        std::string why;
    } cases[] = {
        {"not_found_empty", tarvo::fake::Reply::empty(404), "the control plane answered 404 Not Found"},
        {"not_found_with_body", tarvo::fake::Reply::text(404, " no such image\n"), "404 Not Found: no such image"},
        {"empty_image", tarvo::fake::Reply::bytes(200, ""), "it's empty"},
        {"over_five_mib", tarvo::fake::Reply::bytes(200, std::string(images::kMaxBytes + 1, 'x')), "it's over 5 MB"},
    };
    for (const auto& c : cases) {
        factory.pushReply("GET", image_path(kShot), c.reply);
        EXPECT_EQ(fetch("T-1", {kShot}), (std::vector<Fetched>{{true, c.why, kShot}})) << c.name;
        EXPECT_FALSE(fs::exists(saved("T-1", kShot))) << c.name;
    }
    factory.stop();
    const auto unreachable = fetch("T-1", {kShot});
    ASSERT_EQ(unreachable.size(), 1u);
    EXPECT_TRUE(unreachable[0].failed);
    EXPECT_EQ(unreachable[0].text.find(factory.baseUrl()), std::string::npos) << unreachable[0].text;
}

TEST_F(TaskImages, HandedToAnAgentWithItsPrompt) {
    factory.route("GET", image_path(kShot), tarvo::fake::Reply::bytes(200, "PNG"));
    const auto plain = run_async(images::hand(origin, "T-1", std::string("Fix it."), {}));
    EXPECT_EQ(plain.prompt, "Fix it.");
    EXPECT_TRUE(plain.paths.empty());

    const auto without_prompt = run_async(images::hand(origin, "T-1", std::nullopt, {kShot, "89abcdef-gone.png"}));
    EXPECT_FALSE(without_prompt.prompt);
    EXPECT_EQ(without_prompt.paths, std::vector<fs::path>{saved("T-1", kShot)});

    const auto with_prompt = run_async(images::hand(origin, "T-1", std::string("![s](/api/images/0123abcd-shot.png)"), {kShot}));
    ASSERT_TRUE(with_prompt.prompt);
    EXPECT_TRUE(with_prompt.prompt->starts_with("![s](" + saved("T-1", kShot).string() + ")")) << *with_prompt.prompt;
}

TEST_F(TaskImages, TheFactorysRequestIsAnswered) {
    factory.route("GET", image_path(kShot), tarvo::fake::Reply::bytes(200, "PNG"));
    boost::asio::io_context io;
    std::mutex mutex;
    std::vector<std::string> sent;
    auto shared = runner_test::handlers_without_tmux(io.get_executor(), [&](protocol::Outbound m) {
        const std::lock_guard lock(mutex);
        sent.push_back(m.to_text());
    });
    shared.origin = origin;
    dispatch::handle(shared, R"({"type":"task.images","reqId":"r-1","taskId":"T-1","files":["0123abcd-shot.png","bad"]})");
    io.run();
    const std::lock_guard lock(mutex);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"type":"task.images.fetched","reqId":"r-1","got":[{"file":"0123abcd-shot.png","path":")" +
                           saved("T-1", kShot).string() + R"("},{"file":"bad","error":"not an image's name"}]})");
}

}  // namespace

namespace {

// Sets the modification time of `path` itself (a link is not followed) to `age` before `now`.
void age(const std::filesystem::path& path, std::chrono::system_clock::time_point now, std::chrono::hours age) {
    const auto when = std::chrono::duration_cast<std::chrono::seconds>((now - age).time_since_epoch()).count();
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ImageSweep : public runner_test::TempHome {};

TEST_F(ImageSweep, EntriesUnchangedForThirtyDaysGo) {
    using std::chrono::hours;
    const auto now = std::chrono::system_clock::now();
    const auto folder = root / "images";
    const struct {
        const char* name;
        hours folder_age;
        hours newest_inside;  // 0: nothing inside
        bool gone;
    } cases[] = {
        {"old_task", hours(31 * 24), hours(31 * 24), true},
        {"old_task_with_a_recent_image", hours(31 * 24), hours(24), false},
        {"recent_task", hours(24), hours(24), false},
        {"just_inside_the_limit", hours(29 * 24), hours(29 * 24), false},
        {"old_stray_file", hours(40 * 24), hours(0), true},
    };
    for (const auto& c : cases) {
        const auto entry = folder / c.name;
        if (c.newest_inside.count() == 0) {
            write_file(entry, "stray");
        } else {
            write_file(entry / "0123abcd-a.png", "a");
            age(entry / "0123abcd-a.png", now, c.newest_inside);
        }
        age(entry, now, c.folder_age);
    }
    // A link to a folder elsewhere goes as a link; what it points at stays.
    write_file(root / "elsewhere/keep.png", "kept");
    age(root / "elsewhere/keep.png", now, hours(50 * 24));
    std::filesystem::create_directory_symlink(root / "elsewhere", folder / "linked");
    age(folder / "linked", now, hours(50 * 24));

    const auto removed = images::sweep(folder, now);
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.gone) << c.name;
        EXPECT_EQ(std::count(removed.begin(), removed.end(), folder / c.name), c.gone ? 1 : 0) << c.name;
    }
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "linked"));
    EXPECT_EQ(read_file(root / "elsewhere/keep.png"), "kept");
    EXPECT_TRUE(images::sweep(root / "missing", now).empty());
}

}  // namespace
