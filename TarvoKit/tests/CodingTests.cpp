#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/CodingImpl.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Union.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>
#include <variant>
#include <vector>

// A small record exercising every field kind, local to these tests.
namespace Wire::testing {
using Wire::operator==;

struct Sample {
    std::string name;
    std::uint32_t count = 0;
    std::int64_t delta = 0;
    double ratio = 0;
    bool flag = false;
    TaskState state = TaskState::drafting;
    std::vector<std::string> tags;
    std::map<std::string, std::uint64_t> sizes;
    JSONValue payload;
    std::optional<std::string> note;
    std::optional<JSONValue> extra;
    std::optional<std::vector<std::string>> labels;
};
BOOST_DESCRIBE_STRUCT(Sample, (), (name, count, delta, ratio, flag, state, tags, sizes, payload, note, extra, labels))

struct Ping {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(Ping, (), (id))
struct Nothing {};
BOOST_DESCRIBE_STRUCT(Nothing, (), ())

struct Message : TaggedUnion<Message, Kind<"ping", Ping>, Kind<"sample.put", Sample>, Kind<"nothing", Nothing>> {
    using TaggedUnion::TaggedUnion;
};
struct BareMessage : TaggedUnion<BareMessage, Kind<"ping", Ping>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
};

struct Outer {
    std::string id;
    std::vector<Sample> samples;
};
BOOST_DESCRIBE_STRUCT(Outer, (), (id, samples))

struct Renamed {
    std::string resumeFrom;
    std::vector<std::string> sessionIds;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(Renamed, (), (resumeFrom, sessionIds, note))

// A reply whose answer's keys stand beside its own: a note (every field optional, so it decodes from any
// object), a count with a range written flat inside it, or a failure.
struct Note {
    std::optional<std::string> text;
};
BOOST_DESCRIBE_STRUCT(Note, (), (text))
struct Range {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};
BOOST_DESCRIBE_STRUCT(Range, (), (low, high))
struct Count {
    std::uint32_t n = 0;
    Range range;
};
BOOST_DESCRIBE_STRUCT(Count, (), (n, range))
struct Oops {
    std::string error;
};
BOOST_DESCRIBE_STRUCT(Oops, (), (error))
struct Reply {
    std::string reqId;
    std::variant<std::variant<Note, Count>, Oops> reply;
};
BOOST_DESCRIBE_STRUCT(Reply, (), (reqId, reply))
} // namespace Wire::testing

WIRE_DEFAULTS(Wire::testing::Sample, tags, sizes)
WIRE_DEFAULTS(Wire::testing::Renamed, sessionIds)
WIRE_KEYS(Wire::testing::Renamed, (resumeFrom, "resume_from"), (sessionIds, "session_ids"))
WIRE_FLATTEN(Wire::testing::Count, range)
WIRE_FLATTEN(Wire::testing::Reply, reply)

using Wire::JSONValue;
using Wire::testing::BareMessage;
using Wire::testing::Message;
using Wire::testing::Count;
using Wire::testing::Note;
using Wire::testing::Oops;
using Wire::testing::Ping;
using Wire::testing::Range;
using Wire::testing::Reply;
using Wire::testing::Outer;
using Wire::testing::Renamed;
using Wire::testing::Sample;

namespace {

constexpr const char* fullSample = R"({"name":"a","count":3,"delta":-4,"ratio":0.5,"flag":true,
  "state":"merged","tags":["x"],"sizes":{"k":1},"payload":{"n":[1,"s",null,[true],{"z":2}]},
  "note":"hi","extra":7,"labels":[]})";

std::string decodeError(std::string_view text)
{
    auto result = Wire::decodeJSON<Outer>(text);
    return result ? std::string("decoded") : result.error().message();
}

std::string withSample(std::string_view member)
{
    return R"({"id":"o","samples":[{"name":"a","count":1,"delta":0,"ratio":1,"flag":false,"state":"x","payload":null)" +
        std::string(member) + "}]}";
}

TEST(Coding, RoundTripKeepsEveryFieldKind)
{
    auto first = Wire::decodeJSON<Sample>(fullSample);
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ(first->state, Wire::TaskState::merged);
    EXPECT_EQ(first->labels, std::vector<std::string>{});
    auto text = Wire::encodeJSON(*first);
    ASSERT_TRUE(text);
    auto second = Wire::decodeJSON<Sample>(*text);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(Wire::hashValue(*first), Wire::hashValue(*second));
    EXPECT_EQ(*text, *Wire::encodeJSON(*second));
}

