#pragma once

// Helpers shared by the record tests: fixtures, round trips and one-line decode/encode cases.

#include <TarvoKit/Wire/Coding.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace WireTesting {

inline boost::json::value loadFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVOKIT_FIXTURES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    auto json = Wire::parseJSON(text.str());
    if (!json)
        ADD_FAILURE() << "fixture " << name << ": " << json.error().message();
    return json ? *json : boost::json::value();
}

// Decodes, encodes and decodes again: both records equal with equal hashes, both encodings the same
// text, and the encoding equal to the input (so fixtures must spell every key a record writes).
template <class T>
void expectRoundTrip(const boost::json::value& json)
{
    auto first = Wire::decode<T>(json);
    ASSERT_TRUE(first) << first.error().message();
    auto text = Wire::encodeJSON(*first);
    ASSERT_TRUE(text) << text.error().message();
    auto second = Wire::decodeJSON<T>(*text);
    ASSERT_TRUE(second) << second.error().message();
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(Wire::hashValue(*first), Wire::hashValue(*second));
    EXPECT_EQ(*text, Wire::encodeJSON(*second).value());
    EXPECT_EQ(Wire::encode(*first).value(), json) << *text;
}

// Round-trips every element of the array `fixture[key]`.
template <class T>
void expectEachRoundTrips(const boost::json::value& fixture, std::string_view key)
{
    const auto& examples = fixture.as_object().at(key).as_array();
    EXPECT_FALSE(examples.empty());
    for (std::size_t i = 0; i < examples.size(); ++i) {
        SCOPED_TRACE(std::string(key) + "[" + std::to_string(i) + "]");
        expectRoundTrip<T>(examples[i]);
    }
}

// The JSON `T` writes after reading `text`, or "error: " and the decoding error.
template <class T>
std::string recode(std::string_view text)
{
    auto record = Wire::decodeJSON<T>(text);
    if (!record)
        return "error: " + record.error().message();
    auto json = Wire::encodeJSON(*record);
    return json ? *json : "encoding error: " + json.error().message();
}

// One row of a decode/encode table: what a record of some type writes back after reading `input`,
// or the decoding error it reports ("error: path: problem").
struct RecodeCase {
    const char* name;
    std::string (*run)(std::string_view);
    std::string input;
    std::string expected;
};

inline void expectRecodes(const RecodeCase& c)
{
    SCOPED_TRACE(c.name);
    const std::string actual = c.run(c.input);
    if (c.expected.starts_with("error:") || actual.starts_with("error:") || actual.starts_with("encoding error:")) {
        EXPECT_EQ(actual, c.expected);
        return;
    }
    EXPECT_EQ(boost::json::parse(actual), boost::json::parse(c.expected)) << actual;
}

} // namespace WireTesting
