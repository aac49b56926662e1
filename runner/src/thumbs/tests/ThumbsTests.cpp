// Terminal thumbnails: the rows kept from a capture, the watch table and its per-tick decisions, the
// picture hash, and captures of real panes in a private tmux server.
#include "Eventually.h"
#include "Support.h"
#include "TmuxRegistry.h"

#include "protocol/Inbound.h"
#include "base/SecretValues.h"
#include "sessions/Screen.h"
#include "sessions/Sessions.h"
#include "base/Text.h"
#include "thumbs/PictureHash.h"
#include "thumbs/Report.h"
#include "thumbs/Rows.h"
#include "thumbs/Watched.h"
#include "tmux/Tmux.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <openssl/core_names.h>
#include <openssl/evp.h>

namespace {

using namespace runner_test;
using namespace std::chrono_literals;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// ------------------------------------------------------------------------------------------------------ rows

TEST(ThumbRows, CutEndsOnACharacterBoundary) {
    struct Row {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"abc", 5, "abc"},        {"abcdef", 3, "abc"},          {"", 4, ""},
        {"x", 0, ""},             {"a\xc3\xa9", 2, "a"},         {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac"},
    };
    for (const auto& row : rows) EXPECT_EQ(thumbs::cut(row.text, row.max), row.expected) << row.text;
}

TEST(ThumbRows, BlankLines) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"", true},
        {"   \t", true},
        {"\x1b[0m  \x1b[K", true},
        {"  \x1b[38;5", true},        // an unfinished sequence runs to the end of the line
        {"\xe3\x80\x80\xc2\xa0", true},  // ideographic and no-break spaces are white space too
        {"\x1b", true},               // a lone ESC is passed over
        {"\x1b(B", false},            // ... but what follows it is looked at
        {"\x1b[31mx", false},
        {" .", false},
        {"\xe2\x80\x8b", false},  // a zero-width space is not white space
    };
    for (const auto& [line, blank] : rows) EXPECT_EQ(thumbs::is_blank(line), blank) << line;
}

TEST(ThumbRows, ColoursInForceAfterTheLastReset) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"plain", ""},
        {"\x1b[31mred", "\x1b[31m"},
        {"\x1b[31ma\x1b[0mb\x1b[1mc", "\x1b[1m"},
        {"\x1b[31ma\x1b[m", ""},
        {"\x1b[31m\x1b[2J\x1b[H\x1b[4m", "\x1b[31m\x1b[4m"},  // only colour sequences are carried
        {"\x1b[31m\n\x1b[1m", "\x1b[31m\x1b[1m"},
        {"\x1b[1m\x1b[00m", "\x1b[1m\x1b[00m"},  // only the exact resets cancel
        {"\x1b[32m\x1b[1", "\x1b[32m"},          // an unfinished sequence is not complete
    };
    for (const auto& [above, expected] : rows) EXPECT_EQ(thumbs::colours_in_force(above), expected) << above;
}

TEST(ThumbRows, CropTable) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t n;
        std::vector<std::string> rows;
        std::size_t start;
    };
    const std::string wide = repeat("a", 2047) + "\xc3\xa9";
    const std::vector<Row> rows = {
        {"empty", "", 14, {}, 0},
        {"blank throughout", "  \n\x1b[0m\n\n", 14, {}, 0},
        {"trailing blank lines dropped", "a\nb\n  \n\x1b[0m \n", 14, {"a", "b"}, 0},
        {"blank lines inside stay", "a\n\nb\n", 14, {"a", "", "b"}, 0},
        {"last n", "1\n2\n3\n4\n", 2, {"3", "4"}, 2},
        {"carriage returns before line feeds", "a\r\nb\r\nc\r", 14, {"a", "b", "c\r"}, 0},
        {"colour carried", "\x1b[31mred\nplain\nlast", 2, {"\x1b[31mplain", "last"}, 1},
        {"reset cancels", "\x1b[31ma\x1b[0m\x1b[1mb\nc", 1, {"\x1b[1mc"}, 1},
        {"short reset cancels", "\x1b[31ma\x1b[m\nc", 1, {"c"}, 1},
        {"prefix of 512 bytes", repeat("\x1b[1m", 128) + "\nc", 1, {repeat("\x1b[1m", 128) + "c"}, 1},
        {"prefix over 512 bytes", repeat("\x1b[1m", 129) + "\nc", 1, {"c"}, 1},
        {"no carry from start 0", "\x1b[31mred\n", 5, {"\x1b[31mred"}, 0},
        {"long line cut whole character", wide + "\n", 3, {repeat("a", 2047)}, 0},
        {"carry comes from uncut lines", repeat("a", 2100) + "\x1b[35m\nb", 1, {"\x1b[35mb"}, 1},
    };
    for (const auto& row : rows) {
        const auto cropped = thumbs::crop_rows(row.text, row.n);
        EXPECT_EQ(cropped.rows, row.rows) << row.name;
        EXPECT_EQ(cropped.start, row.start) << row.name;
    }
}

