#pragma once

// What the risk badge, the budget meters and the task page's risk box show of an assessment: each
// level's title, colour and shield, a meter's state against its budget, the requirement rows, the
// acceptance sentence and when the split offer stands.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/RiskModel.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ZezuzozTask;

namespace RiskBoxRules {

struct LevelLook {
    std::string_view title;
    ColorPair color;
    std::string_view symbol;
};

LevelLook look(RiskLevel level);
// "Low risk", as badges and tooltips name a level.
std::string badgeText(RiskLevel level);

enum class BudgetTone { within, close, over };

// Over means above the limit; close means above 80 % of it. A limit of 0 has any value above it over.
BudgetTone budgetTone(long long value, long long limit);
ColorPair toneColor(BudgetTone tone);
// The share of the bar the value fills, 0 to 1: full when over, empty for 0 of a 0 limit.
double budgetFill(long long value, long long limit);
// "~12" for an estimate, else the number; `grouped` is the locale's text of the number.
std::string budgetValueText(const std::string& grouped, bool estimated);

struct Requirement {
    std::string_view symbol;
    std::string label;
    std::string value;
    std::optional<ColorPair> highlight;

    friend bool operator==(const Requirement&, const Requirement&) = default;
};

// Plan approvals, final reviews and auto-merge, in that order.
std::vector<Requirement> requirements(const RiskAssessment& risk, const RiskPolicy& policy);

struct AreaDetail {
    std::string text;
    bool monospaced = false;

    friend bool operator==(const AreaDetail&, const AreaDetail&) = default;
};

// The area's rule whenever it has one, else its first path, else nothing; only a rule with text is
// set in the ordinary typeface.
AreaDetail areaDetail(const SensitiveArea& area);

// The count to offer, when the assessment suggests a split, the person has not kept the task whole,
// it is not merged and its plan has enough steps to deal out.
std::optional<int> splitOffer(const ZezuzozTask& task, const RiskAssessment& risk, const std::set<std::string>& keptWhole);
std::string splitSentence(const ZezuzozTask& task, int parts, const RiskPolicy& policy);
std::string splitButtonText(int parts);

// "Mira accepted risk up to medium for Login revamp on Mar 3."
std::string acceptanceSentence(const RiskAcceptance& acceptance, const std::string& goalName);
// The note between typographic quotation marks.
std::string quotedNote(const std::string& note);

} // namespace RiskBoxRules
