// Highlighted code in the theme's colours: the token table, the ranges over the code, the text
// written into a document, and pictures of a code block and a diff.

#include <TarvoZezuzoz/Components/Text/CodeHighlighting.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using CodeHighlighter::Token;

TEST(CodeHighlighting, EachTokenHasItsThemeColour)
{
    const std::vector<std::pair<Token, std::optional<ThemeColor>>> rows{
        {Token::plain, std::nullopt},
        {Token::keyword, Theme::Syntax::keyword},
        {Token::string, Theme::Syntax::string},
        {Token::number, Theme::Syntax::number},
        {Token::comment, Theme::Syntax::comment},
        {Token::type, Theme::Syntax::type},
        {Token::added, Theme::approve},
        {Token::removed, Theme::State::cancelled},
        {Token::meta, Theme::Syntax::punctuation},
    };
    for (const auto& [token, expected] : rows) {
        EXPECT_EQ(CodeHighlighting::colour(token), expected) << int(token);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QTextCharFormat format = CodeHighlighting::format(token, scheme);
            EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), expected.has_value());
            if (expected)
                EXPECT_EQ(format.foreground().color(), expected->in(scheme));
        }
    }
}

TEST(CodeHighlighting, RangesCoverTheColouredRunsOnly)
{
    const QString code = QStringLiteral("let n = 42 // answer");
    const auto ranges = CodeHighlighting::formatRanges(code, QStringView(u"swift"), Scheme::dark);
    ASSERT_EQ(ranges.size(), 3);
    const std::vector<std::tuple<int, int, ThemeColor>> expected{
        {0, 3, Theme::Syntax::keyword}, {8, 2, Theme::Syntax::number}, {11, 9, Theme::Syntax::comment}};
    for (qsizetype k = 0; k < ranges.size(); ++k) {
        const auto& [start, length, colour] = expected[std::size_t(k)];
        EXPECT_EQ(ranges[k].start, start);
        EXPECT_EQ(ranges[k].length, length);
        EXPECT_EQ(ranges[k].format.foreground().color(), colour.in(Scheme::dark));
    }
    EXPECT_TRUE(CodeHighlighting::formatRanges(code, QStringView(u"cobol"), Scheme::dark).isEmpty());
}

// The document's fragments in order as text and foreground colour.
std::vector<std::pair<QString, QColor>> fragments(const QTextDocument& document)
{
    std::vector<std::pair<QString, QColor>> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            result.emplace_back(it.fragment().text(), it.fragment().charFormat().foreground().color());
    return result;
}

TEST(CodeHighlighting, InsertedRunsKeepTheCallersFormatUnderTheirColour)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat base;
    base.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    base.setForeground(Theme::Syntax::plain.in(Scheme::light));
    cursor.setCharFormat(base);
    CodeHighlighting::insertHighlighted(cursor, QStringLiteral("--- a\n+new\n-old\n same"), QStringView(u"diff"), Scheme::light);

    EXPECT_EQ(document.toPlainText(), QStringLiteral("--- a\n+new\n-old\n same"));
    const std::vector<std::pair<QString, QColor>> expected{
        {QStringLiteral("--- a"), Theme::Syntax::punctuation.in(Scheme::light)},
        {QStringLiteral("+new"), Theme::approve.in(Scheme::light)},
        {QStringLiteral("-old"), Theme::State::cancelled.in(Scheme::light)},
        {QStringLiteral(" same"), Theme::Syntax::plain.in(Scheme::light)},
    };
    EXPECT_EQ(fragments(document), expected);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().font().family(), base.font().family());
}

std::unique_ptr<QWidget> codeBlock(const QString& code, const QString& language, Scheme scheme)
{
    auto view = std::make_unique<QTextEdit>();
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->resize(520, 220);
    QTextCursor cursor(view->document());
    QTextCharFormat base;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    base.setFont(mono);
    base.setForeground(Theme::Syntax::plain.in(scheme));
    cursor.setCharFormat(base);
    CodeHighlighting::insertHighlighted(cursor, code, QStringView(language), scheme);
    return view;
}

TEST(CodeHighlighting, RendersCodeAndDiffInBothSchemes)
{
    const QString swift = QStringLiteral(
        "// Greets a member by login.\n"
        "struct Greeter {\n"
        "    let name: String\n"
        "    func greet(times: Int = 3) -> String {\n"
        "        /* repeat, then trim */\n"
        "        return String(repeating: \"Hi \\(name)! \", count: times)\n"
        "    }\n"
        "}\n"
        "let ratio = 3.14 * 0x1F");
    const QString diff = QStringLiteral(
        "--- a/Sources/Greeter.swift\n+++ b/Sources/Greeter.swift\n@@ -1,3 +1,3 @@\n struct Greeter {\n"
        "-    let name = \"old\"\n+    let name: String\n }");
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QString suffix = QLatin1Char('-') + QLatin1String(schemeName(scheme));
        auto swiftView = codeBlock(swift, QStringLiteral("swift"), scheme);
        EXPECT_TRUE(drawInScheme(*swiftView, scheme).save(renderPath(QStringLiteral("code-highlighting-swift") + suffix)));
        auto diffView = codeBlock(diff, QStringLiteral("diff"), scheme);
        EXPECT_TRUE(drawInScheme(*diffView, scheme).save(renderPath(QStringLiteral("code-highlighting-diff") + suffix)));
    }
}

} // namespace
