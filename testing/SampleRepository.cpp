#include "testing/SampleRepository.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvo::fake {

namespace {

struct Ran {
    int status = -1;
    std::string output;
};

// git with these words, never through a shell; its standard output, and its exit status.
Ran git(const std::vector<std::string>& words)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe for git");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> all{"git", "-c", "user.name=Sample", "-c", "user.email=sample@localhost", "-c",
                                 "init.defaultBranch=main", "-c", "commit.gpgsign=false"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : all)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Ran ran;
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::system_error(spawned, std::generic_category(), "git");
    }
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        ran.output.append(buffer, std::size_t(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

void mustGit(const std::vector<std::string>& words)
{
    if (git(words).status == 0)
        return;
    std::string command = "git";
    for (const std::string& word : words)
        command += " " + word;
    throw std::runtime_error(command + " failed while making the sample repository");
}

void write(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

SampleRepository::SampleRepository()
{
    std::string folder = (std::filesystem::temp_directory_path() / "tarvo-sample-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "a folder for the sample repository");
    m_root = folder;
    m_bare = m_root / "acme" / "sample.git";
    const std::filesystem::path seed = m_root / "seed";
    std::filesystem::create_directories(seed);
    mustGit({"init", "-q", "--bare", m_bare.string()});
    mustGit({"init", "-q", seed.string()});
    write(seed / "README.md", "# Sample\n\nThe sample repository of the fake factory's organisation.\n");
    write(seed / "checks.sh", "#!/bin/sh\n# The sample repository's checks: every Markdown file has a title.\n"
                              "for file in *.md; do head -n 1 \"$file\" | grep -q . || { echo \"$file has no title\"; exit 1; }; done\n"
                              "echo \"all Markdown files have a title\"\n");
    mustGit({"-C", seed.string(), "add", "-A"});
    mustGit({"-C", seed.string(), "commit", "-q", "-m", "The sample repository"});
    mustGit({"-C", seed.string(), "push", "-q", m_bare.string(), "HEAD:refs/heads/main"});
    std::filesystem::remove_all(seed);
}

SampleRepository::~SampleRepository()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::string SampleRepository::addressTemplate() const
{
    return "file://" + m_root.string() + "/{owner}/{repo}.git";
}

std::string SampleRepository::files(const std::string& branch) const
{
    const Ran ran = git({"-C", m_bare.string(), "ls-tree", "-r", "--name-only", "refs/heads/" + branch});
    return ran.status == 0 ? ran.output : std::string();
}

std::optional<std::string> SampleRepository::head(const std::string& branch) const
{
    const Ran ran = git({"-C", m_bare.string(), "rev-parse", "--verify", "--quiet", "refs/heads/" + branch});
    if (ran.status != 0)
        return std::nullopt;
    std::string commit = ran.output;
    while (!commit.empty() && commit.back() == '\n')
        commit.pop_back();
    return commit;
}

}  // namespace tarvo::fake
