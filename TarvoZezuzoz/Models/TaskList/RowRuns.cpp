#include <TarvoZezuzoz/Models/TaskList/RowRuns.h>

#include <algorithm>

std::vector<std::pair<int, int>> rowRuns(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::pair<int, int>> result;
    for (const int row : rows) {
        if (!result.empty() && result.back().second + 1 == row)
            result.back().second = row;
        else
            result.emplace_back(row, row);
    }
    return result;
}