TEST(Coding, DefaultedOptionalAndRequiredFieldsDiffer)
{
    auto sample = Wire::decodeJSON<Sample>(
        R"({"name":"a","count":1,"delta":0,"ratio":1,"flag":false,"state":"x","payload":null,"tags":null,"note":null,"extra":null,"unknown":5})");
    ASSERT_TRUE(sample) << sample.error().message();
    EXPECT_TRUE(sample->tags.empty());
    EXPECT_FALSE(sample->note);
    EXPECT_FALSE(sample->extra) << "an optional JSON value given null is absent";
    EXPECT_TRUE(sample->payload.isNull()) << "a required JSON value given null is the null case";
    auto json = Wire::encode(*sample).value().as_object();
    EXPECT_TRUE(json.contains("tags")) << "defaulted fields are always written";
    EXPECT_TRUE(json.contains("sizes"));
    EXPECT_TRUE(json.at("payload").is_null());
    EXPECT_FALSE(json.contains("note")) << "absent optionals are left out";
    EXPECT_FALSE(json.contains("extra"));
    EXPECT_FALSE(json.contains("unknown"));

    Sample withEmptyLabels = *sample;
    withEmptyLabels.labels = std::vector<std::string>{};
    EXPECT_NE(*sample, withEmptyLabels) << "absent is not equal to empty";
}

TEST(Coding, ErrorsNameTheKeyPathAndFault)
{
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"missing required", R"({"samples":[]})", "id: missing key"},
        {"null required", R"({"id":null,"samples":[]})", "id: null where a value is required"},
        {"wrong kind", R"({"id":5,"samples":[]})", "id: expected string"},
        {"not an object", R"([])", "expected object"},
        {"nested wrong kind", withSample(R"(,"tags":[1])"), "samples[0].tags[0]: expected string"},
        {"map value", withSample(R"(,"sizes":{"k":-1})"), "samples[0].sizes.k: number out of range"},
        {"optional wrong kind", withSample(R"(,"note":5)"), "samples[0].note: expected string"},
        {"bool from number", withSample(R"(,"flag":1)").replace(withSample("").find("\"flag\":false"), 12, "\"flag\":1"),
         "samples[0].flag: expected boolean"},
        {"enum from number", withSample("").replace(withSample("").find("\"state\":\"x\""), 11, "\"state\":3"),
         "samples[0].state: expected string"},
        {"syntax", "{", "invalid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(decodeError(c.text).find(c.error), std::string::npos) << decodeError(c.text);
    }
}

TEST(Coding, IntegerFieldsAcceptOnlyWholeNumbersInRange)
{
    const struct {
        const char* count;
        bool accepted;
    } cases[] = {
        {"0", true}, {"4294967295", true}, {"4294967296", false}, {"-1", false}, {"1.5", false},
        {"2.0", true}, {"1e3", true}, {"18446744073709551616", false}, {"\"3\"", false}, {"true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::string text = withSample("");
        text.replace(text.find("\"count\":1"), 9, std::string("\"count\":") + c.count);
        EXPECT_EQ(decodeError(text) == "decoded", c.accepted) << decodeError(text);
    }
}

TEST(Coding, NonFiniteDoublesFailEncoding)
{
    Sample sample{};
    sample.ratio = std::numeric_limits<double>::infinity();
    auto result = Wire::encode(sample);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "ratio: number is not finite");

    sample.ratio = 1;
    sample.payload = JSONValue(JSONValue::Array{JSONValue(std::nan(""))});
    ASSERT_FALSE(Wire::encode(sample));
}

TEST(Coding, RenamedKeysAreTheOnlyKeysReadAndWritten)
{
    auto renamed = Wire::decodeJSON<Renamed>(R"({"resume_from":"a","resumeFrom":"b","sessionIds":["x"],"note":"n"})");
    ASSERT_TRUE(renamed) << renamed.error().message();
    EXPECT_EQ(renamed->resumeFrom, "a");
    EXPECT_TRUE(renamed->sessionIds.empty()) << "a defaulted field is read under its own key only";
    EXPECT_EQ(*Wire::encodeJSON(*renamed), R"({"resume_from":"a","session_ids":[],"note":"n"})");

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"resumeFrom":"b"})", "resume_from: missing key"},
        {R"({"resume_from":"a","session_ids":[1]})", "session_ids[0]: expected string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = Wire::decodeJSON<Renamed>(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.error);
    }
}

