#include "health/Capabilities.h"

#include "Eventually.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(CapabilityTags, SortedWithoutDuplicates) {
    EXPECT_EQ(capabilities::tags("macos", "aarch64", true, true, true, true, true),
              (std::vector<std::string>{"arm64", "docker", "ios-simulator", "macos", "node", "playwright", "xcode"}));
    EXPECT_EQ(capabilities::tags("linux", "x86_64", false, false, false, false, true),
              (std::vector<std::string>{"linux", "node", "x86_64"}));
    EXPECT_EQ(capabilities::tags("plan9", "mips", false, false, false, false, false), std::vector<std::string>{});
}

TEST(CapabilityTags, AvailableIosRuntimes) {
    EXPECT_TRUE(capabilities::has_ios_runtime("== Runtimes ==\n   iOS 17.2 (17.2 - 21C62) - com.apple\r\n"));
    EXPECT_FALSE(capabilities::has_ios_runtime("iOS 17.2 (17.2) - com.apple (unavailable, runtime missing)\n"));
    EXPECT_FALSE(capabilities::has_ios_runtime("iOS17.2\nwatchOS 10.2\n"));
}

class CapabilityProbes : public runner_test::TempHome {};

TEST_F(CapabilityProbes, PlaywrightFolders) {
    ::setenv("PLAYWRIGHT_BROWSERS_PATH", "0", 1);
    const auto home_folder = capabilities::playwright_dirs();
    ::setenv("PLAYWRIGHT_BROWSERS_PATH", (root / "browsers").c_str(), 1);
    EXPECT_EQ(capabilities::playwright_dirs(), std::vector<fs::path>{root / "browsers"});
    ::unsetenv("PLAYWRIGHT_BROWSERS_PATH");
    EXPECT_EQ(capabilities::playwright_dirs(), home_folder);
    ASSERT_EQ(home_folder.size(), 1u);
    EXPECT_TRUE(home_folder[0].string().starts_with(home.string() + "/")) << home_folder[0];
    EXPECT_EQ(home_folder[0].filename(), "ms-playwright");

    const fs::path browsers = root / "browsers";
    fs::create_directories(browsers / "chromium");
    runner_test::write_file(browsers / "chromium-1091", "a file");
    EXPECT_FALSE(capabilities::has_chromium(browsers));
    fs::create_directories(root / "elsewhere/build");
    fs::create_directory_symlink(root / "elsewhere/build", browsers / "chromium_headless_shell-1091");
    EXPECT_TRUE(capabilities::has_chromium(browsers));
    EXPECT_FALSE(capabilities::has_chromium(root / "missing"));
}

TEST_F(CapabilityProbes, ToolsThatWorkGiveTagsAndAHungProbeIsKilled) {
    stand_in("node", "exit 0");
    stand_in("docker", "echo $$ > '" + (root / "docker.pid").string() + "'; sleep 300");
    stand_in("xcrun", "echo 'iOS 17.2 (17.2 - 21C62)'; exit 1");
    const auto detection = runner_test::run_async(capabilities::detect());
    EXPECT_TRUE(detection.node);
    EXPECT_FALSE(detection.docker);
    EXPECT_FALSE(detection.xcode);
    EXPECT_FALSE(detection.simulators);
    const auto tags = capabilities::tags_of(detection);
    EXPECT_NE(std::find(tags.begin(), tags.end(), "node"), tags.end());
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "ios-simulator"), tags.end());
    const auto pid = std::stoi(runner_test::read_file(root / "docker.pid"));
    EXPECT_TRUE(runner_test::eventually("the hung probe to be gone", [pid] {
        const std::string stat = runner_test::read_file("/proc/" + std::to_string(pid) + "/stat");
        return stat.empty() || stat.find(") Z") != std::string::npos;
    }));
}

TEST_F(CapabilityProbes, TheCurrentListChangesOnlyWhenItDiffers) {
    boost::asio::io_context io;
    capabilities::Current current(io.get_executor());
    EXPECT_TRUE(current.get().empty());
    EXPECT_TRUE(current.replace({"linux", "node"}));
    EXPECT_FALSE(current.replace({"linux", "node"}));
    EXPECT_EQ(current.get(), (std::vector<std::string>{"linux", "node"}));
}

}  // namespace
