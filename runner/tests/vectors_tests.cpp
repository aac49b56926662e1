// The shared runner-protocol vectors (testing/vectors/runner), read by the runner: every message the
// factory may send decodes as its kind, and those the kit and the runner must refuse are refused whole.
#include "protocol/Inbound.h"

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

const fs::path kVectors = fs::path(TARVO_VECTORS_DIR);

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> vectors_in(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string kind_of(const protocol::Inbound& message) {
    return std::visit(
        [](const auto& m) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, protocol::inbound::Unknown>) return "unknown:" + m.type;
            else return std::string(std::decay_t<decltype(m)>::type);
        },
        message);
}

std::string type_in(const std::string& text) { return std::string(json::parse(text).at("type").as_string()); }

TEST(FactoryToRunnerVectors, DecodeAsTheirKind) {
    for (const auto* folder : {"", "lenient"}) {
        for (const auto& file : vectors_in(kVectors / "factory-to-runner" / folder)) {
            const auto text = read_file(file);
            const auto decoded = protocol::decode(text);
            ASSERT_TRUE(decoded.message) << file << ": " << decoded.error;
            EXPECT_EQ(kind_of(*decoded.message), type_in(text)) << file;
        }
    }
}

TEST(FactoryToRunnerVectors, KindsTheKitDoesNotKnow) {
    for (const auto& file : vectors_in(kVectors / "factory-to-runner" / "unknown")) {
        const auto text = read_file(file);
        const auto decoded = protocol::decode(text);
        ASSERT_TRUE(decoded.message) << file << ": " << decoded.error;
        const auto type = type_in(text);
        const bool runner_knows = type != "Session.kill";
        EXPECT_EQ(kind_of(*decoded.message), runner_knows ? type : "unknown:" + type) << file;
    }
}

TEST(FactoryToRunnerVectors, InvalidOnesAreRefusedWhole) {
    for (const auto& file : vectors_in(kVectors / "factory-to-runner" / "invalid")) {
        const auto decoded = protocol::decode(read_file(file));
        EXPECT_FALSE(decoded.message) << file;
        EXPECT_FALSE(decoded.error.empty()) << file;
    }
}

}  // namespace
