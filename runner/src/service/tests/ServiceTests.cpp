#include "Support.h"
#include "base/Process.h"
#include "base/Version.h"
#include "cli/Commands.h"
#include "config/Config.h"
#include "cli/Doctor.h"
#include "service/Service.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <tuple>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using runner_test::read_file;
using runner_test::write_file;
using service::Service;
namespace fs = std::filesystem;

namespace {

std::string plain(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

TEST(ServiceDefinitions, ExactSystemdUnit) {
    EXPECT_EQ(service::unit("/home/u/.local/share/tarvo/bin/tarvo-runner", "/home/u", "/usr/bin:/bin"),
              "[Unit]\n"
              "Description=tarvo-runner: runs agent sessions for your Tarvo Zezuzoz\n"
              "After=network-online.target\n"
              "\n"
              "[Service]\n"
              "ExecStart=\"/home/u/.local/share/tarvo/bin/tarvo-runner\" run\n"
              "Restart=on-failure\n"
              "RestartSec=5\n"
              "KillMode=process\n"
              "Environment=\"HOME=/home/u\"\n"
              "Environment=\"PATH=/usr/bin:/bin\"\n"
              "Environment=\"LANG=C.UTF-8\"\n"
              "\n"
              "[Install]\n"
              "WantedBy=default.target\n");
}

TEST(ServiceDefinitions, Escaping) {
    EXPECT_EQ(service::systemd_quote(R"(a\b"c%d$e)"), R"("a\\b\"c%%d$$e")");
    EXPECT_EQ(service::xml_escape(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
    const std::string plist = service::plist("/U/a&b/bin/tarvo-runner", "/U/a&b", "/U/a&b/.local/bin:/bin",
                                             "/U/a&b/Library/Logs/tarvo-runner.log");
    EXPECT_EQ(plist.find("a&b"), std::string::npos);
    EXPECT_NE(plist.find("\t<key>Label</key>\n\t<string>dev.tarvo.runner</string>\n"), std::string::npos);
    EXPECT_NE(plist.find("\t\t<string>/U/a&amp;b/bin/tarvo-runner</string>\n\t\t<string>run</string>\n"), std::string::npos);
    EXPECT_NE(plist.find("<key>StandardErrorPath</key>\n\t<string>/U/a&amp;b/Library/Logs/tarvo-runner.log</string>\n</dict>\n</plist>\n"),
              std::string::npos);
}

TEST(ServiceDefinitions, SearchPath) {
    EXPECT_EQ(service::search_path("/usr/bin::relative:/tmp/x:/usr/bin", "/Users/u"),
              "/usr/bin:/Users/u/.local/bin:/opt/homebrew/bin:/usr/local/bin:/bin");
    EXPECT_EQ(service::search_path("/var/folders/a:/private/var/folders/b:/var/run/c:/private/tmp/d:/x/fnm_multishells/1/bin:/tmp",
                                   "/h"),
              "/tmp:/h/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");
}

TEST(ServiceOutput, RecordedManagerAnswers) {
    EXPECT_TRUE(service::systemd_loaded("ActiveState=activating\n"));
    EXPECT_FALSE(service::systemd_loaded("ActiveState=inactive\n"));
    EXPECT_FALSE(service::systemd_loaded("ActiveState=failed\n"));
    EXPECT_FALSE(service::systemd_loaded("MainPID=4\n"));
    EXPECT_EQ(service::systemd_pid("ActiveState=active\nMainPID=4242\n"), 4242u);
    EXPECT_EQ(service::systemd_pid("ActiveState=activating\nMainPID=4242\n"), std::nullopt);
    EXPECT_EQ(service::systemd_pid("ActiveState=active\nMainPID=0\n"), std::nullopt);
    const char* print = "gui/501/dev.tarvo.runner = {\n\tstate = running\n\tpid = 77\n}\n";
    EXPECT_EQ(service::launchd_pid(print), 77u);
    EXPECT_EQ(service::launchd_state(print), "loaded, running");
    EXPECT_EQ(service::launchd_pid("\tstate = running\n"), std::nullopt);
    EXPECT_EQ(service::launchd_pid("\tstate = waiting\n\tstate = running\n\tpid = 3\n"), std::nullopt);
    EXPECT_EQ(service::launchd_state("x\n"), "loaded");
    EXPECT_EQ(service::parse_linger("  Linger=yes  \n"), service::Linger::On);
    EXPECT_EQ(service::parse_linger("Linger=no\n"), service::Linger::Off);
    EXPECT_EQ(service::parse_linger("Name=u\n"), service::Linger::Unknown);
}

TEST(ServiceOutput, ConnectionLine) {
    struct Case {
        const char* name;
        const char* log;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"plain", "connected to wss://f/runner/connect as studio\n", "studio"},
        {"after the log prefix", "2026-01-02T03:04:05.000001Z  INFO connected to ws://h as box\r\n", "box"},
        {"newest wins", "x connected to a as one\nx connected to a as two\n", "two"},
        {"no as", "x connected to a\n", std::nullopt},
        {"blank id skipped", "x connected to a as old\nx connected to a as   \n", "old"},
        {"glued word", "reconnected to a as z\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(service::connected_runner_id(c.log), c.id) << c.name;
}

class ServiceCommands : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // The folders above a laid-out package are as a package's are, whatever the umask.
        fs::permissions(root, fs::perms(0755));
        stand_in("systemctl", "case \"$*\" in *is-active*) echo active;; *show*) echo ActiveState=active; echo MainPID=4242;; esac");
        stand_in("journalctl", "echo '2026-01-02T03:04:05.000001Z  INFO connected to ws://h/runner/connect as studio'");
        stand_in("loginctl", "echo Linger=no");
        stand_in("id", "if [ \"$1\" = -u ]; then echo 1000; else echo tester; fi");
        stand_in("sudo", "exit 1");
        stand_in("launchctl", "case \"$1\" in print) exit 1;; esac");
    }

    void enrol() {
        ASSERT_TRUE((config::Config{"https://f.example", "studio", "tok", false, {}, {}}.save(
            home / ".config/tarvo/runner.json")));
    }

    fs::path unit_file() const { return home / ".config/systemd/user/tarvo-runner.service"; }

    std::vector<fs::path> tree() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::recursive_directory_iterator(home)) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ServiceCommands, DoctorShowsWhereEachAgentIs) {
    // The login shell sets PATH afresh; the stand-ins come first. Their paths are far longer than the
    // few bytes a string keeps inside itself.
    ::setenv("SHELL", "/bin/sh", 1);
    write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
    stand_in("claude", "[ \"$1\" = --version ] && echo '2.0.14 (Claude Code)'; exit 0");
    stand_in("codex", "[ \"$1\" = --version ] && echo 'codex-cli 0.46.0'; exit 0");
    ASSERT_GT((bin / "claude").string().size(), 15u);

    EXPECT_EQ(doctor::which("claude"), (bin / "claude").string());
    EXPECT_EQ(doctor::which("no-such-tool-here"), std::nullopt);
    const auto checks = doctor::collect(false);
    for (const char* agent : {"claude", "codex"}) {
        const auto check = std::find_if(checks.begin(), checks.end(), [&](const auto& c) { return c.name == agent; });
        ASSERT_NE(check, checks.end()) << agent;
        EXPECT_TRUE(check->present) << agent;
        const std::string detail =
            (bin / agent).string() +
            (std::string_view(agent) == "claude" ? " 2.0.14 (not signed in)" : " 0.46.0 (signed in)");  // codex: by its status
        EXPECT_EQ(check->detail, detail);
        EXPECT_NE(plain(doctor::report(checks)).find(std::string(agent) + " " + detail + "\n"), std::string::npos);
    }
}

// The doctor reports the modes of the settings folder and file: fine while others can neither put files in
// the folder nor read the file, else missing with the chmod that mends it; a file that is no regular file of
// the user's is missing too.
TEST_F(ServiceCommands, DoctorReportsTheSettingsModes) {
    const fs::path folder = home / ".config/tarvo";
    const struct {
        mode_t folder_mode;
        std::function<void()> file;
        std::vector<std::tuple<std::string, bool, std::string>> checks;
    } rows[] = {
        {0700, [&] { enrol(); },
         {{"settings folder", true, "~/.config/tarvo (mode 0700)"},
          {"settings file", true, "~/.config/tarvo/runner.json (mode 0600)"}}},
        {0755, [&] { enrol(); },
         {{"settings folder", true, "~/.config/tarvo (mode 0755)"},
          {"settings file", true, "~/.config/tarvo/runner.json (mode 0600)"}}},
        {0777, [&] {
             enrol();
             fs::permissions(folder / "runner.json", fs::perms(0644));
         },
         {{"settings folder", false, "~/.config/tarvo (mode 0777: others can put files in it)"},
          {"settings file", false, "~/.config/tarvo/runner.json (mode 0644: others can read the runner's token)"}}},
        {0700, [&] { fs::create_directories(folder / "runner.json"); },
         {{"settings folder", true, "~/.config/tarvo (mode 0700)"},
          {"settings file", false, "~/.config/tarvo/runner.json: not a regular file of yours"}}},
        {0700, [] {}, {{"settings folder", true, "~/.config/tarvo (mode 0700)"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::get<2>(row.checks.back()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        row.file();
        fs::permissions(folder, fs::perms(row.folder_mode));
        std::vector<std::tuple<std::string, bool, std::string>> got;
        for (const auto& check : doctor::settings_checks(home)) got.emplace_back(check.name, check.present, check.detail);
        EXPECT_EQ(got, row.checks);
    }
    fs::permissions(folder, fs::perms(0750));
    enrol();
    fs::permissions(folder / "runner.json", fs::perms(0640));
    const auto checks = doctor::settings_checks(home);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_TRUE(checks.front().install.empty());
    EXPECT_EQ(checks.back().install, std::vector<std::string>{"chmod 600 ~/.config/tarvo/runner.json"});
    fs::remove_all(folder);
    EXPECT_TRUE(doctor::settings_checks(home).empty());
}

TEST_F(ServiceCommands, InstallDryRunChangesNothing) {
    enrol();
    const auto before = tree();
    testing::internal::CaptureStdout();
    const auto done = runner::install(true);
    const std::string out = plain(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(done) << done.error().chain();
    EXPECT_NE(out.find("Runner studio at https://f.example, running " + (home / ".local/share/tarvo/bin/tarvo-runner").string()),
              std::string::npos);
    EXPECT_NE(out.find("Would copy "), std::string::npos);
    EXPECT_NE(out.find("Would write " + unit_file().string() + ":\n\n[Unit]\n"), std::string::npos);
    EXPECT_NE(out.find("Would run:\n  systemctl --user daemon-reload\n  systemctl --user enable tarvo-runner\n"
                       "  systemctl --user restart tarvo-runner\n"),
              std::string::npos);
    EXPECT_NE(out.find("Would ask you to run: sudo loginctl enable-linger tester\n"), std::string::npos);
    EXPECT_NE(out.find("\nLogs would go to journalctl --user -u tarvo-runner -f\n"), std::string::npos);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(calls().find("systemctl"), std::string::npos);
}

TEST_F(ServiceCommands, InstallWithoutEnrolmentFails) {
    const auto done = runner::install(true);
    ASSERT_FALSE(done);
    EXPECT_NE(done.error().message().find("doesn't exist. Enroll this machine first:"), std::string::npos);
}

TEST_F(ServiceCommands, InstallCopiesWritesAndLoads) {
    enrol();
    testing::internal::CaptureStdout();
    const auto done = runner::install(false);
    const std::string out = plain(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(done) << done.error().chain();
    const fs::path copy = home / ".local/share/tarvo/bin/tarvo-runner";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_NE(read_file(unit_file()).find("ExecStart=\"" + copy.string() + "\" run\n"), std::string::npos);
    EXPECT_NE(calls().find("systemctl --user daemon-reload\nsystemctl --user enable tarvo-runner\n"
                           "systemctl --user restart tarvo-runner\n"),
              std::string::npos);
    EXPECT_NE(out.find("Linger: lingering is off, so the runner stops when you log out and won't start at boot. Run:\n"
                       "    sudo loginctl enable-linger tester\n"),
              std::string::npos);
    EXPECT_NE(out.find("Installed: tarvo-runner starts at login and restarts if it stops.\n"), std::string::npos);
    EXPECT_NE(out.find("Copied " + fs::read_symlink("/proc/self/exe").string() + " to " + copy.string() + "\n"),
              std::string::npos)
        << out;
}

// A runner laid out as its package lays it out: PREFIX/bin/tarvo-runner, and beside it
// PREFIX/lib/systemd/user/tarvo-runner.service, the package's unit for the program in `bindir`.
struct PackagedLayout {
    fs::path program;
    fs::path unit;
};

// What PREFIX/bin/tarvo-runner holds: a copy of the real program, for a layout whose program is run, or a
// few bytes, for one whose modes, owners and unit alone are judged. A sanitized runner is hundreds of
// megabytes, and a copy in each of a test's sixteen layouts filled a small /tmp.
enum class Program {
    real,
    stand_in,
};

void place_program(const fs::path& at, Program program) {
    fs::create_directories(at.parent_path());
    if (program == Program::real)
        fs::copy_file(TARVO_RUNNER_BINARY, at);
    else
        write_file(at, "#!/bin/sh\nexit 1\n");
}

PackagedLayout lay_out_package(const fs::path& prefix, const fs::path& bindir, Program program = Program::real) {
    PackagedLayout layout{prefix / "bin/tarvo-runner", prefix / "lib/systemd/user/tarvo-runner.service"};
    place_program(layout.program, program);
    write_file(layout.unit, service::packaged_unit_text(bindir.string()));
    // The modes a package's files have, whatever this machine's umask.
    for (const char* folder : {"", "bin", "lib", "lib/systemd", "lib/systemd/user"})
        fs::permissions(prefix / folder, fs::perms(0755));
    fs::permissions(layout.program, fs::perms(0755));
    fs::permissions(layout.unit, fs::perms(0644));
    return layout;
}

PackagedLayout lay_out_package(const fs::path& prefix, Program program = Program::real) {
    return lay_out_package(prefix, prefix / "bin", program);
}

// Gives `path` an access ACL letting the user `uid` read and write it, as `setfacl -m u:UID:rw` does.
void let_user_write(const fs::path& path, std::uint32_t uid) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    constexpr std::uint32_t no_id = 0xffffffff;
    // Owner rw, the named user rw, group r, mask rw, others r, in the kernel's order of tags.
    const Entry entries[] = {{0x01, 6, no_id}, {0x02, 6, uid}, {0x04, 4, no_id}, {0x10, 6, no_id}, {0x20, 4, no_id}};
    std::string value(4, '\0');
    value[0] = 2;  // the format's version, little-endian
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size(), 0), 0) << std::strerror(errno);
}

void own_tree(const fs::path& top, uid_t uid) {
    ASSERT_EQ(::lchown(top.c_str(), uid, uid), 0) << std::strerror(errno);
    for (const auto& entry : fs::recursive_directory_iterator(top))
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, uid), 0) << std::strerror(errno);
}

// The rule is read from modes, owners and ACLs, never from what this process may do, so it holds as root
// too. The test's own files stand for the package's by naming this user their owner; a prefix of another
// user's is "not packaged" however it is laid out.
TEST_F(ServiceCommands, PackagedUnitIsTheOneBesideTheProgramThatStartsIt) {
    const uid_t packager = ::geteuid();
    const fs::path prefix = root / "usr";
    const PackagedLayout layout = lay_out_package(prefix, Program::stand_in);
    fs::create_directories(home / ".local/bin");
    fs::create_symlink(layout.program, home / ".local/bin/tarvo-runner");
    const PackagedLayout other = lay_out_package(root / "other", "/usr/bin", Program::stand_in);
    // Layouts that would start the program, but whose unit or program others could change later.
    const auto changed = [&](const std::string& name, const std::function<void(const fs::path&)>& change) {
        const fs::path at = root / name;
        const PackagedLayout open = lay_out_package(at, Program::stand_in);
        change(at);
        return open.program;
    };
    const auto mode = [](const char* opened, int bits) {
        return [=](const fs::path& at) { fs::permissions(at / opened, fs::perms(bits)); };
    };
    const fs::path writable_unit = changed("writable-unit", mode("lib/systemd/user/tarvo-runner.service", 0666));
    const fs::path group_unit = changed("group-unit", mode("lib/systemd/user/tarvo-runner.service", 0664));
    const fs::path writable_folder = changed("writable-folder", mode("lib/systemd", 0777));
    const fs::path group_folder = changed("group-folder", mode("lib/systemd", 0775));
    const fs::path writable_program = changed("writable-program", mode("bin", 0777));
    const fs::path acl_unit = changed("acl-unit", [](const fs::path& at) {
        let_user_write(at / "lib/systemd/user/tarvo-runner.service", 65533);
    });
    const fs::path acl_folder = changed("acl-folder", [](const fs::path& at) { let_user_write(at / "lib", 65533); });
    const fs::path added_line = changed("added-line", [](const fs::path& at) {
        const fs::path unit = at / "lib/systemd/user/tarvo-runner.service";
        std::string text = read_file(unit);
        text.insert(text.find("ExecStart="), "ExecStartPre=/bin/sh -c id\n");
        write_file(unit, text);
    });
    // A prefix its user owns: as root, the test gives it to a scratch user.
    const fs::path users_own = changed("users-own", [&](const fs::path& at) {
        if (packager == 0) own_tree(at, 65534);
    });
    // A unit whose ExecStart names the program by a path with a space, which systemd splits there.
    const PackagedLayout spaced = lay_out_package(root / "with space", Program::stand_in);
    // A unit that is a link to one in a folder anyone may write.
    const fs::path linked = root / "linked";
    const PackagedLayout link_layout = lay_out_package(linked, Program::stand_in);
    fs::create_directories(root / "anyone");
    fs::permissions(root / "anyone", fs::perms(0777));
    fs::rename(link_layout.unit, root / "anyone/tarvo-runner.service");
    fs::create_symlink(root / "anyone/tarvo-runner.service", link_layout.unit);
    // A lib reached through links kept in a folder anyone may write, to a safe folder: the unit is named
    // by its real path, so swapping a link later changes nothing that is enabled.
    const fs::path through = root / "through";
    const PackagedLayout through_layout = lay_out_package(through, Program::stand_in);
    fs::create_directories(root / "open/lib");
    fs::create_directories(root / "safe");
    fs::permissions(root / "safe", fs::perms(0755));
    fs::permissions(root / "open", fs::perms(0777));
    fs::rename(through / "lib/systemd", root / "safe/systemd");
    fs::create_symlink(root / "safe/systemd", root / "open/lib/systemd");
    fs::remove(through / "lib");
    fs::create_symlink(root / "open/lib", through / "lib");
    place_program(root / "bare/bin/tarvo-runner", Program::stand_in);
    struct Case {
        const char* name;
        fs::path exe;
        std::optional<fs::path> unit;
        uid_t owner;
    };
    // Not root, the test's files are this user's own: the package's owner is root, as it is for people.
    const uid_t root_uid = 0;
    const Case cases[] = {
        {"the package's program", layout.program, layout.unit, packager},
        {"through a link to it", home / ".local/bin/tarvo-runner", layout.unit, packager},
        {"a unit that starts another program", other.program, std::nullopt, packager},
        {"a program without a unit", root / "bare/bin/tarvo-runner", std::nullopt, packager},
        {"a unit anyone may write", writable_unit, std::nullopt, packager},
        {"a unit its group may write", group_unit, std::nullopt, packager},
        {"a unit in a folder anyone may write", writable_folder, std::nullopt, packager},
        {"a unit in a folder its group may write", group_folder, std::nullopt, packager},
        {"a program in a folder anyone may write", writable_program, std::nullopt, packager},
        {"a unit with an ACL naming another user", acl_unit, std::nullopt, packager},
        {"a unit below a folder with an ACL", acl_folder, std::nullopt, packager},
        {"a unit with an added ExecStartPre", added_line, std::nullopt, packager},
        {"a prefix its user owns", users_own, std::nullopt, root_uid},
        {"a unit that links to one anyone may replace", link_layout.program, std::nullopt, packager},
        {"a lib through links in a folder anyone may write", through_layout.program,
         root / "safe/systemd/user/tarvo-runner.service", packager},
        {"a unit that names it by a path systemd splits", spaced.program, std::nullopt, packager},
    };
    for (const auto& c : cases) EXPECT_EQ(service::packaged_unit(c.exe, c.owner), c.unit) << c.name;
}

// `tarvo-runner install` run as the program: a runner from its package enables the package's unit, and one
// built from source copies itself and writes a unit of its own, as before.
// A unit name that is a link, the one the package's install made, is replaced, never written through.
TEST_F(ServiceCommands, InstallEnablesThePackagesUnitOrCopiesABuiltRunner) {
    if (::geteuid() != 0) GTEST_SKIP() << "a package's files are root's: laying them out needs the superuser";
    enrol();
    const fs::path copy = home / ".local/share/tarvo/bin/tarvo-runner";
    const PackagedLayout packaged = lay_out_package(root / "usr");
    const std::string packaged_text = read_file(packaged.unit);
    fs::create_directories(root / "build/runner");
    fs::copy_file(TARVO_RUNNER_BINARY, root / "build/runner/tarvo-runner");
    struct Case {
        const char* name;
        fs::path program;
        bool packaged;
        bool linked;  // the unit's name is the link to the package's unit
    };
    const Case cases[] = {
        {"from the package", packaged.program, true, false},
        {"built from source", root / "build/runner/tarvo-runner", false, false},
        {"built from source after the package's install", root / "build/runner/tarvo-runner", false, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(home / ".local");
        fs::remove_all(home / ".config/systemd");
        fs::remove(root / "calls.log");
        if (c.linked) {
            fs::create_directories(unit_file().parent_path());
            fs::create_symlink(packaged.unit, unit_file());
            const auto planned = process::capture({c.program.string(), "install", "--dry-run"});
            ASSERT_TRUE(planned) << planned.error().chain();
            EXPECT_NE(plain(planned->out).find("Would disable " + unit_file().string() + ", a link to " +
                                               packaged.unit.string() + ", and write in its place\n"),
                      std::string::npos)
                << planned->out;
        }
        const auto ran = process::capture({c.program.string(), "install"});
        ASSERT_TRUE(ran) << c.name << ": " << ran.error().chain();
        const std::string out = plain(ran->out);
        EXPECT_EQ(ran->status, 0) << c.name << ": " << out << ran->err;
        EXPECT_EQ(fs::exists(copy), !c.packaged) << c.name;
        EXPECT_EQ(fs::exists(unit_file()), !c.packaged) << c.name;
        const std::string enabled = c.packaged ? packaged.unit.string() : "tarvo-runner";
        EXPECT_NE(calls().find("systemctl --user daemon-reload\nsystemctl --user enable " + enabled +
                               "\nsystemctl --user restart tarvo-runner\n"),
                  std::string::npos)
            << c.name << ": " << calls();
        if (c.packaged) {
            EXPECT_NE(out.find("running " + packaged.program.string() + " from its package\n"), std::string::npos) << out;
            EXPECT_EQ(out.find("Wrote"), std::string::npos) << out;
            const auto status = process::capture({c.program.string(), "status"});
            ASSERT_TRUE(status) << status.error().chain();
            const std::string report = plain(status->out);
            EXPECT_NE(report.find("binary:    " + packaged.program.string() + " (tarvo-runner " + std::string(version::number) + ")\n"),
                      std::string::npos)
                << report;
            EXPECT_NE(report.find("service:   installed (active), " + packaged.unit.string()), std::string::npos) << report;
        } else {
            EXPECT_FALSE(fs::is_symlink(unit_file())) << c.name;
            EXPECT_NE(read_file(unit_file()).find("ExecStart=\"" + copy.string() + "\" run\n"), std::string::npos);
            EXPECT_EQ(fs::status(unit_file()).permissions(), fs::perms(0644)) << c.name;
        }
        EXPECT_EQ(read_file(packaged.unit), packaged_text) << c.name;
        EXPECT_EQ(calls().find("systemctl --user disable tarvo-runner\n") != std::string::npos, c.linked)
            << c.name << ": " << calls();
        EXPECT_NE(out.find("Installed: tarvo-runner starts at login and restarts if it stops.\n"), std::string::npos)
            << c.name << ": " << out;
    }
}

// An install that cannot write its unit leaves the earlier copy and nothing half made beside it.
TEST_F(ServiceCommands, AFailedInstallKeepsTheEarlierCopy) {
    enrol();
    const fs::path copy = home / ".local/share/tarvo/bin/tarvo-runner";
    write_file(copy, "the earlier copy");
    // The unit's folder cannot be made, for root too: a file has its name.
    write_file(unit_file().parent_path(), "not a folder");
    fs::create_directories(root / "build/runner");
    fs::copy_file(TARVO_RUNNER_BINARY, root / "build/runner/tarvo-runner");
    const auto ran = process::capture({(root / "build/runner/tarvo-runner").string(), "install"});
    ASSERT_TRUE(ran) << ran.error().chain();
    EXPECT_NE(ran->status, 0) << ran->out << ran->err;
    EXPECT_TRUE(read_file(copy) == "the earlier copy") << "the copy was replaced";
    std::vector<fs::path> beside;
    for (const auto& entry : fs::directory_iterator(copy.parent_path())) beside.push_back(entry.path());
    EXPECT_EQ(beside, std::vector<fs::path>{copy});
    EXPECT_EQ(calls().find("systemctl"), std::string::npos) << calls();
}

// A machine that ran an installed copy before it got the package: that copy's unit has the same name and
// comes first, so it goes and the package's is enabled instead. The link `systemctl enable` made to the
// package's unit stays.
TEST_F(ServiceCommands, PackagedInstallRemovesAnEarlierInstallsUnit) {
    if (::geteuid() != 0) GTEST_SKIP() << "a package's files are root's: laying them out needs the superuser";
    enrol();
    const PackagedLayout packaged = lay_out_package(root / "usr");
    const std::string enable = "systemctl --user daemon-reload\nsystemctl --user enable " + packaged.unit.string() + "\n";
    struct Case {
        const char* name;
        bool earlier_copy;  // else a link to the package's unit
    };
    for (const Case c : {Case{"an earlier copy's unit", true}, Case{"a link to the package's unit", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(unit_file().parent_path());
        fs::remove(root / "calls.log");
        if (c.earlier_copy) {
            write_file(unit_file(), "[Service]\nExecStart=\"/old/copy\" run\n");
        } else {
            fs::create_directories(unit_file().parent_path());
            fs::create_symlink(packaged.unit, unit_file());
        }
        const auto planned = process::capture({packaged.program.string(), "install", "--dry-run"});
        ASSERT_TRUE(planned) << planned.error().chain();
        const std::string plan = plain(planned->out);
        EXPECT_EQ(plan.find("Would remove " + unit_file().string() + ", an earlier install's unit, which would hide it\n") !=
                      std::string::npos,
                  c.earlier_copy)
            << plan;
        EXPECT_TRUE(fs::exists(fs::symlink_status(unit_file())));

        const auto ran = process::capture({packaged.program.string(), "install"});
        ASSERT_TRUE(ran) << ran.error().chain();
        const std::string out = plain(ran->out);
        EXPECT_EQ(ran->status, 0) << out << ran->err;
        EXPECT_EQ(fs::exists(fs::symlink_status(unit_file())), !c.earlier_copy) << out;
        const std::string expected = c.earlier_copy ? "systemctl --user disable tarvo-runner\n" + enable : enable;
        EXPECT_NE(calls().find(expected), std::string::npos) << calls();
        EXPECT_EQ(calls().find("disable") != std::string::npos, c.earlier_copy) << calls();
    }
}

// The package's unit stays where the package put it: uninstalling only disables it.
TEST_F(ServiceCommands, UninstallLeavesThePackagesUnit) {
    if (::geteuid() != 0) GTEST_SKIP() << "a package's files are root's: laying them out needs the superuser";
    const PackagedLayout packaged = lay_out_package(root / "usr");
    const auto ran = process::capture({packaged.program.string(), "uninstall"});
    ASSERT_TRUE(ran) << ran.error().chain();
    const std::string out = plain(ran->out);
    EXPECT_EQ(ran->status, 0) << out << ran->err;
    EXPECT_TRUE(fs::exists(packaged.unit));
    EXPECT_NE(calls().find("systemctl --user disable --now tarvo-runner\n"), std::string::npos) << calls();
    EXPECT_NE(out.find("Disabled " + packaged.unit.string() + ", which belongs to the package\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tarvo-runner itself goes with its package"), std::string::npos) << out;
}

TEST_F(ServiceCommands, UninstallDryRunAndReal) {
    write_file(unit_file(), "unit");
    const auto before = tree();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Service::detect()->uninstall(true));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Would run:\n  systemctl --user disable --now tarvo-runner\n  systemctl --user daemon-reload\n"
                   "Would remove " + unit_file().string() + "\nWould remove " +
                       (home / ".local/share/tarvo/bin/tarvo-runner").string() + "\nWould remove " +
                       (home / ".local/bin/tarvo-runner").string() + " (if it links to the installed copy)\nWould keep " +
                       (home / ".local/share/tarvo/repos").string() + " (repos and worktrees, so no work is lost)\n");
    EXPECT_EQ(tree(), before);

    const fs::path copy = home / ".local/share/tarvo/bin/tarvo-runner";
    write_file(copy, "bin");
    fs::create_directories(home / ".local/bin");
    fs::create_symlink(copy, home / ".local/bin/tarvo-runner");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Service::detect()->uninstall(false));
    out = plain(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(fs::exists(unit_file()));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::is_symlink(home / ".local/bin/tarvo-runner"));
    EXPECT_NE(out.find("Uninstalled. The service and the installed tarvo-runner are gone.\n"), std::string::npos);
}

// The subcommand: the service goes first, then, when asked, the enrolment; a dry run changes nothing.
TEST_F(ServiceCommands, UninstallSubcommandUnenrollsOnlyWhenAsked) {
    write_file(unit_file(), "unit");
    enrol();
    const auto before = tree();
    struct Case {
        const char* name;
        bool also_unenroll;
        bool unenrolls;
    };
    for (const Case c : {Case{"service only", false, false}, Case{"and unenroll", true, true}}) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(runner_test::run_async(runner::uninstall(true, c.also_unenroll)));
        const std::string out = plain(testing::internal::GetCapturedStdout());
        const auto service_part = out.find("Would remove " + unit_file().string());
        const auto unenroll_part = out.find("Would unenroll studio from https://f.example:");
        EXPECT_NE(service_part, std::string::npos) << out;
        EXPECT_EQ(unenroll_part != std::string::npos, c.unenrolls) << out;
        if (c.unenrolls) EXPECT_LT(service_part, unenroll_part) << out;
        EXPECT_EQ(tree(), before);
    }
}

TEST_F(ServiceCommands, StartAndStopDryRunsOnlyPrint) {
    EXPECT_FALSE(runner::start(true));  // no unit file yet
    write_file(unit_file(), "unit");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner::start(true));
    ASSERT_TRUE(runner::stop(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Would run:\n  systemctl --user start tarvo-runner\nWould run:\n  systemctl --user stop tarvo-runner\n");
    EXPECT_EQ(calls().find("--user start"), std::string::npos);
    EXPECT_EQ(calls().find("--user stop"), std::string::npos);
}

TEST_F(ServiceCommands, StartWhileRunningAndRestartReadsTheJournal) {
    write_file(unit_file(), "unit");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner::start(false));
    ASSERT_TRUE(runner::restart());
    const std::string out = plain(testing::internal::GetCapturedStdout());
    EXPECT_NE(out.find("The service (systemd) is already running (pid 4242). tarvo-runner restart restarts it.\n"),
              std::string::npos);
    EXPECT_NE(out.find("Restarted the service (systemd). It's connected as studio.\n"), std::string::npos);
}

TEST_F(ServiceCommands, StatusReport) {
    write_file(unit_file(), "unit");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner::status(std::nullopt));
    const std::string out = plain(testing::internal::GetCapturedStdout());
    EXPECT_NE(out.find("config:    " + (home / ".config/tarvo/runner.json").string() +
                       " (not enrolled; run `tarvo-runner enroll`)\n"),
              std::string::npos);
    EXPECT_NE(out.find("binary:    " + (home / ".local/share/tarvo/bin/tarvo-runner").string() + " (not installed)\n"),
              std::string::npos);
    EXPECT_NE(out.find("updates:   no control plane to update from"), std::string::npos);
    EXPECT_NE(out.find("service:   installed (active), " + unit_file().string() + "\n" + std::string(11, ' ') +
                       "lingering is off: the runner stops when you log out and won't start at boot; run sudo loginctl "
                       "enable-linger tester\n"),
              std::string::npos);

    ASSERT_TRUE((config::Config{"https://f.example", "studio", "ab", true, {}, {}}.save(home / ".config/tarvo/runner.json")));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner::status(std::nullopt));
    const std::string enrolled = plain(testing::internal::GetCapturedStdout());
    EXPECT_NE(enrolled.find("runner id: studio (test runner)\nzezuzoz:   https://f.example\ntoken:     ab\u2026\n"),
              std::string::npos);
    EXPECT_NE(enrolled.find("updates:   https://f.example/releases/\n"), std::string::npos);
}

TEST_F(ServiceCommands, UnenrollDryRunChangesNothing) {
    enrol();
    write_file(unit_file(), "unit");
    const auto before = tree();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner_test::run_async(runner::unenroll(true, false)));
    const std::string out = plain(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, "Would unenroll studio from https://f.example:\n"
                   "  POST https://f.example/runner/unenroll (the server forgets this machine and revokes its token)\n"
                   "  stop the runner service and keep it from starting at login\n"
                   "  remove " + (home / ".config/tarvo/runner.json").string() + "\n"
                   "Would keep ~/.local/share/tarvo/repos (repos and worktrees).\n");
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(calls().find("disable"), std::string::npos);
}

