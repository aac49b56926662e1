#pragma once

// Rows of a list view gathered into runs of neighbours, so a model tells its views about a whole run
// of inserted, removed or changed rows at once.

#include <utility>
#include <vector>

// The rows sorted, each once, as runs: each run its first and last row.
std::vector<std::pair<int, int>> rowRuns(std::vector<int> rows);