TEST(ThumbRows, JsonBudgetDropsRowsFromTheTop) {
    // Ten rows of 2000 plain bytes: 2003 each against 16128, so two go.
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(2000, static_cast<char>('a' + i)) + "\n";
    auto cropped = thumbs::crop_rows(text, 10);
    ASSERT_EQ(cropped.rows.size(), 8u);
    EXPECT_EQ(cropped.start, 2u);
    EXPECT_EQ(cropped.rows.front()[0], 'c');

    // Control bytes count as their escapes: 1000 of them are 6000 bytes of JSON, so only two rows fit; the
    // colour of a dropped row is carried onto the first row that stays.
    text = "\x1b[36m" + std::string(1000, '\x01') + "\n" + std::string(1000, '\x02') + "\n" + std::string(1000, '\x03');
    cropped = thumbs::crop_rows(text, 3);
    ASSERT_EQ(cropped.rows.size(), 2u);
    EXPECT_EQ(cropped.start, 1u);
    EXPECT_EQ(cropped.rows[0], "\x1b[36m" + std::string(1000, '\x02'));

    // Rows are cut before they are measured: 3000 control bytes keep 2048, 12288 bytes of JSON each.
    cropped = thumbs::crop_rows(std::string(3000, '\x01') + "\n" + std::string(3000, '\x01'), 2);
    ASSERT_EQ(cropped.rows.size(), 1u);
    EXPECT_EQ(cropped.rows[0].size(), 2048u);
    EXPECT_EQ(cropped.start, 1u);
}

// ----------------------------------------------------------------------------------------------- pane reading

TEST(ThumbScreen, Arguments) {
    EXPECT_EQ(*sessions::screen_arguments("tarvo-x", 20, false).argv(),
              (std::vector<std::string>{"display-message", "-p", "-t", "tarvo-x", "#{pane_width} #{pane_height}", ";",
                                        "capture-pane", "-p", "-e", "-t", "tarvo-x"}));
    EXPECT_EQ(*sessions::screen_arguments("tarvo-x", 20, true).argv(),
              (std::vector<std::string>{"display-message", "-p", "-t", "tarvo-x", "#{pane_width} #{pane_height}", ";",
                                        "capture-pane", "-p", "-e", "-S", "-20", "-t", "tarvo-x"}));
}

TEST(ThumbScreen, ReadingTheOutput) {
    struct Row {
        std::string output;
        bool history;
        std::string text;
        std::uint16_t cols;
        std::uint32_t lines;
    };
    const std::vector<Row> rows = {
        {"100 30\nl1\nl2\n", false, "l1\nl2\n", 100, 0},
        {"80 2\na\nb\nc\nd", true, "a\nb\nc\nd", 80, 2},
        {"80 5\na\n", true, "a\n", 80, 0},
        {"132", true, "", 132, 0},
        {"no size", false, "", 80, 0},
        {"", true, "", 80, 0},
        {"+120 x\na\nb\n", true, "a\nb\n", 120, 2},  // an unreadable height is 0
        {"70000 3\n", false, "", 80, 0},
        {"-5 3\n", false, "", 80, 0},
        {"  90\t4 \n1\n2\n3\n4\n5\n6\n", true, "1\n2\n3\n4\n5\n6\n", 90, 2},
    };
    for (const auto& row : rows) {
        const auto screen = sessions::read_screen(row.output, row.history);
        EXPECT_EQ(screen.text, row.text) << row.output;
        EXPECT_EQ(screen.cols, row.cols) << row.output;
        EXPECT_EQ(screen.history, row.lines) << row.output;
    }
}

