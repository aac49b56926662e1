// The kind table's rules that the build cannot check: literals name one kind each, every kind the
// factory sends has a row, every answer a request waits on can be replaced by its failure reply when it is
// too big, and the kinds of modules this build lacks are answered through the table.
#include "NoTmux.h"

#include "dispatch/Delivery.h"
#include "dispatch/Handle.h"
#include "dispatch/Kinds.h"

#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/asio/io_context.hpp>
#include <boost/describe/members.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

const fs::path kFactoryVectors = fs::path(TARVO_VECTORS_DIR) / "factory-to-runner";

std::string read_vector(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The factory's vectors that decode, with the kind each names.
std::map<fs::path, std::string> decodable_vectors() {
    std::map<fs::path, std::string> vectors;
    for (const auto* folder : {"", "lenient"}) {
        for (const auto& entry : fs::directory_iterator(kFactoryVectors / folder)) {
            if (entry.path().extension() != ".json") continue;
            const auto text = read_vector(entry.path());
            vectors[entry.path()] = std::string(json::parse(text).at("type").as_string());
        }
    }
    return vectors;
}

std::vector<std::string_view> literals() {
    std::vector<std::string_view> all;
    dispatch::table::for_each_row([&](const auto& row) { all.push_back(row.literal); });
    return all;
}

template <class Visit>
void for_each_answer(Visit&& visit) {
    dispatch::table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        boost::mp11::mp_for_each<boost::mp11::mp_transform<std::type_identity, typename Row::Answers>>(
            [&](auto answer) { visit(row, answer); });
    });
}

TEST(KindTable, EveryLiteralNamesOneKind) {
    const auto all = literals();
    const std::set<std::string_view> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    for (const auto literal : all) EXPECT_FALSE(literal.empty());
}

TEST(KindTable, EveryKindTheFactorySendsHasARow) {
    const auto all = literals();
    const std::set<std::string_view> known(all.begin(), all.end());
    const auto vectors = decodable_vectors();
    ASSERT_FALSE(vectors.empty());
    for (const auto& [file, kind] : vectors) EXPECT_TRUE(known.contains(kind)) << file << " names " << kind;
}

// Rows that answer with the same message build the same failure reply from it, so an answer too big to
// send is replaced the same way whichever request it answers.
TEST(KindTable, AnAnswerSharedByRowsHasOneFailureReply) {
    std::map<std::string_view, protocol::FailureReply> by_answer;
    for_each_answer([&](const auto& row, auto answer) {
        using Answer = typename decltype(answer)::type;
        const auto at = by_answer.emplace(Answer::type, row.failure).first;
        EXPECT_EQ(at->second, row.failure) << Answer::type << " is answered by " << row.literal
                                           << " with another failure reply";
    });
    EXPECT_FALSE(by_answer.empty());
}

// Whether a field names the request an answer answers.
bool names_request(std::string_view field) { return field == "id" || field.ends_with("Id"); }

// The text every other field of an answer holds: more than a frame may carry.
const std::string kHugeText(5 * 1024 * 1024, 'x');

// An answer as the runner builds it, with every text that is not an id as big as the answer can get: a
// session's id, which the shared records carry as text, is always the session's UUID.
template <class Answer>
Answer built_answer() {
    constexpr std::string_view session = "3f6c1d2e-8b4a-4c1e-9f2d-7a5b6c8d9e01";
    Answer answer{};
    boost::mp11::mp_for_each<wire::members_of<Answer>>([&](auto member) {
        auto& value = answer.*member.pointer;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>)
            value = names_request(member.name) ? std::string("r") : kHugeText;
    });
    if constexpr (requires { answer.id = std::string(); }) answer.id = session;
    if constexpr (requires { answer.session.id = std::string(); }) answer.session.id = session;
    return answer;
}

// Whether an answer says by id which request it answers, itself or in a record it holds.
template <class Answer>
bool has_request_id() {
    bool found = false;
    boost::mp11::mp_for_each<wire::members_of<Answer>>([&](auto member) {
        using Field = std::remove_cvref_t<decltype(std::declval<const Answer&>().*member.pointer)>;
        if constexpr (boost::describe::has_describe_members<Field>::value) found = found || has_request_id<Field>();
        found = found || names_request(member.name);
    });
    return found;
}