// A flattened variant is read as the first alternative that decodes and reads every key the reply
// around it does not; it is written as the held alternative's keys beside the reply's own.
TEST(Coding, FlattenedVariantsReadTheAlternativeThatFitsEveryKey)
{
    using Answer = std::variant<Note, Count>;
    const struct {
        const char* name;
        const char* text;
        std::optional<Reply> read;
        const char* error;
    } cases[] = {
        {"note", R"({"reqId":"q","text":"hi"})", Reply{"q", Answer(Note{"hi"})}, ""},
        {"no key left picks the first", R"({"reqId":"q"})", Reply{"q", Answer(Note{})}, ""},
        {"count with its flattened range", R"({"reqId":"q","n":3,"low":1,"high":2})",
         Reply{"q", Answer(Count{3, Range{1, 2}})}, ""},
        {"failure, not the all-optional note", R"({"reqId":"q","error":"no"})", Reply{"q", Oops{"no"}}, ""},
        {"an alternative that does not decode", R"({"reqId":"q","n":"3","low":1,"high":2})", std::nullopt,
         "reply: fits none of its alternatives"},
        {"a key no alternative reads", R"({"reqId":"q","text":"hi","error":"no"})", std::nullopt,
         "reply: fits none of its alternatives"},
        {"the reply's own key", R"({"text":"hi"})", std::nullopt, "reqId: missing key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = Wire::decodeJSON<Reply>(c.text);
        if (!c.read) {
            ASSERT_FALSE(decoded);
            EXPECT_EQ(decoded.error().message(), c.error);
            continue;
        }
        ASSERT_TRUE(decoded) << decoded.error().message();
        EXPECT_EQ(*decoded, *c.read);
        auto written = Wire::encodeJSON(*decoded);
        ASSERT_TRUE(written);
        EXPECT_EQ(Wire::decodeJSON<Reply>(*written).value(), *decoded);
        EXPECT_EQ(*Wire::encodeJSON(Wire::decodeJSON<Reply>(*written).value()), *written);
    }

    EXPECT_EQ(*Wire::encodeJSON(Reply{"q", Answer(Count{3, Range{1, 2}})}), R"({"reqId":"q","n":3,"low":1,"high":2})");
    EXPECT_EQ(*Wire::encodeJSON(Reply{"q", Oops{"no"}}), R"({"reqId":"q","error":"no"})");
    auto nested = Wire::decodeJSON<std::vector<Reply>>(R"([{"reqId":"a"},{"reqId":"b","n":true}])");
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error().message(), "[1].reply: fits none of its alternatives");
}

TEST(JSONValue, DecodesEachKindAndKeepsLargeIntegersExact)
{
    auto json = Wire::parseJSON(R"([1, "true", null, [true], {"n": 2}, 9007199254740993, 1.5])").value();
    JSONValue value = JSONValue::fromJson(json);
    const auto& array = *value.asArray();
    EXPECT_EQ(array[0].kind(), JSONValue::Kind::number);
    EXPECT_EQ(array[1].kind(), JSONValue::Kind::string);
    EXPECT_TRUE(array[2].isNull());
    EXPECT_EQ(*array[3].asArray()->front().asBool(), true);
    EXPECT_EQ(array[4].member("n")->asNumber()->toDouble(), 2.0);
    EXPECT_EQ(Wire::serializeJSON(json), [&] {
        boost::json::value out;
        EXPECT_TRUE(value.toJson(out));
        return Wire::serializeJSON(out);
    }());
    EXPECT_NE(array[5], JSONValue(9007199254740992.0)) << "2^53 + 1 stays exact";
}

TEST(JSONValue, NumbersCompareAndHashByValue)
{
    EXPECT_EQ(JSONValue(1), JSONValue(1.0));
    EXPECT_EQ(JSONValue(1).hash(), JSONValue(1.0).hash());
    EXPECT_EQ(JSONValue(std::uint64_t{1} << 63), JSONValue(9223372036854775808.0));
    EXPECT_EQ(JSONValue(std::uint64_t{1} << 63).hash(), JSONValue(9223372036854775808.0).hash());
    EXPECT_NE(JSONValue(-1), JSONValue(std::uint64_t{18446744073709551615u}));
    EXPECT_NE(JSONValue(true), JSONValue(1));
    EXPECT_NE(JSONValue(JSONValue::Object{}), JSONValue(JSONValue::Array{}));
}

