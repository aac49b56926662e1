#include <TarvoZezuzoz/Models/InlineMarkdown.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inline_markdown_tests {

// One run as "text" or "text{flags}": e emphasis, s strong, c code, x strikethrough, then the link and
// the colour roles.
std::string describe(const InlineRun& run, const QString& text)
{
    std::string flags;
    const auto flag = [&flags](bool on, const std::string& name) {
        if (on)
            flags += (flags.empty() ? "" : " ") + name;
    };
    flag(run.intents.testFlag(InlineIntent::emphasis), "e");
    flag(run.intents.testFlag(InlineIntent::strong), "s");
    flag(run.intents.testFlag(InlineIntent::code), "c");
    flag(run.intents.testFlag(InlineIntent::strikethrough), "x");
    flag(!run.link.isEmpty(), "link=" + run.link.toStdString());
    flag(run.foreground == InlineColor::mention, "mention");
    flag(run.foreground == InlineColor::accent, "accent");
    flag(run.background == InlineColor::fill, "fill");
    const std::string piece = text.mid(run.range.location, run.range.length).toStdString();
    return flags.empty() ? piece : piece + "{" + flags + "}";
}

std::vector<std::string> describe(const InlineText& text)
{
    std::vector<std::string> result;
    for (const auto& run : text.runs())
        result.push_back(describe(run, text.text()));
    return result;
}

Agent person(std::string login)
{
    Agent made;
    made.name = login;
    made.isHuman = true;
    made.github = std::move(login);
    return made;
}

struct Row {
    const char* name;
    QString source;
    std::vector<std::string> runs;
};

class InlineParse : public ::testing::TestWithParam<Row> {};