TEST(ThumbScreen, ScrollbackRowsAndTicks) {
    EXPECT_EQ(thumbs::scrollback_rows(5, 0, 0), 0u);
    EXPECT_EQ(thumbs::scrollback_rows(5, 3, 0), 3u);
    EXPECT_EQ(thumbs::scrollback_rows(5, 3, 2), 1u);   // rows dropped from the top were history rows
    EXPECT_EQ(thumbs::scrollback_rows(5, 3, 4), 0u);
    EXPECT_EQ(thumbs::scrollback_rows(2, 10, 0), 2u);  // never more than the rows kept

    const auto t = thumbs::Clock::time_point(10s);
    EXPECT_EQ(thumbs::next_tick(t, t), t + 250ms);
    EXPECT_EQ(thumbs::next_tick(t, t + 900ms), t + 1150ms);  // a late tick is not made up
}

// ------------------------------------------------------------------------------------------------------ hash

// The same function as OpenSSL computes it.
std::uint64_t reference_siphash13(std::string_view bytes) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    unsigned int c_rounds = 1, d_rounds = 3;
    std::size_t size = 8;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                                 OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
                                 OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds), OSSL_PARAM_END};
    const unsigned char key[16] = {};
    std::uint64_t out = 0;
    EXPECT_EQ(EVP_MAC_init(ctx, key, sizeof key, params), 1);
    EXPECT_EQ(EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 1);
    unsigned char digest[8] = {};
    std::size_t written = 0;
    EXPECT_EQ(EVP_MAC_final(ctx, digest, &written, sizeof digest), 1);
    for (int i = 7; i >= 0; --i) out = (out << 8) | digest[i];
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}

TEST(ThumbHash, SipHash13MatchesOpenSsl) {
    std::string bytes;
    for (int length = 0; length < 40; ++length) {
        thumbs::SipHasher13 whole;
        whole.write(bytes);
        EXPECT_EQ(whole.finish(), reference_siphash13(bytes)) << length;
        thumbs::SipHasher13 pieces;  // fed in pieces, the stream is the same
        for (std::size_t at = 0; at < bytes.size(); at += 3) pieces.write(std::string_view(bytes).substr(at, 3));
        EXPECT_EQ(pieces.finish(), whole.finish()) << length;
        bytes += static_cast<char>(length * 7 + 1);
    }
}

TEST(ThumbHash, PictureFingerprint) {
    const std::vector<std::string> rows = {"ab", "c"};
    const auto base = thumbs::picture_hash(rows, 80, 0);
    EXPECT_EQ(base, thumbs::picture_hash({"ab", "c"}, 80, 0));
    EXPECT_NE(base, thumbs::picture_hash({"a", "bc"}, 80, 0));  // rows end with a marker byte
    EXPECT_NE(base, thumbs::picture_hash(rows, 81, 0));
    EXPECT_NE(base, thumbs::picture_hash(rows, 80, 1));
    EXPECT_NE(thumbs::picture_hash({}, 80, 0), thumbs::picture_hash({""}, 80, 0));

    std::string stream;
    const std::uint64_t count = 2, scrollback = 0;
    const std::uint16_t cols = 80;
    stream.append(reinterpret_cast<const char*>(&count), 8);
    stream += "ab\xff" "c\xff";
    stream.append(reinterpret_cast<const char*>(&cols), 2);
    stream.append(reinterpret_cast<const char*>(&scrollback), 8);
    EXPECT_EQ(base, reference_siphash13(stream));
}

// ------------------------------------------------------------------------------------------------ watch table