TEST(StringEnum, RawStringsAndCatchAll)
{
    using Wire::TaskState;
    EXPECT_EQ(TaskState::fromRaw("merged"), TaskState::merged);
    for (const char* raw : {"Merged", " merged", "merged ", ""}) {
        SCOPED_TRACE(raw);
        TaskState state = TaskState::fromRaw(raw);
        EXPECT_TRUE(state.isOther());
        EXPECT_EQ(state.rawValue(), raw);
    }
    EXPECT_EQ(TaskState::other("merged"), TaskState::merged);
    EXPECT_EQ(TaskState::other("a"), TaskState::other("a"));
    EXPECT_NE(TaskState::other("a"), TaskState::other("b"));
    EXPECT_EQ(TaskState::other("merged").hash(), TaskState(TaskState::merged).hash());

    EXPECT_EQ(Wire::DiffSide::allCases().size(), 2u);
    EXPECT_EQ(Wire::DiffSide(Wire::DiffSide::new_).rawValue(), "new");
    EXPECT_EQ(Wire::EndCause::allCases().size(), 10u);
    EXPECT_EQ(Wire::EndCause::allCases().back(), Wire::EndCause::unknown);
    EXPECT_FALSE(Wire::EndCause::fromRaw("unknown").isOther());
    EXPECT_TRUE(Wire::EndCause::fromRaw("Unknown").isOther());
    EXPECT_TRUE(Wire::Priority::fromRaw("P1").isOther());
}

TEST(StringEnum, RecordsHashConsistentlyWithEquality)
{
    auto a = Wire::decodeJSON<Sample>(fullSample).value();
    Sample b = a;
    b.state = Wire::TaskState::other("merged");
    EXPECT_EQ(a, b);
    std::unordered_set<Sample> set{a};
    EXPECT_TRUE(set.contains(b));
}

TEST(TaggedUnion, ReadsKnownKindsFlatAndKeepsUnknownOnes)
{
    auto ping = Wire::decodeJSON<Message>(R"({"id":"a","type":"ping","extra":1})");
    ASSERT_TRUE(ping) << ping.error().message();
    EXPECT_EQ(ping->kind(), "ping");
    ASSERT_TRUE(ping->get<Ping>());
    EXPECT_EQ(ping->get<Ping>()->id, "a");
    EXPECT_EQ(*Wire::encodeJSON(*ping), R"({"type":"ping","id":"a"})");

    auto empty = Wire::decodeJSON<Message>(R"({"type":"nothing"})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*Wire::encodeJSON(*empty), R"({"type":"nothing"})");

    auto later = Wire::decodeJSON<Message>(R"({"type":"Ping","id":"b","n":[1,2]})");
    ASSERT_TRUE(later);
    ASSERT_TRUE(later->unknown());
    EXPECT_EQ(later->kind(), "Ping");
    auto written = Wire::decode<Message>(Wire::encode(*later).value());
    EXPECT_EQ(*later, *written) << "an unknown kind is written back whole";

    auto bare = Wire::decodeJSON<BareMessage>(R"({"type":"new.kind","id":"b"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*Wire::encodeJSON(*bare), R"({"type":"new.kind"})");
}

TEST(TaggedUnion, FailuresNameTheKindOrTheTypeKey)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"id":"a"})", "type: missing key"},
        {R"({"type":null})", "type: expected string, found null"},
        {R"({"type":3})", "type: expected string"},
        {R"(["ping"])", "expected object"},
        {R"({"type":"ping"})", R"("ping": id: missing key)"},
        {R"({"type":"sample.put","name":"a"})", R"("sample.put": count: missing key)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = Wire::decodeJSON<Message>(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.error);
    }
}

TEST(TaggedUnion, EqualityAndHashFollowKindAndPayload)
{
    const Message a = Ping{"a"};
    const Message b = Ping{"b"};
    const Message unknown = Wire::UnknownKind{"ping.v2", {}};
    EXPECT_EQ(a, Message(Ping{"a"}));
    EXPECT_NE(a, b);
    EXPECT_NE(a, unknown);
    EXPECT_EQ(a.hash(), Message(Ping{"a"}).hash());
    EXPECT_EQ(unknown.index(), 3u);
}

} // namespace
