// Reading the release manifest and choosing this machine's asset.
#include "update/Manifest.h"
#include "update/SemVer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kDigest(64, 'a');

std::string asset_json(const std::string& path = "runner/tarvo-runner", const std::string& size = "10",
                       const std::string& sha = kDigest) {
    return R"({"path":")" + path + R"(","size":)" + size + R"(,"sha256":")" + sha + R"("})";
}

TEST(Manifest, ReadingRules) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string> cause;  // the reader's message under "the release manifest isn't valid"
    } rows[] = {
        {"plain", R"({"version":"0.115.0","targets":{"x":)" + asset_json() + "}}", std::nullopt},
        {"extra keys", R"({"version":"0.115.0","extra":[1,{"a":1,"a":2}],"targets":{"x":)" + asset_json() + "}}",
         std::nullopt},
        {"nulls", R"({"version":"0.115.0","publishedAt":null,"notes":null,"targets":{}})", std::nullopt},
        {"white space after", "{\"version\":\"0.115.0\",\"targets\":{}}\n \t", std::nullopt},
        {"no targets", R"({"version":"0.115.0"})", "missing field `targets`"},
        {"no version", R"({"targets":{}})", "missing field `version`"},
        {"version twice", R"({"version":"0.115.0","version":"0.116.0","targets":{}})", "duplicate field `version`"},
        {"asset key twice", R"({"version":"0.115.0","targets":{"x":{"path":"a","path":"b","size":1,"sha256":"x"}}})",
         "duplicate field `path`"},
        {"negative size", R"({"version":"0.115.0","targets":{"x":)" + asset_json("a", "-1") + "}}",
         "targets.x: `size` is negative (-1)"},
        {"fractional size", R"({"version":"0.115.0","targets":{"x":)" + asset_json("a", "1.5") + "}}",
         "targets.x: `size` is a fractional number, expected a non-negative integer"},
        {"text after", R"({"version":"0.115.0","targets":{}} x)", "extra data"},
        {"not an object", R"(["version"])", "the manifest is an array, expected an object"},
        {"version not semantic", R"({"version":"1.2","targets":{}})",
         "`version`"},
        {"notes a number", R"({"version":"0.115.0","notes":5,"targets":{}})",
         "`notes` is an integer, expected a string or null"},
    };
    for (const auto& row : rows) {
        auto manifest = update::Manifest::parse(row.text);
        if (!row.cause) {
            EXPECT_TRUE(manifest) << row.name << ": " << manifest.error().chain();
            continue;
        }
        ASSERT_FALSE(manifest) << row.name;
        EXPECT_EQ(manifest.error().message(), "the release manifest isn't valid") << row.name;
        ASSERT_FALSE(manifest.error().causes().empty()) << row.name;
        EXPECT_EQ(manifest.error().causes().front(), *row.cause) << row.name;
    }
}

TEST(Manifest, LaterTargetWinsAndFieldsAreKept) {
    auto manifest = update::Manifest::parse(
        R"({"version":"0.115.0-rc.1+b7","publishedAt":"2026-12-01T10:00:00Z","notes":"Fixes.","targets":{"x":)" +
        asset_json("first") + R"(,"x":)" + asset_json("second", "42") + "}}");
    ASSERT_TRUE(manifest) << manifest.error().chain();
    EXPECT_EQ(manifest->version.text(), "0.115.0-rc.1+b7");
    EXPECT_EQ(manifest->publishedAt, "2026-12-01T10:00:00Z");
    EXPECT_EQ(manifest->notes, "Fixes.");
    ASSERT_EQ(manifest->targets.size(), 1u);
    EXPECT_EQ(manifest->targets.at("x").path, "second");
    EXPECT_EQ(manifest->targets.at("x").size, 42u);
}

TEST(Manifest, AssetChecksInOrder) {
    const std::string triple = "x86_64-unknown-linux-gnu";
    struct Row {
        const char* name;
        std::string asset;
        std::optional<std::string> message;
    } rows[] = {
        {"folder and file", asset_json("linux/tarvo-runner"), std::nullopt},
        {"upper-case digest", asset_json("a", "1", std::string(64, 'F')), std::nullopt},
        {"empty path", asset_json(""), "the release manifest's path for " + triple + " (``) isn't a relative path"},
        {"absolute path", asset_json("/etc/x"), "the release manifest's path for " + triple + " (`/etc/x`) isn't a relative path"},
        {"dot dot", asset_json("a/../b"), "the release manifest's path for " + triple + " (`a/../b`) isn't a relative path"},
        {"scheme", asset_json("https://evil/x"),
         "the release manifest's path for " + triple + " (`https://evil/x`) isn't a relative path"},
        {"backslash", asset_json("a\\\\b"), "the release manifest's path for " + triple + " (`a\\b`) isn't a relative path"},
        {"63 digits", asset_json("a", "1", std::string(63, 'a')), "the release manifest's sha256 for " + triple + " isn't 64 hex digits"},
        {"65 digits", asset_json("a", "1", std::string(65, 'a')), "the release manifest's sha256 for " + triple + " isn't 64 hex digits"},
        {"beyond f", asset_json("a", "1", std::string(63, 'a') + "g"),
         "the release manifest's sha256 for " + triple + " isn't 64 hex digits"},
        {"size 0", asset_json("a", "0"), "the release manifest's size for " + triple + " is 0"},
        {"path checked first", asset_json("/a", "0", "z"),
         "the release manifest's path for " + triple + " (`/a`) isn't a relative path"},
    };
    for (const auto& row : rows) {
        auto manifest = update::Manifest::parse(R"({"version":"1.0.0","targets":{")" + triple + R"(":)" + row.asset + "}}");
        ASSERT_TRUE(manifest) << row.name << ": " << manifest.error().chain();
        auto asset = manifest->asset(triple);
        if (!row.message) {
            ASSERT_TRUE(asset) << row.name << ": " << asset.error().chain();
            EXPECT_NE(*asset, nullptr) << row.name;
            continue;
        }
        ASSERT_FALSE(asset) << row.name;
        EXPECT_EQ(asset.error().message(), *row.message) << row.name;
    }
}

TEST(Manifest, NoAssetForAnotherTriple) {
    auto manifest = update::Manifest::parse(R"({"version":"1.0.0","targets":{"a":)" + asset_json("/bad") + "}}");
    ASSERT_TRUE(manifest);
    auto asset = manifest->asset("A");
    ASSERT_TRUE(asset);
    EXPECT_EQ(*asset, nullptr);
}

TEST(SemVer, Precedence) {
    // Each row is below the next one.
    const char* ascending[] = {"0.114.0-alpha", "0.114.0-alpha.1", "0.114.0-alpha.beta", "0.114.0-beta.2",
                               "0.114.0-beta.11", "0.114.0-rc.1", "0.114.0", "0.114.0+build.1", "0.114.0+build.2",
                               "0.114.5", "0.115.0", "1.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        auto low = update::SemVer::parse(ascending[i]);
        auto high = update::SemVer::parse(ascending[i + 1]);
        ASSERT_TRUE(low && high) << ascending[i] << " " << ascending[i + 1];
        EXPECT_LT(*low, *high) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_EQ(low->text(), ascending[i]);
    }
}

TEST(SemVer, RefusedForms) {
    for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.3-a..b",
                             "v1.2.3", "1.2.3-a_b", "latest", "99999999999999999999.0.0"})
        EXPECT_FALSE(update::SemVer::parse(text)) << text;
}

}  // namespace