class ThumbWatches : public ::testing::Test {
protected:
    std::optional<thumbs::Watched> entry(const wire::Uuid& id) {
        std::lock_guard lock(table.mutex);
        if (!table.watches) return std::nullopt;
        const auto found = table.watches->find(id);
        if (found == table.watches->end()) return std::nullopt;
        return found->second;
    }
    std::size_t size() {
        std::lock_guard lock(table.mutex);
        return table.watches ? table.watches->size() : 0;
    }
    bool present() {
        std::lock_guard lock(table.mutex);
        return table.watches.has_value();
    }
    // Marks the watch as captured with this hash.
    void captured(const wire::Uuid& id, std::uint64_t hash) {
        const auto w = entry(id);
        ASSERT_TRUE(w);
        table.record({id, w->rows, w->history, 7}, hash, thumbs::Clock::now());
    }
    // Every session is live and idle with output count 7.
    std::vector<thumbs::Due> due_now() {
        return table.select_due(thumbs::Clock::now(), [](const wire::Uuid&) {
            return std::pair<std::uint64_t, std::uint8_t>{7, 0};
        });
    }

    thumbs::Table table;
};

TEST_F(ThumbWatches, LinesAreClamped) {
    struct Row {
        std::uint16_t lines;
        bool history;
        std::uint16_t rows;
    };
    const std::vector<Row> rows = {{0, false, 1},    {1, false, 1},    {14, false, 14},    {60, false, 60},
                                   {61, false, 60},  {500, false, 60}, {0, true, 1},       {100, true, 100},
                                   {101, true, 100}, {500, true, 100}, {65535, true, 100}, {65535, false, 60}};
    for (const auto& row : rows) {
        EXPECT_EQ(thumbs::clamp_rows(row.lines, row.history), row.rows) << row.lines << " " << row.history;
        const auto id = wire::Uuid::v4();
        table.watch({{id, row.lines, row.history}}, {});
        EXPECT_EQ(entry(id)->rows, row.rows) << row.lines << " " << row.history;
    }
}

TEST_F(ThumbWatches, DecodedMessageUsesDefaults) {
    const auto a = wire::Uuid::v4(), b = wire::Uuid::v4();
    const auto decoded = protocol::decode(R"({"type":"thumbs.watch","sessions":[{"id":")" + a.text() +
                                          R"("},{"id":")" + b.text() + R"(","lines":0,"history":true}]})");
    ASSERT_TRUE(decoded.message) << decoded.error;
    const auto& message = std::get<protocol::inbound::ThumbsWatch>(*decoded.message);
    table.watch(thumbs::wanted(message.sessions), thumbs::fresh_ids(message.fresh));
    EXPECT_EQ(entry(a)->rows, 14);
    EXPECT_FALSE(entry(a)->history);
    EXPECT_EQ(entry(b)->rows, 1);
    EXPECT_TRUE(entry(b)->history);
}

TEST_F(ThumbWatches, AtMost64AndTheLaterDuplicateCounts) {
    std::vector<thumbs::Wanted> many;
    for (int i = 0; i < 70; ++i) many.push_back({wire::Uuid::v4(), 14, false});
    table.watch(many, {});
    EXPECT_EQ(size(), 64u);
    EXPECT_TRUE(entry(many[63].id));
    EXPECT_FALSE(entry(many[64].id));

    const auto id = wire::Uuid::v4();
    table.watch({{id, 5, false}, {id, 9, true}}, {});
    EXPECT_EQ(size(), 1u);
    EXPECT_EQ(entry(id)->rows, 9);
    EXPECT_TRUE(entry(id)->history);
}

TEST_F(ThumbWatches, ReplacingKeepsOrRenewsState) {
    const auto kept = wire::Uuid::v4(), renewed = wire::Uuid::v4(), resized = wire::Uuid::v4(),
               switched = wire::Uuid::v4(), dropped = wire::Uuid::v4(), stranger = wire::Uuid::v4();
    table.watch({{kept, 14, false}, {renewed, 14, false}, {resized, 14, false}, {switched, 14, false},
                   {dropped, 14, false}},
                  {});
    for (const auto& id : {kept, renewed, resized, switched, dropped}) captured(id, 42);

    // 14 and 500 clamp differently, so only a change after clamping counts.
    table.watch({{kept, 14, false}, {renewed, 14, false}, {resized, 15, false}, {switched, 14, true}},
                  {renewed, stranger});
    EXPECT_EQ(size(), 4u);
    EXPECT_FALSE(entry(dropped));
    EXPECT_FALSE(entry(stranger));  // a fresh id that is not watched has no effect
    EXPECT_EQ(entry(kept)->last_hash, 42u);
    EXPECT_TRUE(entry(kept)->captured_at);
    EXPECT_EQ(entry(kept)->seen_output, 7u);
    for (const auto& id : {renewed, resized, switched}) {
        EXPECT_FALSE(entry(id)->last_hash);
        EXPECT_FALSE(entry(id)->captured_at);
        EXPECT_EQ(entry(id)->seen_output, 0u);
    }

    table.watch({{kept, 60, false}}, {});
    captured(kept, 43);
    table.watch({{kept, 500, false}}, {});  // still 60 rows after clamping
    EXPECT_EQ(entry(kept)->last_hash, 43u);
}

