// The end of a one-hour pause as the machine card shows it.

#include <TarvoZezuzoz/Models/Machines/PauseEndText.h>

#include <QTimeZone>

#include <gtest/gtest.h>

namespace pauseendtexttest {
namespace {

QDateTime utc(int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 19), QTime(hour, minute), QTimeZone::utc());
}

TEST(PauseEndText, OneHourOnReadsAsTheTimeOfDay)
{
    struct Row {
        QDateTime now;
        std::string text;
    };
    const std::vector<Row> rows{
        {utc(0, 15), "1:15 AM"},
        {utc(11, 5), "12:05 PM"},
        {utc(12, 30), "1:30 PM"},
        {utc(23, 40), "12:40 AM"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PauseEndText::oneHourFrom(row.now), row.text) << row.now.toString().toStdString();
}

TEST(PauseEndText, TheClocksTimeReadsInTheLocalZone)
{
    const QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(9, 10), QTimeZone::systemTimeZone());
    const std::chrono::system_clock::time_point point{std::chrono::milliseconds(now.toMSecsSinceEpoch())};
    EXPECT_EQ(PauseEndText::oneHourFrom(point), "10:10 AM");
}

} // namespace
} // namespace pauseendtexttest
