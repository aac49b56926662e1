#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace schedulebadgetest {

namespace {

using namespace std::chrono_literals;

const ScheduleBadge::TimePoint now{std::chrono::hours(480'000)};

// The badge is written in the person's locale; the tests fix one.
class ScheduleBadgeInEnglish : public ::testing::Test {
protected:
    ScheduleBadgeInEnglish() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~ScheduleBadgeInEnglish() override { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

TEST_F(ScheduleBadgeInEnglish, TheMonthAndDayShowOnlyADayOrMoreAway)
{
    struct Row {
        const char* label;
        std::chrono::seconds ahead;
        bool dated;
    };
    for (const Row row : {Row{"an hour", 3600s, false}, Row{"86,399 s", 86'399s, false}, Row{"86,400 s", 86'400s, true},
             Row{"passed", -7200s, false}, Row{"a week", 7 * 86'400s, true}}) {
        const QString text = ScheduleBadge::text(now + row.ahead, now);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Starts "))) << row.label;
        const QString month = ScheduleBadge::localTime(now + row.ahead).toString(QStringLiteral("MMM"));
        EXPECT_EQ(text.contains(month + QLatin1Char(' ')), row.dated) << row.label << ": " << text.toStdString();
    }
}

TEST_F(ScheduleBadgeInEnglish, TheWidgetShowsTheTextWithTheCompleteDateAsItsHelp)
{
    const ScheduleBadgeView badge(now + 50h, now);
    EXPECT_EQ(badge.text(), ScheduleBadge::text(now + 50h, now));
    EXPECT_EQ(badge.toolTip(), ScheduleBadge::helpText(now + 50h));
    EXPECT_TRUE(badge.toolTip().contains(ScheduleBadge::localTime(now + 50h).toString(QStringLiteral("dddd"))));
    EXPECT_EQ(badge.sizeHint().height(), 18);
    EXPECT_GT(badge.sizeHint().width(), ScheduleBadge::size(QStringLiteral("Starts ")).width());
}

TEST_F(ScheduleBadgeInEnglish, BadgesInBothSchemes)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("schedule-badges"), [] {
        auto panel = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(panel.get());
        for (const std::chrono::seconds ahead : {3600s, 86'400s, 30 * 86'400s})
            column->addWidget(new ScheduleBadgeView(now + ahead, now, panel.get()));
        return panel;
    }));
}

TEST(TaskPaintChip, ItsWidthIsItsTextAndSymbolWithThePadding)
{
    TaskPaint::Chip chip;
    chip.text = QStringLiteral("P0");
    chip.font = Theme::font(10.5, QFont::DemiBold);
    chip.padding = 5;
    chip.height = 16;
    const double textOnly = TaskPaint::chipWidth(chip);
    EXPECT_DOUBLE_EQ(textOnly, QFontMetricsF(chip.font).horizontalAdvance(chip.text) + 10);
    chip.symbol = Icons::find("clock");
    chip.symbolSize = 10;
    chip.spacing = 3;
    EXPECT_DOUBLE_EQ(TaskPaint::chipWidth(chip), textOnly + 13);
    chip.text.clear();
    EXPECT_DOUBLE_EQ(TaskPaint::chipWidth(chip), 20);
}

TEST(TaskPaintSymbol, AKeptSymbolIsTheSamePictureEveryTime)
{
    const Symbol clock = *Icons::find("clock");
    const QPixmap first = TaskPaint::symbol(clock, Qt::red, 12, 2);
    const QPixmap again = TaskPaint::symbol(clock, Qt::red, 12, 2);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(12, 12));
    EXPECT_NE(TaskPaint::symbol(clock, Qt::blue, 12, 2).cacheKey(), first.cacheKey());
    const QImage drawn = first.toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += drawn.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    EXPECT_GT(inked, 0);
}

} // namespace

} // namespace schedulebadgetest
