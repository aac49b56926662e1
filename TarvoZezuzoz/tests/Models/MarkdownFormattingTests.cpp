#include <TarvoZezuzoz/Models/MarkdownFormatting.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MarkdownFormatting, EachCommandInsertsItsMarkupAndPutsTheCursorAfterIt)
{
    struct Row {
        const char* name;
        MarkdownFormat format;
        QString text;
        TextRange selection;
        QString expected;
        qsizetype cursor;
    };
    const std::vector<Row> rows = {
        {"bold on empty text", MarkdownFormat::bold, QString(), {0, 0}, QStringLiteral("**bold**"), 8},
        {"italic around the middle letter", MarkdownFormat::italic, QStringLiteral("abc"), {1, 1}, QStringLiteral("a_b_c"), 4},
        {"bullet at the end of a line", MarkdownFormat::bullet, QStringLiteral("item"), {4, 0}, QStringLiteral("item\n- "), 7},
        {"bullet at the start", MarkdownFormat::bullet, QStringLiteral("item"), {0, 0}, QStringLiteral("- item"), 2},
        {"bullet after a line break", MarkdownFormat::bullet, QStringLiteral("a\n"), {2, 0}, QStringLiteral("a\n- "), 4},
        {"heading after a line break", MarkdownFormat::heading, QStringLiteral("a\n"), {2, 0}, QStringLiteral("a\n## Heading"), 12},
        {"code over two lines", MarkdownFormat::code, QStringLiteral("x a\nb y"), {2, 3},
         QStringLiteral("x \n```\na\nb\n```\n y"), 15},
        {"code on one line", MarkdownFormat::code, QStringLiteral("run it"), {4, 2}, QStringLiteral("run `it`"), 8},
        {"empty code", MarkdownFormat::code, QString(), {0, 0}, QStringLiteral("`code`"), 6},
        {"link with nothing selected", MarkdownFormat::link, QString(), {0, 0}, QStringLiteral("[title](https://)"), 17},
        {"link around a word", MarkdownFormat::link, QStringLiteral("docs"), {0, 4}, QStringLiteral("[docs](https://)"), 16},
        {"numbered over two lines mid-line", MarkdownFormat::numbered, QStringLiteral("x a\nb"), {2, 3},
         QStringLiteral("x \n1. a\nb"), 9},
        {"task", MarkdownFormat::task, QStringLiteral("do it"), {0, 5}, QStringLiteral("- [ ] do it"), 11},
        {"quote mid-line keeps the rest", MarkdownFormat::quote, QStringLiteral("ab cd"), {3, 0}, QStringLiteral("ab \n> cd"), 6},
        {"bold never unwraps", MarkdownFormat::bold, QStringLiteral("**w**"), {0, 5}, QStringLiteral("****w****"), 9},
        {"mention replaces the selection", MarkdownFormat::mention, QStringLiteral("hi ann"), {3, 3}, QStringLiteral("hi @"), 4},
        {"a selection past the end applies at the end", MarkdownFormat::bold, QStringLiteral("ab"), {5, 2},
         QStringLiteral("ab**bold**"), 10},
    };
    for (const auto& row : rows) {
        const TextInsertion result = applyMarkdownFormat(row.format, row.text, row.selection);
        EXPECT_EQ(result.text.toStdString(), row.expected.toStdString()) << row.name;
        EXPECT_EQ(result.cursor, row.cursor) << row.name;
    }
}

}  // namespace
