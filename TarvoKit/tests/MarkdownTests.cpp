#include <TarvoKit/Client/MarkdownBlock.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

void PrintTo(const MarkdownBlock& block, std::ostream* out)
{
    std::visit(
        [out](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, MarkdownBlock::Paragraph> || std::is_same_v<T, MarkdownBlock::Bullet>
                          || std::is_same_v<T, MarkdownBlock::Quote>)
                *out << "text(" << value.text << ")";
            else if constexpr (std::is_same_v<T, MarkdownBlock::Heading>)
                *out << "heading(" << value.level << ", " << value.text << ")";
            else if constexpr (std::is_same_v<T, MarkdownBlock::Code>)
                *out << "code(" << value.language.value_or("-") << ", " << ::testing::PrintToString(value.lines) << ")";
            else if constexpr (std::is_same_v<T, MarkdownBlock::Table>)
                *out << "table(" << ::testing::PrintToString(value.header) << ::testing::PrintToString(value.rows) << ")";
            else
                *out << "block#" << MarkdownBlock::Value(value).index();
        },
        block.value());
}

namespace {

using B = MarkdownBlock;

std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(TARVOKIT_FIXTURES) + "/client/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string withCRLF(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const std::vector<MarkdownBlock> briefBlocks{
    B::Heading{1, "Export stalls"},
    B::Paragraph{"Large exports stop at 90% when the queue is busy."},
    B::Heading{2, "Done when"},
    B::Task{false, "Exports of 10k rows finish"},
    B::Task{true, "Queue metrics logged"},
    B::Bullet{"bullet with star"},
    B::Numbered{1, "first"},
    B::Quote{"quoted line"},
    B::Table{{"Step", "Time"},
             {TableAlignment::leading, TableAlignment::trailing},
             {{"plan", "2m"}, {"build", "10m"}}},
    B::Image{"chart", "/attachments/a1/chart.png"},
    B::File{"report.pdf", "/attachments/a2/report.pdf"},
    B::Code{"swift", {"  let x = 1"}},
    B::Rule{},
};

TEST(MarkdownBlock, BriefFixture)
{
    EXPECT_EQ(MarkdownBlock::parse(fixture("brief.md")), briefBlocks);
}

// Windows line endings must not keep fences open or hide rules.
TEST(MarkdownBlock, WindowsLineEndingsReadLikeUnix)
{
    EXPECT_EQ(MarkdownBlock::parse(withCRLF(fixture("brief.md"))), briefBlocks);
    EXPECT_EQ(MarkdownBlock::parse("```\r\ncode\r\n```\r\nafter"),
              (std::vector<MarkdownBlock>{B::Code{std::nullopt, {"code"}}, B::Paragraph{"after"}}));
}

struct MarkdownCase {
    const char* name;
    std::string text;
    std::vector<MarkdownBlock> blocks;
};

class MarkdownTable : public ::testing::TestWithParam<MarkdownCase> {};