TEST_F(ThumbWatches, ClearAndEmpty) {
    const auto id = wire::Uuid::v4();
    EXPECT_FALSE(present());
    EXPECT_TRUE(due_now().empty());
    table.watch({{id, 14, false}}, {});
    EXPECT_EQ(due_now().size(), 1u);
    table.clear();
    EXPECT_FALSE(present());
    EXPECT_TRUE(due_now().empty());
    table.watch({}, {});
    EXPECT_TRUE(present());
    EXPECT_EQ(size(), 0u);
}

TEST_F(ThumbWatches, WhenAWatchIsDue) {
    const auto t = thumbs::Clock::time_point(100s);
    thumbs::Watched w;
    w.seen_output = 5;
    EXPECT_TRUE(thumbs::is_due(w, t, 5, false));  // never captured
    w.captured_at = t;
    struct Row {
        const char* name;
        std::chrono::milliseconds after;
        std::uint64_t output;
        bool busy;
        bool due;
    };
    const std::vector<Row> rows = {
        {"idle, 1 s", 1000ms, 5, false, false}, {"idle, 4.9 s", 4900ms, 5, false, false},
        {"idle, 5 s", 5000ms, 5, false, true},  {"output, 0.9 s", 900ms, 6, false, false},
        {"output, 1 s", 1000ms, 6, false, true}, {"busy, 1 s", 1000ms, 5, true, true},
        {"busy, 0.5 s", 500ms, 5, true, false}, {"clock before capture", -3000ms, 6, true, false},
    };
    for (const auto& row : rows) EXPECT_EQ(thumbs::is_due(w, t + row.after, row.output, row.busy), row.due) << row.name;
}

TEST_F(ThumbWatches, SelectionSkipsSessionsThatAreNotLive) {
    const auto live = wire::Uuid::v4(), gone = wire::Uuid::v4(), busy = wire::Uuid::v4();
    table.watch({{live, 3, false}, {gone, 4, false}, {busy, 5, true}}, {});
    const auto state_of = [&](const wire::Uuid& id) {
        if (id == gone) return std::pair<std::uint64_t, std::uint8_t>{0, 2};
        if (id == busy) return std::pair<std::uint64_t, std::uint8_t>{3, 1};
        return std::pair<std::uint64_t, std::uint8_t>{9, 0};
    };
    auto due = table.select_due(thumbs::Clock::now(), state_of);
    ASSERT_EQ(due.size(), 2u);
    for (const auto& one : due) {
        EXPECT_NE(one.id, gone);
        const auto seen = std::make_tuple(int(one.rows), one.history, one.output);
        EXPECT_EQ(seen, one.id == live ? std::make_tuple(3, false, std::uint64_t{9}) : std::make_tuple(5, true, std::uint64_t{3}));
        table.record(one, 1, thumbs::Clock::now());
    }
    EXPECT_TRUE(entry(gone));  // kept, skipped at every tick
    EXPECT_TRUE(table.select_due(thumbs::Clock::now(), state_of).empty());
    EXPECT_EQ(table.select_due(thumbs::Clock::now() + 1s, state_of).size(), 1u);  // the busy one
    EXPECT_EQ(table.select_due(thumbs::Clock::now() + 5s, state_of).size(), 2u);
}