// An answer too big to send is replaced by the failure reply built from the answer's ids alone, so the
// reply is small whatever the answer held; an answer with no id to carry back is dropped. The stale
// answers are dropped offline and never replaced, as the next one replaces them.
TEST(KindTable, EveryAnswerTooBigIsReplacedByItsIdsAndErrorUnlessStale) {
    constexpr std::size_t kHuge = 50 * 1024 * 1024;
    std::size_t replaced = 0;
    for_each_answer([&](const auto& row, auto answer) {
        using Answer = typename decltype(answer)::type;
        const protocol::Outbound message = [] {
            if constexpr (boost::mp11::mp_contains<protocol::OutboundKind, Answer>::value)
                return protocol::Outbound(built_answer<Answer>());
            else
                return protocol::Outbound(wire::RunnerMessage(built_answer<Answer>()));
        }();
        const auto reply = dispatch::oversized(message, kHuge);
        EXPECT_EQ(dispatch::stale_offline(message), row.stale_offline) << Answer::type;
        if (row.stale_offline || row.waits == protocol::Waits::nobody) {
            EXPECT_FALSE(reply) << Answer::type << " of " << row.literal << " was replaced by " << reply->to_text();
            return;
        }
        if (!has_request_id<Answer>()) return;
        ASSERT_TRUE(reply) << Answer::type << " of " << row.literal << " was not replaced";
        const std::string text = reply->to_text();
        // A listing's reply keeps its path too, cut to a folder path's length.
        EXPECT_LT(text.size(), Answer::type == std::string_view("fs.listing") ? 4096u + 512u : 512u) << text.substr(0, 300);
        EXPECT_NE(text.find("The answer was too big to send (50.0 MB)."), std::string::npos) << text.substr(0, 300);
        ++replaced;
    });
    EXPECT_GT(replaced, 0u);
}

// Every vector of a kind whose module this build lacks gets exactly its failure reply when the factory
// waits on it, and nothing otherwise.
TEST(KindTable, KindsThisBuildLacksAreAnsweredThroughTheTable) {
    std::map<std::string, std::pair<bool, protocol::Waits>> unbuilt;  // literal -> (lacks a handler, who waits)
    dispatch::table::for_each_row([&](const auto& row) {
        unbuilt[std::string(row.literal)] = {row.handler.index() == 0, row.waits};
    });
    boost::asio::io_context io;
    std::vector<std::string> answers;
    const auto emit = [&](protocol::Outbound message) { answers.push_back(message.to_text()); };
    const dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), emit);
    std::size_t tried = 0;
    for (const auto& [file, kind] : decodable_vectors()) {
        const auto [lacking, waits] = unbuilt.at(kind);
        if (!lacking) continue;
        ++tried;
        answers.clear();
        dispatch::handle(shared, read_vector(file));
        if (waits == protocol::Waits::nobody) {
            EXPECT_TRUE(answers.empty()) << file;
            continue;
        }
        ASSERT_EQ(answers.size(), 1u) << file;
        EXPECT_NE(answers[0].find(kind + " isn't available in this build yet."), std::string::npos) << answers[0];
        EXPECT_TRUE(json::parse(answers[0]).is_object()) << answers[0];
    }
    if (tried == 0) GTEST_SKIP() << "every kind the vectors hold has its handler in this build";
}

// Each row's handler is given the dispatcher's own services, never fresh ones: what one handler changes,
// the other handlers and the reporters see.
TEST(KindTable, HandlersAreGivenTheDispatchersOwnServices) {
    boost::asio::io_context io;
    const dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor());
    std::size_t compared = 0;
    dispatch::table::for_each_row([&](const auto& row) {
        using Needs = typename std::remove_cvref_t<decltype(row)>::Given;
        const auto needs = dispatch::given<Needs>(shared);
        using Members = boost::describe::describe_members<Needs, boost::describe::mod_public>;
        boost::mp11::mp_for_each<Members>([&](auto member) {
            using Source = typename dispatch::needs::Source<decltype(member)>::type;
            const auto& given = needs.*member.pointer;
            const auto& held = shared.*Source::pointer;
            if constexpr (requires { given.get(); }) {
                EXPECT_EQ(given.get(), held.get()) << row.literal << ": " << member.name;
                ++compared;
            }
        });
    });
    EXPECT_GT(compared, 0u);
}

}  // namespace
