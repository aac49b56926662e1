// Cutting code into coloured runs: the grammar table, each lexer rule and its order, and diff lines.

#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <gtest/gtest.h>

namespace {

using CodeHighlighter::Token;

const char* tokenNameOf(Token token)
{
    switch (token) {
    case Token::plain: return "plain";
    case Token::keyword: return "keyword";
    case Token::string: return "string";
    case Token::number: return "number";
    case Token::comment: return "comment";
    case Token::type: return "type";
    case Token::added: return "added";
    case Token::removed: return "removed";
    case Token::meta: return "meta";
    }
    return "?";
}

// The runs as one readable line: token:text pieces split by "|", line feeds shown as "\n".
std::string describedRuns(const std::vector<CodeHighlighter::TokenText>& runs)
{
    std::string result;
    for (const auto& run : runs) {
        if (!result.empty())
            result += '|';
        result += tokenNameOf(run.token);
        result += ':';
        result += run.text.toStdString();
    }
    std::string escaped;
    for (const char c : result) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

struct HighlightCase {
    const char* name;
    std::optional<QString> language;
    QString code;
    std::string expected;
};

void expectHighlights(const std::vector<HighlightCase>& cases)
{
    for (const HighlightCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto runs = CodeHighlighter::tokens(row.code, row.language);
        QString joined;
        for (const auto& run : runs)
            joined += run.text;
        EXPECT_EQ(joined, row.code);
        EXPECT_EQ(describedRuns(runs), row.expected);
    }
}

TEST(CodeHighlighter, GrammarTableNamesEachLanguageFamily)
{
    struct Row {
        std::vector<QString> names;
        std::size_t keywords;
        std::vector<std::u16string_view> lineComments;
        bool blockComment;
        std::u16string_view quotes;
        bool capitalizedTypes;
    };
    const std::vector<Row> rows{
        {{"swift"}, 50, {u"//"}, true, u"\"", true},
        {{"ts", "typescript", "tsx", "js", "javascript", "jsx", "mjs", "cjs"}, 49, {u"//"}, true, u"\"'`", true},
        {{"json", "jsonc"}, 3, {}, false, u"\"", false},
        {{"sh", "bash", "shell", "zsh", "console"}, 22, {u"#"}, false, u"\"'", false},
        {{"rb", "ruby"}, 38, {u"#"}, false, u"\"'", true},
        {{"py", "python"}, 36, {u"#"}, false, u"\"'", false},
        {{"go", "golang"}, 28, {u"//"}, true, u"\"'`", true},
    };
    for (const Row& row : rows)
        for (const QString& name : row.names) {
            SCOPED_TRACE(name.toStdString());
            const CodeHighlighter::Grammar* grammar = CodeHighlighter::grammar(QStringView(name));
            ASSERT_NE(grammar, nullptr);
            EXPECT_EQ(grammar->keywords.size(), row.keywords);
            EXPECT_EQ(grammar->lineComments, row.lineComments);
            EXPECT_EQ(grammar->blockComment.has_value(), row.blockComment);
            EXPECT_EQ(grammar->quotes, row.quotes);
            EXPECT_EQ(grammar->capitalizedTypes, row.capitalizedTypes);
        }
    for (const QString& name : {QString("Swift"), QString("c"), QString("diff"), QString()})
        EXPECT_EQ(CodeHighlighter::grammar(QStringView(name)), nullptr) << name.toStdString();
    EXPECT_EQ(CodeHighlighter::grammar(std::nullopt), nullptr);
}

TEST(CodeHighlighter, LanguageNamesAreLowerCasedAndUnknownOnesStayPlain)
{
    expectHighlights({
        {"capitalised Swift", "Swift", "let x", "keyword:let|plain: x"},
        {"upper-case JSON", "JSON", "true", "keyword:true"},
        {"Python", "Python", "None", "keyword:None"},
        {"DIFF", "DIFF", "+a", "added:+a"},
        {"Patch", "Patch", "-a", "removed:-a"},
        {"unknown language", "cobol", "let x = 1 // y", "plain:let x = 1 // y"},
        {"no language", std::nullopt, "func f() {}", "plain:func f() {}"},
        {"empty code, unknown language", "cobol", "", "plain:"},
        {"empty code with a grammar", "swift", "", ""},
    });
}

TEST(CodeHighlighter, WordsAreKeywordsTypesOrPlainByGrammar)
{
    expectHighlights({
        {"Swift Self and self", "swift", "Self.self", "keyword:Self|plain:.|keyword:self"},
        {"Swift capitalised non-keyword", "swift", "If Foo", "type:If|plain: |type:Foo"},
        {"Swift letter then digits", "swift", "x1 = y", "plain:x1 = y"},
        {"Python constants and class name", "python", "None True False Foo",
         "keyword:None|plain: |keyword:True|plain: |keyword:False|plain: Foo"},
        {"Ruby class name", "ruby", "class Foo", "keyword:class|plain: |type:Foo"},
        {"shell variable", "sh", "echo $HOME", "keyword:echo|plain: $HOME"},
        {"keywords are case-sensitive", "go", "Func func", "type:Func|plain: |keyword:func"},
        {"underscore joins a word", "ruby", "attr_reader :x", "keyword:attr_reader|plain: :x"},
        {"accented letter joins a word", "swift", QString::fromUtf8("caf\u00e9 Zo\u00eb"), QString::fromUtf8("plain:caf\u00e9 |type:Zo\u00eb").toStdString()},
    });
}

TEST(CodeHighlighter, CommentsFollowTheirMarkersInRuleOrder)
{
    expectHighlights({
        {"line comment to the line feed", "swift", "a // b\nc", "plain:a |comment:// b|plain:\\nc"},
        {"line comment to the end", "go", "x // y", "plain:x |comment:// y"},
        {"line comment wins over block comment", "js", "//* a */\nb", "comment://* a */|plain:\\nb"},
        {"shell hash comment", "bash", "ls # all\n", "plain:ls |comment:# all|plain:\\n"},
        {"JSON has no comments", "jsonc", "// x", "plain:// x"},
        {"block comment spans lines", "go", "/* a\nb */c", "comment:/* a\\nb */|plain:c"},
        {"opener never closes itself", "swift", "/*/ a */b", "comment:/*/ a */|plain:b"},
        {"empty block comment", "js", "/**/x", "comment:/**/|plain:x"},
        {"unclosed block comment runs to the end", "swift", "/* a\nb", "comment:/* a\\nb"},
        {"comment wins over a string", "ts", "/* \"a\" */", "comment:/* \"a\" */"},
        {"string wins over a comment marker", "ts", "\"// a\"", "string:\"// a\""},
        {"comment lines stay apart", "py", "# a\n# b", "comment:# a|plain:\\n|comment:# b"},
    });
}

TEST(CodeHighlighter, StringsCloseOnTheirQuoteAndSkipEscapes)
{
    expectHighlights({
        {"closed string", "swift", "x = \"hi\";", "plain:x = |string:\"hi\"|plain:;"},
        {"escaped quote stays inside", "swift", "\"a\\\"b\" c", "string:\"a\\\"b\"|plain: c"},
        {"escaped backslash then quote closes", "js", "'a\\\\' b", "string:'a\\\\'|plain: b"},
        {"unclosed string takes its line feed", "swift", "\"abc\nx", "string:\"abc\\n|plain:x"},
        {"unclosed string ends at the end", "py", "'abc", "string:'abc"},
        {"trailing backslash never passes the end", "py", "'a\\", "string:'a\\"},
        {"backtick strings span lines", "js", "`a\nb` c", "string:`a\\nb`|plain: c"},
        {"unclosed backtick runs to the end", "go", "`a\nb", "string:`a\\nb"},
        {"other quote inside", "ts", "\"it's\"", "string:\"it's\""},
        {"single quote is no Swift quote", "swift", "'a'", "plain:'a'"},
        {"back to back strings merge", "js", "\"a\"'b'", "string:\"a\"'b'"},
        {"JSON keys and values", "json", "{\"a\": true}", "plain:{|string:\"a\"|plain:: |keyword:true|plain:}"},
    });
}

TEST(CodeHighlighter, NumbersStopAtIdentifierBoundaries)
{
    expectHighlights({
        {"hexadecimal", "go", "0x1F", "number:0x1F"},
        {"grouped", "swift", "1_000", "number:1_000"},
        {"decimal", "py", "3.14", "number:3.14"},
        {"suffixed", "ts", "10px", "number:10px"},
        {"exponent with a sign", "js", "1e-5", "number:1e|plain:-|number:5"},
        {"dot then space", "swift", "1. x", "number:1|plain:. x"},
        {"dot at the end", "swift", "1.", "number:1|plain:."},
        {"two dots", "go", "1..2", "number:1|plain:..|number:2"},
        {"digits after a letter", "swift", "x1", "plain:x1"},
        {"digits after a dot after a word", "swift", "a1.5", "plain:a1.|number:5"},
        {"dollar ends a number", "sh", "1$2", "number:1|plain:$2"},
        {"arithmetic", "py", "a+2*3", "plain:a+|number:2|plain:*|number:3"},
    });
}

TEST(CodeHighlighter, CharactersAreWholeGraphemes)
{
    expectHighlights({
        {"carriage return and line feed are one character", "swift", "// a\r\nb", "comment:// a\\r\\nb"},
        {"unclosed string runs past a CRLF", "swift", "\"a\r\nb", "string:\"a\\r\\nb"},
        {"quote with a combining mark is no quote", "swift", QString::fromUtf8("\"\u0301a\""),
         QString::fromUtf8("plain:\"\u0301a|string:\"").toStdString()},
        {"closing marker with a combining mark does not close", "go", QString::fromUtf8("/* *\u0301/ */x"),
         QString::fromUtf8("comment:/* *\u0301/ */|plain:x").toStdString()},
        {"decomposed letter stays in its word", "swift", QString::fromUtf8("Cafe\u0301 x"),
         QString::fromUtf8("type:Cafe\u0301|plain: x").toStdString()},
        {"emoji with a skin tone is one plain character", "js", QString::fromUtf8("\U0001F44D\U0001F3FD 1"),
         QString::fromUtf8("plain:\U0001F44D\U0001F3FD |number:1").toStdString()},
        {"letter outside the basic plane", "py", QString::fromUtf8("\U0001D49C1"), QString::fromUtf8("plain:\U0001D49C1").toStdString()},
    });
}

TEST(CodeHighlighter, DiffLinesAreColouredWhole)
{
    expectHighlights({
        {"file headers and hunk", "diff", "--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n same",
         "meta:--- a/x|meta:\\n+++ b/x|meta:\\n@@ -1 +1 @@|removed:\\n-old|added:\\n+new|plain:\\n same"},
        {"runs are never merged", "diff", "+a\n+b", "added:+a|added:\\n+b"},
        {"trailing line feed makes an empty line", "patch", "+a\n", "added:+a|plain:\\n"},
        {"empty lines are kept", "diff", "\n\n", "plain:|plain:\\n|plain:\\n"},
        {"empty code is one empty line", "diff", "", "plain:"},
        {"signs with a combining mark are plain", "diff", QString::fromUtf8("+\u0301a"), QString::fromUtf8("plain:+\u0301a").toStdString()},
        {"CRLF does not end a line", "diff", "+a\r\n-b", "added:+a\\r\\n-b"},
    });
}

TEST(CodeHighlighter, RangesCoverTheCodeInOrder)
{
    const QString code = QString::fromUtf8("func f() -> Int { // \u00e9\n  return 0x1F + \"a\\\"\" }\n/* x */");
    const auto runs = CodeHighlighter::runs(code, QStringView(u"swift"));
    qsizetype at = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].start, at);
        EXPECT_GT(runs[k].length, 0);
        if (k > 0)
            EXPECT_NE(runs[k].token, runs[k - 1].token);
        at += runs[k].length;
    }
    EXPECT_EQ(at, code.size());
}

} // namespace