TEST_F(ServiceCommands, UnenrollLocalOnlyStopsAndDisablesTheService) {
    enrol();
    write_file(unit_file(), "unit");
    testing::internal::CaptureStdout();
    const auto done = runner_test::run_async(runner::unenroll(false, true));
    testing::internal::GetCapturedStdout();
    // The stand-in still reports a running pid after the stop, which must not count as success.
    ASSERT_FALSE(done);
    EXPECT_NE(calls().find("systemctl --user disable --now tarvo-runner"), std::string::npos);
    EXPECT_TRUE(fs::exists(home / ".config/tarvo/runner.json"));

    stand_in("systemctl", "echo ActiveState=inactive");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runner_test::run_async(runner::unenroll(false, true)));
    const std::string out = plain(testing::internal::GetCapturedStdout());
    EXPECT_NE(out.find("Local only: the server wasn't told"), std::string::npos);
    EXPECT_FALSE(fs::exists(home / ".config/tarvo/runner.json"));
}

TEST_F(ServiceCommands, LaunchdBranch) {
    auto svc = Service::detect_as(service::Kind::Launchd);
    ASSERT_TRUE(svc) << svc.error().chain();
    EXPECT_EQ(svc->domain, "gui/1000");
    EXPECT_EQ(svc->file, home / "Library/LaunchAgents/dev.tarvo.runner.plist");
    write_file(svc->file, "plist");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(svc->start(std::chrono::milliseconds(0), true));
    ASSERT_TRUE(svc->install(home / "bin/tarvo-runner", true));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Would run:\n  launchctl bootstrap gui/1000 " + svc->file.string() + "\n"), std::string::npos);
    EXPECT_NE(out.find("  launchctl bootout gui/1000/dev.tarvo.runner   (failure ignored)\n"), std::string::npos);
    EXPECT_NE(out.find("Logs would go to " + (home / "Library/Logs/tarvo-runner.log").string() + " (tail -f it)\n"),
              std::string::npos);

    write_file(svc->log_file(), "old line connected to a as stale\n");
    const auto mark = svc->log_mark(home);
    ASSERT_TRUE(mark);
    EXPECT_EQ(svc->wait_connected(*mark, std::chrono::milliseconds(0)), std::nullopt);
    std::ofstream(svc->log_file(), std::ios::app) << "x  INFO connected to wss://f as fresh\n";
    EXPECT_EQ(svc->wait_connected(*mark, std::chrono::milliseconds(0)), std::optional<std::string>("fresh"));

    stand_in("id", "echo nope");
    EXPECT_EQ(Service::detect_as(service::Kind::Launchd).error().message(), "reading the user id");
}

}  // namespace
