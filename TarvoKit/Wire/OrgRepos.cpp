#include <TarvoKit/Wire/OrgRepos.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::OrgRepo)
WIRE_CODING_INSTANTIATE(Wire::GitHubAppInfo)
WIRE_CODING_INSTANTIATE(Wire::RepoSecret)
WIRE_CODING_INSTANTIATE(Wire::WorktreeScripts)
WIRE_CODING_INSTANTIATE(Wire::RepoWorktreeScripts)
WIRE_CODING_INSTANTIATE(Wire::MergeHold)
WIRE_CODING_INSTANTIATE(Wire::ServerUpdate)
