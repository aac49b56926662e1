#pragma once

// A server snapshot of about a given size with free text as people write it, made from the kit's own
// test fixtures with a fixed seed: the envelope is the fixture snapshot as it is; the tasks are
// copies of the fixture tasks in a fixed mix, each under a fresh id, goal, owner and state, its
// free-text fields rewritten at the lengths briefs and comments have (prose with quotes, backslashes,
// newlines and non-ASCII), its times moved and its history lists repeated once or twice. Kinds,
// states, addresses and other checked strings stay as the fixtures have them, so every task decodes.
// The generated snapshots repeat a few fixed strings; a decoder's speed on those says little about
// its speed on strings that need unescaping and are each of another length.

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

class RealisticSnapshot {
public:
    explicit RealisticSnapshot(const std::string& fixtures) : m_fixtures(fixtures) {}

    std::string text(std::size_t bytes)
    {
        boost::json::object snapshot = read("snapshot.json").as_object();
        const boost::json::array& fixtureTasks = snapshot["tasks"].as_array();
        const std::array<boost::json::value, 5> templates{read("task-full.json"), fixtureTasks.at(0), fixtureTasks.at(1),
            fixtureTasks.at(2), read("task-minimal.json")};
        std::discrete_distribution<std::size_t> mix{20, 25, 30, 15, 10};
        std::vector<std::string> goals;
        for (const boost::json::value& goal : snapshot["goals"].as_array())
            goals.emplace_back(goal.at("id").as_string());
        std::size_t size = boost::json::serialize(snapshot).size();
        boost::json::array tasks;
        for (std::size_t i = 0; size < bytes; ++i) {
            boost::json::value task = madeTask(templates[mix(m_random)], 1000 + i, goals);
            size += boost::json::serialize(task).size() + 1;
            tasks.push_back(std::move(task));
        }
        snapshot["tasks"] = std::move(tasks);
        return boost::json::serialize(snapshot);
    }

private:
    boost::json::value read(const char* name) const
    {
        std::ifstream file(m_fixtures + "/" + name);
        return boost::json::parse(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    }

    std::size_t between(std::size_t low, std::size_t high) { return std::uniform_int_distribution<std::size_t>(low, high)(m_random); }

    template <std::size_t N>
    const char* pick(const std::array<const char*, N>& from)
    {
        return from[between(0, N - 1)];
    }

    std::string prose(std::size_t low, std::size_t high)
    {
        static constexpr std::array<const char*, 24> words{"runner", "tmux", "socket", "reconnect", "board", "review",
            "diff", "parser", "feed", "timeline", "merge", "branch",
            "commit", "proxy", "token", "session", "palette", "inbox",
            "invoice", "billing", "retry", "timeout", "schema", "migration"};
        static constexpr std::array<const char*, 10> accented{"café", "naïve", "résumé", "Kovač", "Zürich",
            "façade", "✓ done", "→", "—", "日本語"};
        const std::size_t length = between(low, high);
        std::string out;
        while (out.size() < length) {
            std::string word = pick(words);
            const double roll = std::uniform_real_distribution<double>(0, 1)(m_random);
            if (roll < 0.03)
                word = "\"" + word + "\"";
            else if (roll < 0.045)
                word = "src\\" + word + ".ts";
            else if (roll < 0.07)
                word = pick(accented);
            else if (roll < 0.08 && high > 200)
                word += ".\n";
            if (!out.empty())
                out += ' ';
            out += word;
        }
        return out;
    }

    // Free text and times rewritten in place, everywhere in the value.
    void rewrite(boost::json::value& value, std::int64_t shift)
    {
        static const std::map<std::string_view, std::pair<std::size_t, std::size_t>> textLengths{
            {"title", {18, 90}}, {"brief", {100, 900}}, {"text", {20, 160}}, {"summary", {30, 200}},
            {"planSummary", {40, 240}}, {"suggestedTitle", {18, 80}}, {"detail", {15, 160}}, {"note", {15, 160}},
            {"reason", {15, 140}}, {"answer", {10, 160}}, {"excerpt", {40, 300}}, {"quote", {20, 160}},
            {"waiting", {12, 60}}, {"liveLog", {40, 400}}, {"fix", {20, 200}}, {"notes", {20, 240}}};
        static constexpr std::array<std::string_view, 10> stamps{"createdAt", "updatedAt", "at", "from", "to",
            "startedAt", "checkedAt", "resolvedAt", "startAt", "mergeAt"};
        if (boost::json::array* list = value.if_array()) {
            for (boost::json::value& each : *list)
                rewrite(each, shift);
            return;
        }
        boost::json::object* object = value.if_object();
        if (!object)
            return;
        for (auto& [key, field] : *object) {
            const auto length = textLengths.find(std::string_view(key));
            if (field.is_string() && length != textLengths.end())
                field = prose(length->second.first, length->second.second);
            else if (field.is_int64() && std::ranges::find(stamps, std::string_view(key)) != stamps.end() &&
                     field.as_int64() > 1'000'000'000'000)
                field = field.as_int64() + shift;
            else
                rewrite(field, shift);
        }
    }

    boost::json::value madeTask(const boost::json::value& from, std::size_t i, const std::vector<std::string>& goals)
    {
        static constexpr std::array<const char*, 6> lists{"plan", "events", "comments", "stages", "doneWhen", "changes"};
        static constexpr std::array<const char*, 8> prefixes{"CHK", "WEB", "OPS", "API", "APP", "DOC", "PAY", "SRCH"};
        static constexpr std::array<const char*, 12> owners{"mira", "jonas", "ana", "sam", "lee", "kofi",
            "ines", "hiro", "dara", "eli", "fatima", "goran"};
        static constexpr std::array<const char*, 9> states{"drafting", "planning", "awaitingApproval", "backlog", "building",
            "reviewing", "merged", "cancelled", "closed"};
        // Most tasks a busy organisation holds are finished.
        std::discrete_distribution<std::size_t> stateMix{4, 4, 3, 10, 12, 8, 45, 8, 6};
        boost::json::value task = from;
        boost::json::object& fields = task.as_object();
        for (const char* list : lists) {
            boost::json::array* held = fields.contains(list) ? fields[list].if_array() : nullptr;
            if (!held || held->empty())
                continue;
            const boost::json::array once = *held;
            if (between(1, 2) == 2)
                held->insert(held->end(), once.begin(), once.end());
        }
        rewrite(task, static_cast<std::int64_t>(between(0, 400) * 86'400'000 + between(0, 86'399'999)));
        fields["id"] = std::string(pick(prefixes)) + "-" + std::to_string(i);
        fields["goal"] = goals[between(0, goals.size() - 1)];
        fields["owner"] = pick(owners);
        fields["state"] = states[stateMix(m_random)];
        return task;
    }

    std::string m_fixtures;
    std::mt19937_64 m_random{20261217};
};

} // namespace bench