TEST_P(MarkdownTable, Blocks)
{
    EXPECT_EQ(MarkdownBlock::parse(GetParam().text), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MarkdownTable,
    ::testing::Values(
        MarkdownCase{"empty", "", {}},
        MarkdownCase{"blankLines", "\n  \n\t\n", {}},
        MarkdownCase{"paragraphs", "a\nb\n\nc", {B::Paragraph{"a b"}, B::Paragraph{"c"}}},
        MarkdownCase{"fenceIndentRemovedUpToIndent", "  ```\n    a\n  ```", {B::Code{std::nullopt, {"  a"}}}},
        MarkdownCase{"unclosedFence", "```js\nx\n\ny", {B::Code{"js", {"x", "", "y"}}}},
        MarkdownCase{"fenceWithTextDoesNotClose", "```\na\n```js\n```", {B::Code{std::nullopt, {"a", "```js"}}}},
        MarkdownCase{"fenceLanguageOptions", "```{r, echo=FALSE}\n```", {B::Code{"r", {}}}},
        MarkdownCase{"hashWithoutSpace", "#Title", {B::Paragraph{"#Title"}}},
        MarkdownCase{"hashesOnly", "###", {B::Paragraph{"###"}}},
        MarkdownCase{"deepHeading", "####### Deep", {B::Heading{7, "Deep"}}},
        MarkdownCase{"closingHashesStay", "## Title ##", {B::Heading{2, "Title ##"}}},
        MarkdownCase{"emptyTaskIsBullet", "- [ ]", {B::Bullet{"[ ]"}}},
        MarkdownCase{"checkedTask", "- [X] done", {B::Task{true, "done"}}},
        MarkdownCase{"numbered", "1. a", {B::Numbered{1, "a"}}},
        MarkdownCase{"notNumbered", "1.a\na. b\n1.5 million", {B::Paragraph{"1.a a. b 1.5 million"}}},
        MarkdownCase{"signedNumbers", "-2. b\n+3. c", {B::Numbered{-2, "b"}, B::Numbered{3, "c"}}},
        MarkdownCase{"doubleSignIsText", "+-2. b", {B::Paragraph{"+-2. b"}}},
        MarkdownCase{"hugeNumberIsText", "99999999999999999999. x", {B::Paragraph{"99999999999999999999. x"}}},
        MarkdownCase{"webLinkIsText", "[site](https://example.com)", {B::Paragraph{"[site](https://example.com)"}}},
        MarkdownCase{"imageTargetWithSpace", "![a](/x y.png)", {B::Paragraph{"![a](/x y.png)"}}},
        MarkdownCase{"wordsBeforeImage", "see ![a](/x.png)", {B::Paragraph{"see ![a](/x.png)"}}},
        MarkdownCase{"emptyImage", "![]()", {B::Image{"", ""}}},
        MarkdownCase{"escapedNameIsRead", "[my\\_file \\[v2\\].pdf](/attachments/a/f.pdf)", {B::File{"my_file [v2].pdf", "/attachments/a/f.pdf"}}},
        MarkdownCase{"escapedAltIsRead", "![Uploading a\\]b\\_c.png\u2026](#uploading-1)", {B::Image{"Uploading a]b_c.png\u2026", "#uploading-1"}}},
        MarkdownCase{"balancedBracketsInName", "[a [b] c](/attachments/x)", {B::File{"a [b] c", "/attachments/x"}}},
        MarkdownCase{"backslashBeforeLetterStays", "[a\\b](/attachments/x)", {B::File{"a\\b", "/attachments/x"}}},
        MarkdownCase{"unclosedNameIsText", "[a \\](/attachments/x)", {B::Paragraph{"[a \\](/attachments/x)"}}},
        MarkdownCase{"tableRowsCutAndFilled", "| a | b |\n|:--|--:|\n| 1 |\n| 2 | 3 | 4 |",
             {B::Table{{"a", "b"}, {TableAlignment::leading, TableAlignment::trailing}, {{"1", ""}, {"2", "3"}}}}},
        MarkdownCase{"centeredColumn", "a|b\n:-:|-\nx|y",
             {B::Table{{"a", "b"}, {TableAlignment::center, TableAlignment::leading}, {{"x", "y"}}}}},
        MarkdownCase{"delimiterCountMismatch", "| a | b |\n|---|", {B::Paragraph{"| a | b | |---|"}}},
        MarkdownCase{"tableEndsAtPlainLine", "|a|\n|-|\n|1|\ntext", {B::Table{{"a"}, {TableAlignment::leading}, {{"1"}}},
                                                                   B::Paragraph{"text"}}},
        MarkdownCase{"delimiterNeedsPipe", "a | b\n---", {B::Paragraph{"a | b"}, B::Rule{}}},
        MarkdownCase{"tableBeforeHeading", "# a | b\n|-|-|", {B::Table{{"# a", "b"}, {TableAlignment::leading, TableAlignment::leading}, {}}}},
        MarkdownCase{"blockEndsParagraph", "text\n- item\nmore", {B::Paragraph{"text"}, B::Bullet{"item"}, B::Paragraph{"more"}}},
        MarkdownCase{"markerSpacesStay", "-  two", {B::Bullet{" two"}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MarkdownBlock, TableCells)
{
    EXPECT_EQ(MarkdownBlock::tableCells("a \\| b | c"), (std::vector<std::string>{"a | b", "c"}));
    EXPECT_EQ(MarkdownBlock::tableCells("a \\| b"), std::nullopt);
    EXPECT_EQ(MarkdownBlock::tableCells("|"), (std::vector<std::string>{""}));
    EXPECT_EQ(MarkdownBlock::tableCells("|a\\n|"), (std::vector<std::string>{"a\\n"}));
    EXPECT_EQ(MarkdownBlock::tableDelimiter("|:-:|"), (std::vector<TableAlignment>{TableAlignment::center}));
    EXPECT_EQ(MarkdownBlock::tableDelimiter("| |"), std::nullopt);
    EXPECT_EQ(MarkdownBlock::tableDelimiter("---"), std::nullopt);
}

} // namespace
