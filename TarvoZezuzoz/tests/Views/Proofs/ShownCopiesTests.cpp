// The shown copies' budget lets the least recently painted go first, keeps the newest even alone
// over the budget, and counts only what is held.

#include <TarvoZezuzoz/Views/Proofs/ShownCopies.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace showncopiestest {
namespace {

// Holders by name, each holding its copy until the budget lets it go or it drops it itself.
struct Holders {
    ShownCopies copies{100};
    std::map<std::string, int> places;
    std::set<std::string> held;

    const void* holder(const std::string& name) { return &places[name]; }
    void keep(const std::string& name, qsizetype bytes)
    {
        held.insert(name);
        copies.keep(holder(name), bytes, [this, name] { held.erase(name); });
    }
    void drop(const std::string& name)
    {
        held.erase(name);
        copies.forget(holder(name));
    }
};

struct Step {
    const char* name;
    std::function<void(Holders&)> act;
    std::set<std::string> held;
    qsizetype bytes;
};

TEST(ShownCopies, TheLeastRecentlyPaintedGoFirst)
{
    const std::vector<Step> steps{
        {"three within the budget",
         [](Holders& all) {
             all.keep("a", 30);
             all.keep("b", 30);
             all.keep("c", 30);
         },
         {"a", "b", "c"}, 90},
        {"a fourth lets the oldest go", [](Holders& all) { all.keep("d", 30); }, {"b", "c", "d"}, 90},
        {"a painted copy stays, the next oldest goes",
         [](Holders& all) {
             all.copies.painted(all.holder("b"));
             all.keep("e", 30);
         },
         {"b", "d", "e"}, 90},
        {"a copy kept again is counted once", [](Holders& all) { all.keep("e", 40); }, {"b", "d", "e"}, 100},
        {"a dropped copy frees its room", [](Holders& all) { all.drop("d"); }, {"b", "e"}, 70},
        {"the newest stays even alone over the budget", [](Holders& all) { all.keep("f", 250); }, {"f"}, 250},
        {"a smaller budget keeps the newest", [](Holders& all) { all.copies.setBudget(10); }, {"f"}, 250},
        {"painting what was let go keeps nothing", [](Holders& all) { all.copies.painted(all.holder("a")); }, {"f"}, 250},
    };
    Holders all;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(all);
        EXPECT_EQ(all.held, step.held);
        EXPECT_EQ(all.copies.keptBytes(), step.bytes);
    }
}

} // namespace
} // namespace showncopiestest
