#pragma once

// The sample organisation's repository: a bare git repository in a temporary folder of its own, with one
// commit on "main", that stands in for the organisation's GitHub repository. A runner reaches it through
// the address templates it is started with (TARVO_TASK_FETCH_URL and TARVO_TASK_PUSH_URL), so it clones,
// fetches and pushes as it would with GitHub, and a merge made in the app lands here. The folder goes
// with the object.

#include <filesystem>
#include <optional>
#include <string>

namespace tarvo::fake {

class SampleRepository {
public:
    // Throws std::runtime_error when git cannot make it.
    SampleRepository();
    ~SampleRepository();
    SampleRepository(const SampleRepository&) = delete;
    SampleRepository& operator=(const SampleRepository&) = delete;

    // The bare repository of owner/name "acme/sample".
    const std::filesystem::path& bare() const { return m_bare; }
    // The template a runner's TARVO_TASK_FETCH_URL and TARVO_TASK_PUSH_URL take to reach it:
    // file://.../{owner}/{repo}.git.
    std::string addressTemplate() const;
    // The files of the tree a branch points at, one path a line.
    std::string files(const std::string& branch) const;
    // The commit a branch points at; none when there is no such branch.
    std::optional<std::string> head(const std::string& branch) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_bare;
};

}  // namespace tarvo::fake