TEST_P(InlineParse, GivesRunsOfTheInlineMarkup)
{
    EXPECT_EQ(describe(InlineMarkdown::parse(GetParam().source)), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineParse,
    ::testing::Values(Row{"Plain", "just text", {"just text"}}, Row{"Empty", "", {}},
        Row{"Emphasis", "an *em* word", {"an ", "em{e}", " word"}},
        Row{"UnderscoreEmphasis", "an _em_ word", {"an ", "em{e}", " word"}},
        Row{"UnderscoreInsideWord", "snake_case_name", {"snake_case_name"}},
        Row{"Strong", "**bold**", {"bold{s}"}}, Row{"StrongEmphasis", "***both***", {"both{e s}"}},
        Row{"Nested", "**a *b* c**", {"a {s}", "b{e s}", " c{s}"}},
        Row{"LeftoverOpener", "***a**", {"*", "a{s}"}},
        Row{"Unclosed", "a *b", {"a *b"}}, Row{"SpaceAfterOpener", "a * b*", {"a * b*"}},
        Row{"Strikethrough", "~~gone~~", {"gone{x}"}}, Row{"SingleTilde", "~a~", {"~a~"}},
        Row{"Code", "run `make -j3` now", {"run ", "make -j3{c}", " now"}},
        Row{"CodeKeepsMarkup", "`*not em*`", {"*not em*{c}"}},
        Row{"CodeDoubleBackticks", "`` a ` b ``", {"a ` b{c}"}},
        Row{"UnclosedBacktick", "a `b", {"a `b"}},
        Row{"EmphasisAroundCode", "*`x`*", {"x{e c}"}},
        Row{"Escapes", "\\*not\\* \\`x\\`", {"*not* `x`"}},
        Row{"Link", "see [docs](https://x.org/a) now", {"see ", "docs{link=https://x.org/a}", " now"}},
        Row{"LinkWithTitle", "[d](https://x.org \"T\")", {"d{link=https://x.org}"}},
        Row{"LinkWithAngleDestination", "[d](<https://x.org/a b>)", {"d{link=https://x.org/a b}"}},
        Row{"LinkWithParentheses", "[d](https://x.org/a_(b))", {"d{link=https://x.org/a_(b)}"}},
        Row{"StrongLinkText", "[**b**](https://x.org)", {"b{s link=https://x.org}"}},
        Row{"NoDestination", "[a] (b)", {"[a] (b)"}}, Row{"UnclosedDestination", "[a](b", {"[a](b"}},
        Row{"ImageAsLink", "![alt](https://x.org/p.png)", {"alt{link=https://x.org/p.png}"}},
        Row{"Autolink", "<https://x.org>", {"https://x.org{link=https://x.org}"}},
        Row{"EmailAutolink", "<a@b.org>", {"a@b.org{link=mailto:a@b.org}"}},
        Row{"NotAnAutolink", "a <b> c", {"a <b> c"}},
        Row{"WhitespaceKept", "  two  spaces\n# no heading\n- no list", {"  two  spaces\n# no heading\n- no list"}},
        Row{"EmojiBeforeEmphasis", QString::fromUtf8("\xF0\x9F\x98\x80*a*"),
            {QString::fromUtf8("\xF0\x9F\x98\x80").toStdString(), "a{e}"}}),
    [](const auto& info) { return info.param.name; });

class InlineLinks : public ::testing::TestWithParam<Row> {};

TEST_P(InlineLinks, KeepOnlyWebAndMailLinks)
{
    auto text = InlineMarkdown::parse(GetParam().source);
    InlineMarkdown::keepSafeLinks(text);
    EXPECT_EQ(describe(text), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineLinks,
    ::testing::Values(Row{"Https", "[a](https://x.org)", {"a{link=https://x.org}"}},
        Row{"HttpsInCapitals", "[a](HTTPS://x.org)", {"a{link=HTTPS://x.org}"}},
        Row{"Http", "[a](http://x.org)", {"a{link=http://x.org}"}},
        Row{"Mailto", "[a](mailto:a@b.org)", {"a{link=mailto:a@b.org}"}},
        Row{"Ftp", "[a](ftp://x.org)", {"a"}}, Row{"Relative", "[a](docs/readme.md)", {"a"}},
        Row{"Javascript", "[a](javascript:alert(1))", {"a"}},
        Row{"JavascriptMixedCase", "[a](JaVaScRiPt:alert(1))", {"a"}},
        Row{"File", "[a](file:///etc/passwd)", {"a"}},
        Row{"Data", "[a](data:text/html;base64,PHNjcmlwdD4=)", {"a"}},
        Row{"HttpsWithoutColon", "[a](https//x.org)", {"a"}},
        Row{"TaskLinkWritten", "[a](tarvo-task://WEB-1)", {"a"}},
        Row{"JavascriptAutolink", "<javascript:alert(1)>", {"javascript:alert(1)"}},
        Row{"CodeGetsFill", "**`x`**", {"x{s c fill}"}}),
    [](const auto& info) { return info.param.name; });

struct StyledRow {
    const char* name;
    QString source;
    std::vector<std::string> runs;
};

class InlineStyled : public ::testing::TestWithParam<StyledRow> {};

const std::vector<Agent> annAndAnna{person("ann"), person("anna")};
const QSet<QString> known{"WEB-12", "API-3"};

TEST_P(InlineStyled, ColoursMentionsAndLinksKnownTasks)
{
    EXPECT_EQ(describe(InlineMarkdown::styled(GetParam().source, annAndAnna, known)), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineStyled,
    ::testing::Values(StyledRow{"Mention", "hi @ann!", {"hi ", "@ann{s mention}", "!"}},
        StyledRow{"MentionCaseSensitive", "hi @Ann", {"hi @Ann"}},
        StyledRow{"LongerLoginIsAnotherPerson", "@anna", {"@anna{s mention}"}},
        StyledRow{"LoginGoesOn", "@annie", {"@annie"}},
        StyledRow{"MentionInEmphasisLosesIt", "*hey @ann*", {"hey {e}", "@ann{s mention}"}},
        StyledRow{"MentionInCodeStaysCode", "`@ann`", {"@ann{c fill}"}},
        StyledRow{"EmailIsNoMention", "mail x@ann.org", {"mail x@ann.org"}},
        StyledRow{"KnownTask", "Fixed in WEB-12.", {"Fixed in ", "WEB-12{s link=tarvo-task://WEB-12 accent}", "."}},
        StyledRow{"KnownTaskWithHash", "#API-3", {"#API-3{s link=tarvo-task://API-3 accent}"}},
        StyledRow{"UnknownTask", "WEB-99", {"WEB-99"}},
        StyledRow{"TaskInCode", "`WEB-12`", {"WEB-12{c fill}"}},
        StyledRow{"TaskInLinkText", "[WEB-12](https://x.org)", {"WEB-12{link=https://x.org}"}},
        StyledRow{"TaskInHostileLink", "[WEB-12](javascript:x)", {"WEB-12{s link=tarvo-task://WEB-12 accent}"}},
        StyledRow{"TaskInEmphasis", "*WEB-12*", {"WEB-12{s link=tarvo-task://WEB-12 accent}"}}),
    [](const auto& info) { return info.param.name; });

TEST(InlineStyled, WithoutKnownTasksOrPeopleNothingIsLinkedOrColoured)
{
    EXPECT_EQ(describe(InlineMarkdown::styled("@ann WEB-12", {}, {})), (std::vector<std::string>{"@ann WEB-12"}));
    Agent noLogin;
    noLogin.name = "ann";
    noLogin.isHuman = true;
    EXPECT_EQ(describe(InlineMarkdown::styled("@ann", {noLogin}, known)), (std::vector<std::string>{"@ann"}));
}

TEST(InlineTextRuns, CoverTheTextWithoutGapsWhateverIsApplied)
{
    InlineText text("abcdef");
    text.apply({2, 2}, [](InlineRun& run) { run.intents |= InlineIntent::strong; });
    text.apply({3, 10}, [](InlineRun& run) { run.foreground = InlineColor::accent; });
    text.apply({-4, 5}, [](InlineRun& run) { run.intents |= InlineIntent::emphasis; });
    EXPECT_EQ(describe(text), (std::vector<std::string>{"a{e}", "b", "c{s}", "d{s accent}", "ef{accent}"}));
    EXPECT_TRUE(text.any({3, 1}, [](const InlineRun& run) { return run.foreground == InlineColor::accent; }));
    EXPECT_FALSE(text.any({0, 3}, [](const InlineRun& run) { return run.foreground == InlineColor::accent; }));
}

} // namespace inline_markdown_tests
