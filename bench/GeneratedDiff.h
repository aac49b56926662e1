#pragma once

// A real `git diff` of seeded edits to a generated 13,000-file C++ tree (changed, added, removed,
// renamed and binary files, long lines, files without a final line feed), made once per run in a
// temporary repository and removed at its end. Shared by the benchmarks of the review screen.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

constexpr int fileCount = 13'000;
constexpr int linesPerFile = 126;

// Runs a program without a shell, its output into `output` (or nowhere), and fails on a non-zero exit.
inline void run(const fs::path& folder, std::vector<std::string> arguments, const fs::path& output = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments[0] + " " + arguments[1]);
}

inline void git(const fs::path& folder, std::vector<std::string> arguments, const fs::path& output = "/dev/null")
{
    arguments.insert(arguments.begin(), {"git", "-c", "user.name=Bench", "-c", "user.email=bench@example.com", "-c",
                                         "core.autocrlf=false", "-c", "gc.auto=0", "-c", "diff.renames=true"});
    run(folder, std::move(arguments), output);
}

inline void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// One generated C++ source line; the raw engine output is the same on every platform.
inline std::string codeLine(std::mt19937_64& random)
{
    static const char* const words[] = {"value", "count", "index", "buffer", "result", "offset", "widget", "parser"};
    const std::uint64_t r = random();
    switch (r % 4) {
    case 0:
        return "    int " + std::string(words[r % 8]) + "_" + std::to_string(r % 997) + " = compute("
            + std::to_string((r >> 8) % 1000) + ");";
    case 1:
        return "    if (" + std::string(words[(r >> 4) % 8]) + " > " + std::to_string((r >> 12) % 100) + ") {";
    case 2:
        return "        return " + std::string(words[(r >> 6) % 8]) + "->apply(\"" + std::to_string(r % 100'000) + "\");";
    default:
        return (r >> 3) % 3 == 0 ? "" : "    }";
    }
}

inline std::string sourceFile(int file, std::mt19937_64& random)
{
    std::string text = "// Generated unit " + std::to_string(file) + "\n#include <vector>\n\n";
    for (int line = 0; line < linesPerFile; ++line)
        text += codeLine(random) + "\n";
    return text;
}

inline std::string binaryFile(std::mt19937_64& random)
{
    std::string bytes(2048, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() % 7 == 0 ? 0 : random() % 256);
    return bytes;
}

inline fs::path pathOf(int file)
{
    const std::string name = "src/module" + std::to_string(file % 97) + "/unit" + std::to_string(file);
    return file % 50 == 7 ? name + ".bin" : name + ".cpp";
}

// Every fourth line or so replaced, some lines added or dropped: hunks that mostly merge.
inline std::string edited(const std::string& original, std::mt19937_64& random)
{
    std::string text;
    std::size_t start = 0;
    while (start < original.size()) {
        const std::size_t end = original.find('\n', start);
        const std::string line = original.substr(start, end - start);
        start = end == std::string::npos ? original.size() : end + 1;
        const std::uint64_t r = random() % 16;
        if (r < 3)
            text += codeLine(random) + "\n";
        else if (r == 3)
            text += line + "\n" + codeLine(random) + "\n";
        else if (r != 4)
            text += line + "\n";
    }
    return text;
}

inline void editFile(const fs::path& root, int file, std::mt19937_64& random)
{
    const fs::path path = root / pathOf(file);
    switch (file % 50) {
    case 1:
        fs::remove(path);
        return;
    case 2: {
        const fs::path renamed = root / ("src/renamed/unit" + std::to_string(file) + ".cpp");
        fs::create_directories(renamed.parent_path());
        fs::rename(path, renamed);
        return;
    }
    case 3:
        write(root / ("src/added/unit" + std::to_string(file) + ".cpp"), sourceFile(file + fileCount, random));
        return;
    case 7:
        write(path, binaryFile(random));
        return;
    case 9:
        write(path, edited(read(path), random) + std::string(6000, 'x') + "\n");
        return;
    case 11: {
        std::string text = edited(read(path), random);
        text.pop_back();
        write(path, text);
        return;
    }
    case 13:
    case 17:
        return;
    default:
        write(path, edited(read(path), random));
    }
}

// The temporary repository and its diff, made once per run and removed at its end.
struct GeneratedDiff {
    fs::path root;
    fs::path diffPath;
    std::string text;

    GeneratedDiff()
    {
        std::string folder = (fs::temp_directory_path() / "tarvo-diff-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        root = fs::path(folder) / "tree";
        diffPath = fs::path(folder) / "changes.diff";
        std::mt19937_64 random(0x7a72'2026);
        for (int file = 0; file < fileCount; ++file)
            write(root / pathOf(file), file % 50 == 7 ? binaryFile(random) : sourceFile(file, random));
        git(root, {"init", "-q"});
        git(root, {"add", "-A"});
        git(root, {"commit", "-q", "-m", "Generated tree"});
        for (int file = 0; file < fileCount; ++file)
            editFile(root, file, random);
        git(root, {"add", "-A"});
        git(root, {"diff", "--cached", "-M"}, diffPath);
        text = read(diffPath);
    }
    ~GeneratedDiff() { fs::remove_all(root.parent_path()); }
    GeneratedDiff(const GeneratedDiff&) = delete;
    GeneratedDiff& operator=(const GeneratedDiff&) = delete;
};

inline const GeneratedDiff& generatedDiff()
{
    static const GeneratedDiff diff;
    return diff;
}

} // namespace bench