TEST_F(ThumbWatches, RecordingSendsOnlyChangedPictures) {
    const auto id = wire::Uuid::v4();
    table.watch({{id, 14, false}}, {});
    const thumbs::Due due{id, 14, false, 11};
    EXPECT_TRUE(table.record(due, 1, thumbs::Clock::now()));
    EXPECT_EQ(entry(id)->seen_output, 11u);
    EXPECT_FALSE(table.record(due, 1, thumbs::Clock::now()));
    EXPECT_TRUE(table.record(due, 2, thumbs::Clock::now()));

    // A replacement that renewed the watch meanwhile receives the capture, and sends it.
    table.watch({{id, 20, false}}, {});
    EXPECT_TRUE(table.record(due, 2, thumbs::Clock::now()));
    EXPECT_EQ(entry(id)->last_hash, 2u);

    // A watch that went away while its capture ran: the capture is discarded.
    table.watch({}, {});
    EXPECT_FALSE(table.record(due, 3, thumbs::Clock::now()));
    table.clear();
    EXPECT_FALSE(table.record(due, 3, thumbs::Clock::now()));
}

// ------------------------------------------------------------------------------------------------- real tmux

// Forty numbered lines, every tenth in red, in a pane 90 wide and 20 high, then nothing more.
const std::string kPrinter =
    std::string("i=1; while [ $i -le 40 ]; do if [ $((i % 10)) -eq 0 ]; then printf '\\033[31mline-%d\\033[0m\\n' $i; "
                "else echo line-$i; fi; i=$((i+1)); done; ") +
    kStayUntilEnded;

class ThumbPanes : public TmuxRegistry {
protected:
    void SetUp() override {
        TmuxRegistry::SetUp();
        if (HasFatalFailure()) return;
        make();
    }
    // Opens the printing session and waits until its last line is on the screen.
    wire::Uuid open_printer() {
        stand_in("claude", kPrinter);
        sessions::OpenRequest r;
        r.agent = "claude";
        r.cwd = "~";
        r.id = wire::Uuid::v4();
        r.cols = 90;
        r.rows = 20;
        auto opened = registry->open(r);
        EXPECT_TRUE(opened) << opened.error().chain();
        const auto bottom = [&] {
            auto text = registry->capture(r.id, 5);
            return text ? *text : text.error().chain();
        };
        EXPECT_TRUE(eventually_seen("the printer's last line", bottom,
                                    [](const std::string& text) { return text.find("line-40") != std::string::npos; }));
        return r.id;
    }
    std::uint32_t pane_number(const wire::Uuid& id, const std::string& format) {
        auto out = server->run(tmux::Command("display-message").args({"-p", "-t", tmux::session_name(id), format}));
        unsigned n = 0;
        EXPECT_TRUE(out && text::parse_u32(text::trim(*out), n));
        return n;
    }
    // Makes the watch due again without waiting, keeping its last picture.
    void age(const wire::Uuid& id) {
        std::lock_guard lock(table.mutex);
        auto& entry = table.watches->at(id);
        entry.captured_at = *entry.captured_at - 10s;
    }
    std::size_t pass() {
        run_async(thumbs::pass(*registry, sink.outbound(), table));
        return thumbs_sent().size();
    }
    // The "thumb" messages so far.
    std::vector<protocol::outbound::Thumb> thumbs_sent() { return sink.all<protocol::outbound::Thumb>(); }

    thumbs::Table table;
};

TEST_F(ThumbPanes, ScreenGivesTheLastRowsWidthAndHistory) {
    const auto id = open_printer();
    const auto visible = run_async(registry->screen(id, 5, false));
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->cols, 90);
    EXPECT_EQ(visible->history, 0u);
    EXPECT_EQ(text::lines(visible->text).size(), pane_number(id, "#{pane_height}"));
    // tmux ends a colour at the start of the next line; line-30's red and its end are carried onto line-39.
    EXPECT_EQ(thumbs::crop_rows(visible->text, 2).rows,
              (std::vector<std::string>{"\x1b[31m\x1b[39mline-39", "\x1b[31mline-40"}));

    const auto scrolled = pane_number(id, "#{history_size}");
    ASSERT_GT(scrolled, 10u);
    const auto deep = run_async(registry->screen(id, 10, true));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->history, 10u);
    EXPECT_EQ(text::lines(deep->text).size(), pane_number(id, "#{pane_height}") + 10);
    const auto all = run_async(registry->screen(id, 100, true));  // less scrollback than asked for
    ASSERT_TRUE(all);
    EXPECT_EQ(all->history, scrolled);
    EXPECT_NE(all->text.find("line-1\n"), std::string::npos);

    EXPECT_FALSE(run_async(registry->screen(wire::Uuid::v4(), 5, false)));
}

