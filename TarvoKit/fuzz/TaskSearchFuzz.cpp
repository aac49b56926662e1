// Any task texts and queries (the input's lines: three tasks' id, title and goal name, then queries,
// each typed a byte at a time): folding never fails on any bytes, the index that keeps its folded
// texts and narrows a query that extends the last one finds what a search of the whole list afresh
// finds, and a task with an id of visible ASCII is found by it.
#include <TarvoKit/Client/SearchRank.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> lines(std::string_view input)
{
    std::vector<std::string> out;
    while (!input.empty() && out.size() < 16) {
        const std::size_t feed = input.find('\n');
        out.emplace_back(input.substr(0, feed));
        input = feed == std::string_view::npos ? std::string_view() : input.substr(feed + 1);
    }
    return out;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "TaskSearchFuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> given = lines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (given.size() < 9)
        return 0;
    std::vector<Wire::Task> list(3);
    std::map<std::string, std::string> goalNames;
    const auto& states = Wire::TaskState::allCases();
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = given[3 * i];
        list[i].title = given[3 * i + 1];
        list[i].goal = "goal-" + std::to_string(i);
        list[i].state = states[given[3 * i + 2].size() % states.size()];
        goalNames[list[i].goal] = given[3 * i + 2];
    }
    const SearchRank::GoalName goalName = [&](const std::string& id) { return goalNames.at(id); };
    SearchRank::TaskIndex index;
    index.sync(list, goalName);
    const auto same = [&](std::string_view query) {
        const auto indexed = index.search(query);
        const auto fresh = SearchRank::tasks(query, list, goalName);
        if (indexed != fresh)
            fail("the index found other tasks than a search afresh");
        const auto best = index.best(query, 2);
        if (best.count != fresh.size() || best.top.size() != std::min<std::size_t>(2, fresh.size()))
            fail("the index's best tasks are not the search's");
    };
    for (std::size_t q = 9; q < given.size(); ++q)
        for (std::size_t typed = 1; typed <= given[q].size(); ++typed)
            same(std::string_view(given[q]).substr(0, typed));
    // An id of visible ASCII is one word, which equals the id.
    for (const Wire::Task& task : list) {
        if (task.id.empty() || std::any_of(task.id.begin(), task.id.end(), [](char c) { return c <= ' ' || c > '~'; }))
            continue;
        const std::vector<std::string> idWords = SearchRank::words(task.id);
        if (idWords.size() != 1 || SearchRank::fieldScore(idWords.front(), task.id) != 1000)
            fail("an id is not its own one word");
        const auto found = SearchRank::tasks(task.id, list, goalName);
        if (std::none_of(found.begin(), found.end(), [&](const auto& r) { return r.item == &task; }))
            fail("a task is not found by its own id");
    }
    return 0;
}
