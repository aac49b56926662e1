#pragma once
// Where the agents keep their transcripts. A hook payload names its transcript file; the runner reads
// such a file only when it lies inside one of these folders, so a payload cannot make the runner read,
// follow or send any other file of the user's.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace hooks {

// Claude's projects folder ($CLAUDE_CONFIG_DIR/projects, else ~/.claude/projects) and codex's sessions
// folder, as the environment names them now.
std::vector<std::filesystem::path> transcript_folders();

// The file's resolved path when it is a regular file inside one of `folders` (symbolic links resolved on
// both sides); none otherwise.
std::optional<std::filesystem::path> transcript_inside(std::string_view path,
                                                       const std::vector<std::filesystem::path>& folders);
std::optional<std::filesystem::path> agent_transcript(std::string_view path);

}  // namespace hooks