TEST_F(ThumbPanes, StateOfASession) {
    EXPECT_EQ(registry->thumb_state(wire::Uuid::v4()).second, 2);
    const auto id = open_printer();
    std::shared_ptr<std::atomic<std::uint64_t>> counter;
    {
        std::lock_guard lock(registry->state()->table_mutex);
        counter = registry->state()->table.at(id).output_count;
    }
    counter->store(41);
    EXPECT_EQ(registry->thumb_state(id), (std::pair<std::uint64_t, std::uint8_t>{41, 0}));
    for (const char* word : {"working", "waiting", "done"}) {
        {
            std::lock_guard lock(registry->state()->table_mutex);
            registry->state()->table.at(id).activity = sessions::AgentState{word, {}, {}, {}, {}, {}, 0};
        }
        EXPECT_EQ(registry->thumb_state(id).second, std::string_view(word) == "done" ? 0 : 1) << word;
    }
}

TEST_F(ThumbPanes, PassesSendChangedPicturesOnly) {
    const auto id = open_printer();
    table.watch({{id, 3, false}}, {});
    ASSERT_EQ(pass(), 1u);
    auto sent = thumbs_sent();
    EXPECT_EQ(sent[0].id, id.text());
    EXPECT_EQ(sent[0].lines, (std::vector<std::string>{"\x1b[31m\x1b[39mline-38", "line-39", "\x1b[31mline-40"}));
    EXPECT_EQ(sent[0].cols, 90);
    EXPECT_EQ(sent[0].scrollback, 0u);
    EXPECT_GT(sent[0].at, 0u);
    EXPECT_EQ(protocol::Outbound(sent[0]).to_text().find("scrollback"), std::string::npos);

    EXPECT_EQ(pass(), 1u);  // captured a moment ago: not due
    age(id);
    EXPECT_EQ(pass(), 1u);  // due, but the picture is the same
    table.watch({{id, 3, false}}, {});
    age(id);
    EXPECT_EQ(pass(), 1u);  // the same watch again keeps its picture
    table.watch({{id, 3, false}}, {id});
    EXPECT_EQ(pass(), 2u);  // listed as fresh: sent again though unchanged
    EXPECT_EQ(thumbs_sent()[1].lines, sent[0].lines);

    // Rows from the scrollback: asking for more rows than the screen holds reaches into it.
    table.watch({{id, 25, true}}, {});
    ASSERT_EQ(pass(), 3u);
    sent = thumbs_sent();
    ASSERT_EQ(sent[2].lines.size(), 25u);
    EXPECT_EQ(sent[2].lines.back(), "\x1b[31mline-40");
    // The screen holds the last lines and the cursor's blank row, which is dropped; the other rows of
    // the 25 came from the scrollback.
    const auto height = pane_number(id, "#{pane_height}");
    EXPECT_EQ(sent[2].scrollback, 25u - (height - 1));
    EXPECT_NE(protocol::Outbound(sent[2]).to_text().find("\"scrollback\":"), std::string::npos);

    table.clear();
    EXPECT_EQ(pass(), 3u);  // nothing is watched after a clear
}

TEST_F(ThumbPanes, ReportLoopSendsTheWatchedPicture) {
    const auto id = open_printer();
    boost::asio::io_context loop;
    boost::asio::cancellation_signal stop;
    boost::asio::co_spawn(loop, thumbs::report(*registry, sink.outbound(), table),
                          boost::asio::bind_cancellation_slot(stop.slot(), boost::asio::detached));
    table.watch({{id, 2, false}}, {});
    EXPECT_TRUE(eventually("a picture from the report loop", [&] {
        loop.run_one_for(100ms);
        return !thumbs_sent().empty();
    }));
    // The loop ends at its cancelled tick; running it out lets every capture's work finish before it goes.
    stop.emit(boost::asio::cancellation_type::terminal);
    loop.run();
    ASSERT_FALSE(thumbs_sent().empty());
    const auto sent = thumbs_sent();
    EXPECT_EQ(sent[0].lines, (std::vector<std::string>{"\x1b[31m\x1b[39mline-39", "\x1b[31mline-40"}));
}

}  // namespace
