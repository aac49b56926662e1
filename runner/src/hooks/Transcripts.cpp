#include "hooks/Transcripts.h"

#include "usage/CodexFiles.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace hooks {

namespace {

bool within(const fs::path& file, const fs::path& folder) {
    const auto [folder_end, file_at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folder_end == folder.end() && file_at != file.end();
}

}  // namespace

std::vector<fs::path> transcript_folders() {
    std::vector<fs::path> folders;
    if (const char* dir = std::getenv("CLAUDE_CONFIG_DIR"); dir != nullptr && *dir != '\0')
        folders.push_back(fs::path(dir) / "projects");
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folders.push_back(fs::path(home) / ".claude" / "projects");
    folders.push_back(usage::codex_sessions_dir());
    return folders;
}

std::optional<fs::path> transcript_inside(std::string_view path, const std::vector<fs::path>& folders) {
    if (path.empty()) return std::nullopt;
    std::error_code failed;
    const fs::path file = fs::canonical(fs::path(path), failed);
    if (failed || !fs::is_regular_file(file, failed)) return std::nullopt;
    for (const auto& folder : folders) {
        if (!folder.is_absolute()) continue;
        const fs::path resolved = fs::canonical(folder, failed);
        if (!failed && within(file, resolved)) return file;
    }
    return std::nullopt;
}

std::optional<fs::path> agent_transcript(std::string_view path) { return transcript_inside(path, transcript_folders()); }

}  // namespace hooks
