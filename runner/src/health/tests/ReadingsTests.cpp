#include "health/Readings.h"

#include "Support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using health::Disk;

TEST(HealthReadings, ProcessorUseIsTheBusyShareBetweenTwoReadings) {
    const auto before = health::parse_cpu("cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4\n");
    const auto after = health::parse_cpu("cpu  150 0 150 800 100 0 0 0 0 0\n");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->total, 1000u);
    EXPECT_EQ(before->busy, 200u);
    EXPECT_DOUBLE_EQ(health::cpu_percent(*before, *after), 50.0);
    EXPECT_EQ(health::cpu_percent(*after, *before), 0.0);
    EXPECT_FALSE(health::parse_cpu("intr 1 2 3\n"));
    EXPECT_FALSE(health::parse_cpu("cpu 1 x 3\n"));
}

TEST(HealthReadings, MemoryIsTotalLessAvailable) {
    const auto memory = health::parse_meminfo("MemTotal:       2048 kB\nMemFree:  100 kB\nMemAvailable:   512 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 2048u * 1024);
    EXPECT_EQ(memory->used, 1536u * 1024);
    EXPECT_FALSE(health::parse_meminfo("MemTotal: 2048 kB\n"));
}

TEST(HealthReadings, MountPointsAreUnescaped) {
    const auto mounts = health::parse_mounts("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /mnt/my\\040disk ext4 rw 0 0\nshort\n");
    EXPECT_EQ(mounts, (std::vector<fs::path>{"/", "/mnt/my disk"}));
}

TEST(HealthReadings, TheHomeFolderDiskIsTheLongestMountThatLeadsItOrTheDataVolume) {
    const std::vector<Disk> linux_disks = {{"/", 1000, 400}, {"/home", 500, 100}, {"/ho", 9, 9}, {"/home/ann/x", 5, 5}};
    EXPECT_EQ(health::disk_for(linux_disks, "/home/ann"), (std::pair<std::uint64_t, std::uint64_t>{400, 500}));
    EXPECT_EQ(health::disk_for(linux_disks, "/"), (std::pair<std::uint64_t, std::uint64_t>{600, 1000}));
    const std::vector<Disk> mac_disks = {{"/", 1000, 400}, {"/System/Volumes/Data", 800, 300}, {"/Users", 10, 1}};
    EXPECT_EQ(health::disk_for(mac_disks, "/Users/ann"), (std::pair<std::uint64_t, std::uint64_t>{500, 800}));
    EXPECT_EQ(health::disk_for({{"/", 10, 20}}, "/x"), (std::pair<std::uint64_t, std::uint64_t>{0, 10}));
    EXPECT_EQ(health::disk_for({{"/home", 10, 5}}, "/srv"), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
}

TEST(HealthReadings, VersionWords) {
    struct Case {
        const char* text;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases = {
        {"2.0.14 (Claude Code)\n", "2.0.14"},
        {"codex-cli 0.46.0\n", "0.46.0"},
        {"tool(1.2.3)", "1.2.3"},
        {"version 12 build 7\n", std::nullopt},
        {"v1.2.3 beta\n", std::nullopt},
        {"1.2.3, and more", "1.2.3,"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(health::first_version(c.text), c.want) << c.text;
}

TEST(HealthReadings, SignInIsReadFromTheJsonAnswerOnly) {
    EXPECT_EQ(health::signed_in_from_json(R"({"loggedIn":true,"email":"a@b.c"})"), true);
    EXPECT_EQ(health::signed_in_from_json(R"({"loggedIn":false})"), false);
    EXPECT_EQ(health::signed_in_from_json("Logged in as ann"), std::nullopt);
    EXPECT_EQ(health::signed_in_from_json("Error: not logged in"), std::nullopt);
    EXPECT_EQ(health::signed_in_from_json(R"({"loggedIn":"yes"})"), std::nullopt);
}

class Batteries : public runner_test::TempHome {
protected:
    void supply(const std::string& name, const std::map<std::string, std::string>& files) {
        for (const auto& [file, value] : files) runner_test::write_file(root / "supplies" / name / file, value + "\n");
    }
};

TEST_F(Batteries, TheFirstBatteryAndWhetherItCharges) {
    EXPECT_FALSE(health::battery(root / "supplies"));
    supply("AC", {{"type", "Mains"}, {"online", "0"}});
    supply("BAT0", {{"type", "Battery"}, {"capacity", "95"}, {"status", "Discharging"}});
    auto got = health::battery(root / "supplies");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->percent, 95);
    EXPECT_FALSE(got->charging);

    supply("BAT0", {{"status", "Full"}});
    EXPECT_TRUE(health::battery(root / "supplies")->charging);
    supply("BAT0", {{"status", "Not charging"}});
    EXPECT_FALSE(health::battery(root / "supplies")->charging);
    supply("AC", {{"online", "1"}});
    EXPECT_TRUE(health::battery(root / "supplies")->charging);

    supply("BAT0", {{"capacity", "256"}});
    EXPECT_FALSE(health::battery(root / "supplies"));
    supply("BAT0", {{"capacity", ""}});
    EXPECT_FALSE(health::battery(root / "supplies"));
}

}  // namespace
