#include "sessions/Leftovers.h"

#include "fs_browse/FsBrowse.h"
#include "sessions/Sessions.h"
#include "worktrees/Names.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <spdlog/spdlog.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace worktrees {

std::vector<std::pair<std::string, int>> leftovers(std::uint32_t pane_pid, const std::string& folder) {
    std::vector<std::pair<std::string, int>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int pid = std::stoi(name);
        if (pid == ::getpid()) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        const auto open = text.find('(');
        if (close == std::string::npos || open == std::string::npos) continue;
        // Fields after the name: state, ppid, pgrp, session.
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long ppid = 0, pgrp = 0, session = 0;
        rest >> state >> ppid >> pgrp >> session;
        if (session != static_cast<long>(pane_pid) || state == "Z") continue;
        std::error_code cwd_error;
        const auto cwd = fs::read_symlink(entry.path() / "cwd", cwd_error);
        if (cwd_error || !fs_browse::inside(cwd, folder)) continue;
        found.emplace_back(text.substr(open + 1, close - open - 1), pid);
    }
    return found;
}

void stop_after_session(std::string task, std::string cwd, std::uint32_t pane_pid, std::vector<std::string> others) {
    std::thread([task = std::move(task), cwd = std::move(cwd), pane_pid, others = std::move(others)] {
        const auto folder = fs_browse::canonical_or_given(sessions::expand_home(cwd));
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return;
        for (const auto& other : others)
            if (fs_browse::inside(fs_browse::canonical_or_given(sessions::expand_home(other)), folder)) return;
        const auto found = leftovers(pane_pid, folder.string());
        if (found.empty()) return;
        for (const auto& [program, pid] : found) ::kill(pid, SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Only those still in the pane's terminal session: a pid that ended may have been handed out again.
        const auto still = leftovers(pane_pid, folder.string());
        for (const auto& [program, pid] : found) {
            for (const auto& left : still)
                if (left.second == pid) ::kill(pid, SIGKILL);
            spdlog::info("task {}: stopped {} (pid {}) left running in {}", task, program, pid, abbreviate(folder));
        }
    }).detach();
}

}  // namespace worktrees
