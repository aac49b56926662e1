#include <TarvoZezuzoz/Models/Compose/BriefReading.h>

#include <TarvoKit/Client/MarkdownBlock.h>

#include <QString>

#include <algorithm>

namespace BriefText {

std::string lowered(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

bool containsAny(std::string_view text, const std::vector<std::string_view>& keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
                       [text](std::string_view keyword) { return text.find(keyword) != std::string_view::npos; });
}

struct ProofRule {
    std::vector<std::string_view> keywords;
    DoneCriterion::ProofKind proof;
};

// Tried in order: the first group with a keyword anywhere in the text decides.
const ProofRule proofRules[] = {
    {{"video", "record", "end to end", "end-to-end", "flow", "walkthrough"}, DoneCriterion::ProofKind::video},
    {{"screenshot", "looks", "renders", "shows", "visible", "page"}, DoneCriterion::ProofKind::screenshot},
    {{"test", "spec", "suite", "passes"}, DoneCriterion::ProofKind::tests},
};

struct AreaRule {
    std::string_view name;
    std::vector<std::string_view> keywords;
};

const AreaRule areaRules[] = {
    {"Auth", {"auth", "login", "sign in", "sign-in", "session", "token", "passkey", "sso", "password"}},
    {"Billing", {"billing", "invoice", "stripe", "payment", "subscription", "proration"}},
    {"Migrations", {"migration", "schema", "new table", "add column", "backfill"}},
};

std::string firstParagraph(const std::vector<MarkdownBlock>& blocks)
{
    for (const MarkdownBlock& block : blocks)
        if (const auto* paragraph = block.get<MarkdownBlock::Paragraph>())
            return paragraph->text;
    return {};
}

// The section's items (bullets and checkboxes under a "done when" heading, up to the next heading of
// any level) when it has any, otherwise every checkbox item of the brief.
std::vector<std::string> checklistTexts(const std::vector<MarkdownBlock>& blocks)
{
    bool inSection = false;
    std::vector<std::string> sectionItems;
    std::vector<std::string> checkboxItems;
    for (const MarkdownBlock& block : blocks) {
        if (const auto* heading = block.get<MarkdownBlock::Heading>()) {
            inSection = lowered(heading->text).find("done when") != std::string::npos;
        } else if (const auto* task = block.get<MarkdownBlock::Task>()) {
            checkboxItems.push_back(task->text);
            if (inSection)
                sectionItems.push_back(task->text);
        } else if (const auto* bullet = block.get<MarkdownBlock::Bullet>(); bullet && inSection) {
            sectionItems.push_back(bullet->text);
        }
    }
    return sectionItems.empty() ? checkboxItems : sectionItems;
}

std::vector<std::string> areasIn(std::string_view loweredBrief)
{
    std::vector<std::string> areas;
    for (const AreaRule& rule : areaRules)
        if (containsAny(loweredBrief, rule.keywords))
            areas.emplace_back(rule.name);
    return areas;
}

// A login is a plain substring after "@", so "@kiron" mentions "kiro" too.
std::vector<Agent> mentionsIn(std::string_view loweredBrief, const std::vector<Agent>& people)
{
    std::vector<Agent> mentioned;
    for (const Agent& person : people)
        if (person.github && !person.github->empty() && loweredBrief.find("@" + lowered(*person.github)) != std::string_view::npos)
            mentioned.push_back(person);
    return mentioned;
}

} // namespace BriefText

BriefReading::BriefReading(std::string_view brief, const std::vector<Agent>& people)
{
    const std::vector<MarkdownBlock> blocks = MarkdownBlock::parse(brief);
    summary = BriefText::firstParagraph(blocks);
    for (std::string& text : BriefText::checklistTexts(blocks)) {
        const DoneCriterion::ProofKind proof = proofKind(text);
        doneWhen.push_back(DoneCriterion{std::move(text), proof, DoneCriterion::Status::pending, std::nullopt});
    }
    const std::string loweredBrief = BriefText::lowered(brief);
    areas = BriefText::areasIn(loweredBrief);
    mentions = BriefText::mentionsIn(loweredBrief, people);
}

DoneCriterion::ProofKind BriefReading::proofKind(std::string_view text)
{
    const std::string loweredText = BriefText::lowered(text);
    for (const BriefText::ProofRule& rule : BriefText::proofRules)
        if (BriefText::containsAny(loweredText, rule.keywords))
            return rule.proof;
    return DoneCriterion::ProofKind::terminal;
}
