#include <TarvoZezuzoz/Models/PastedFiles.h>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PastedFiles, PlaceholdersGoOnLinesOfTheirOwn)
{
    struct Row {
        const char* name;
        QString text;
        TextRange selection;
        QStringList placeholders;
        QString expected;
    };
    const QStringList one = {QStringLiteral("P1")};
    const QStringList three = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
    const std::vector<Row> rows = {
        {"empty text", QString(), {0, 0}, one, QStringLiteral("P1")},
        {"start of a line with text after", QStringLiteral("ab\ncd"), {3, 0}, one, QStringLiteral("P1\n")},
        {"start of the text with text after", QStringLiteral("ab"), {0, 0}, one, QStringLiteral("P1\n")},
        {"middle of a line", QStringLiteral("abcd"), {2, 0}, one, QStringLiteral("\nP1\n")},
        {"end of the text", QStringLiteral("abcd"), {4, 0}, one, QStringLiteral("\nP1")},
        {"end of a line before a break", QStringLiteral("ab\ncd"), {2, 0}, one, QStringLiteral("\nP1")},
        {"three files", QStringLiteral("ab"), {2, 0}, three, QStringLiteral("\nP1\nP2\nP3")},
        {"a selection up to the line's end", QStringLiteral("ab cd\nef"), {3, 2}, one, QStringLiteral("\nP1")},
        {"a selection inside a line", QStringLiteral("ab cd ef"), {3, 2}, one, QStringLiteral("\nP1\n")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PastedFiles::placeholderBlock(row.text, row.selection, row.placeholders).toStdString(),
                  row.expected.toStdString())
            << row.name;
}

TEST(PastedFiles, AScreenshotIsNamedAfterItsLocalTimeWithTwoDigitFields)
{
    const QDateTime time(QDate(2026, 3, 7), QTime(9, 5, 4), QTimeZone::systemTimeZone());
    EXPECT_EQ(PastedFiles::screenshotName(time), QStringLiteral("screenshot-2026-03-07-090504.png"));
    const QDateTime evening(QDate(2026, 12, 31), QTime(23, 59, 59), QTimeZone::systemTimeZone());
    EXPECT_EQ(PastedFiles::screenshotName(evening), QStringLiteral("screenshot-2026-12-31-235959.png"));
}

TEST(PastedFiles, TheNameTellsTheTypeElseItIsPlainData)
{
    struct Row {
        const char* name;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"shot.png", QStringLiteral("image/png")},         {"report.PDF", QStringLiteral("application/pdf")},
        {"notes.txt", QStringLiteral("text/plain")},       {"photo.jpeg", QStringLiteral("image/jpeg")},
        {"blob", QStringLiteral("application/octet-stream")},
        {"data.unknownext", QStringLiteral("application/octet-stream")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PastedFiles::mimeForName(QString::fromLatin1(row.name)), row.expected) << row.name;
}

TEST(PastedFiles, ASelectionIsKeptWithinTheText)
{
    struct Row {
        const char* name;
        TextRange selection;
        qsizetype length;
        TextRange expected;
    };
    const std::vector<Row> rows = {
        {"inside", {2, 3}, 10, {2, 3}},
        {"running past the end", {8, 5}, 10, {8, 2}},
        {"starting past the end", {14, 3}, 10, {10, 0}},
        {"at the end", {10, 0}, 10, {10, 0}},
        {"empty text", {3, 2}, 0, {0, 0}},
        {"negative start", {-2, 1}, 10, {0, 1}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PastedFiles::clampedSelection(row.selection, row.length), row.expected) << row.name;
}

}  // namespace
