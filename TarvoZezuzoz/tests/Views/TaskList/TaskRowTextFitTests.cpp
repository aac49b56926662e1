// The task list's and the board's painted texts are cut only when they truly do not fit: a text
// whose room is its advance rounded down to whole pixels is drawn whole, a bit wider one is cut.

#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>
#include <TarvoZezuzoz/Views/TaskList/TaskRowPainter.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/TextPrinting.h>
#include <TarvoZezuzoz/tests/Views/Board/TaskCardFixture.h>

#include <QFontMetricsF>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace taskrowtextfittest {
namespace {

constexpr QChar ellipsis(0x2026);

QStringList footerTexts(const std::string& detail, int width)
{
    ZezuzozTask task = cardtest::cardTask("A-1", TaskState::backlog);
    task.detail = detail;
    const TaskProgressFooter footer(task, false, true);
    return DrawnTexts::of(QSize(400, 40), [&](QPainter& painter) {
        footer.paint(painter, QRect(0, 0, width, footer.heightForWidth(width)), Scheme::light, {});
    });
}

TEST(TaskTextFit, TheFooterDetailIsDrawnWholeWhereItFits)
{
    for (const char* detail : {"Needs a hand", "Ready to merge", "Asked a question", "Working through the refresh path"}) {
        SCOPED_TRACE(detail);
        const int room = qFloor(QFontMetricsF(Theme::font(11.5)).horizontalAdvance(QString::fromUtf8(detail)));
        EXPECT_EQ(footerTexts(detail, room), QStringList{QString::fromUtf8(detail)});
        const QStringList wider = footerTexts(std::string(detail) + " now", room);
        ASSERT_EQ(wider.size(), 1);
        EXPECT_TRUE(wider.front().endsWith(ellipsis)) << wider.front().toStdString();
    }
}

QStringList rowTexts(const std::string& id)
{
    ZezuzozTask task = cardtest::cardTask(id, TaskState::backlog);
    const TaskProgressFooter footer(task, false, false);
    TaskRowPainter painter;
    TaskRowPainter::Look look;
    return DrawnTexts::of(QSize(1400, TaskRowPainter::rowHeight), [&](QPainter& device) {
        painter.paintRow(device, QRect(0, 0, 1400, TaskRowPainter::rowHeight), task, footer, look);
    });
}

TEST(TaskTextFit, ARowShowsItsWholeIdUnlessItIsFarLongerThanTheColumn)
{
    for (const char* id : {"ATL-141", "TARVO-1234", "PLATFORM-10234"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(rowTexts(id).contains(QString::fromUtf8(id))) << rowTexts(id).join(QStringLiteral("|")).toStdString();
    }
    const QStringList farTooLong = rowTexts("PLATFORM-INFRASTRUCTURE-1024");
    EXPECT_TRUE(std::ranges::any_of(farTooLong, [](const QString& text) { return text.startsWith(QStringLiteral("PLATFORM")) && text.endsWith(ellipsis); }))
        << farTooLong.join(QStringLiteral("|")).toStdString();
    const QStringList titled = rowTexts("ATL-141");
    EXPECT_TRUE(titled.contains(QStringLiteral("Tighten the session refresh"))) << titled.join(QStringLiteral("|")).toStdString();
}

QStringList compactRowTexts(const std::string& title, int width)
{
    ZezuzozTask task = cardtest::cardTask("ATL-141", TaskState::reviewing, title);
    task.detail = "1 change pushed for review";
    task.diff = LineCounts{12, 3};
    const TaskProgressFooter footer(task, false, true);
    TaskRowPainter painter;
    TaskRowPainter::Look look;
    look.columns = TaskListRules::columns(true, true);
    return DrawnTexts::of(QSize(width, TaskRowPainter::rowHeight), [&](QPainter& device) {
        painter.paintRow(device, QRect(0, 0, width, TaskRowPainter::rowHeight), task, footer, look);
    });
}

// The narrow list's progress column is 150 pixels; a short title leaves it the room to show its
// whole detail, and a title that needs the row keeps it, the detail being cut first.
TEST(TaskTextFit, TheNarrowRowsProgressTakesTheRoomAShortTitleLeaves)
{
    const QString detail = QStringLiteral("1 change pushed for review");
    const QStringList shortTitle = compactRowTexts("Fix", 760);
    EXPECT_TRUE(shortTitle.contains(detail)) << shortTitle.join(QStringLiteral("|")).toStdString();
    const std::string longTitle = "Tighten the session refresh path so that expired tokens never reach the API gateway";
    const QStringList crowded = compactRowTexts(longTitle, 760);
    EXPECT_FALSE(crowded.contains(detail)) << crowded.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(std::ranges::any_of(crowded, [](const QString& text) { return text.startsWith(QStringLiteral("Tighten the session refresh path")); }))
        << crowded.join(QStringLiteral("|")).toStdString();
}

} // namespace
} // namespace taskrowtextfittest
