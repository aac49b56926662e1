// The effort chip takes its whole name's width or what it is offered when that is less, down to the
// symbol and an ellipsis; cut, it ends its name with the ellipsis. Pictures of the chips as the task
// list caps them, in both schemes.

#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Layout/WidthCap.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace effortchiptest {
namespace {

const QString longEffort = QStringLiteral("Checkout and payments overhaul for the spring release");

double naturalWidth(const EffortChip& chip)
{
    return chip.sizeThatFits({}).width();
}

QString drawnName(const EffortChip& chip, double width)
{
    return DrawnTexts::of(QSize(400, 30), [&](QPainter& painter) { chip.paint(painter, QRectF(0, 0, width, 30), Scheme::light); })
        .join(QString());
}

TEST(EffortChipSize, TakesItsNameOrTheOfferedWidthDownToAnEllipsis)
{
    const EffortChip chip(QStringLiteral("Checkout"));
    const double natural = naturalWidth(chip);
    const double narrowest = chip.sizeThatFits({0.0, std::nullopt}).width();
    EXPECT_GT(narrowest, 0);
    EXPECT_LT(narrowest, natural);
    struct Row {
        const char* label;
        std::optional<double> offered;
        double width;
    };
    for (const Row& row : {Row{"no width offered", std::nullopt, natural}, Row{"more than it needs", natural + 50, natural},
             Row{"less than it needs", natural - 10, natural - 10}, Row{"less than an ellipsis", 2, narrowest}}) {
        const QSizeF size = chip.sizeThatFits({row.offered, 40});
        EXPECT_DOUBLE_EQ(size.width(), row.width) << row.label;
        EXPECT_DOUBLE_EQ(size.height(), EffortChip::height) << row.label;
    }
}

TEST(EffortChipSize, ANameLongerThanTheCapIsCutWithAnEllipsisAndHelpNamesItWhole)
{
    const EffortChip chip(longEffort);
    EXPECT_EQ(drawnName(chip, naturalWidth(chip)), longEffort);
    const QString cut = drawnName(chip, 110);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…"))) << cut.toStdString();
    EXPECT_TRUE(longEffort.startsWith(cut.chopped(1))) << cut.toStdString();
    EXPECT_EQ(chip.help(), QStringLiteral("Part of the ") + longEffort + QStringLiteral(" effort"));
}

// Chips of a short and a long name in the task list's caps: the wide form's and the compact one's.
class CappedChips final : public QWidget {
public:
    CappedChips() { setFixedSize(220, 4 * 28 + 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        double top = 4;
        for (const double cap : {160.0, 110.0})
            for (const QString& name : {QStringLiteral("Checkout"), longEffort}) {
                const EffortChip chip(name);
                const std::array<WidthCap::Child, 1> children{[&chip](SizeProposal proposal) { return chip.sizeThatFits(proposal); }};
                const WidthCap widthCap(cap);
                const QSizeF size = widthCap.sizeThatFits({width() - 16.0, std::nullopt}, children);
                chip.paint(painter, widthCap.placeSubviews(QRectF(8, top, size.width(), 28), children).value_or(QRectF()), schemeOf(*this));
                top += 28;
            }
    }
};

TEST(EffortChipSize, ChipsInTheListsCapsInBothSchemes)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("effort-chips"), [] { return std::make_unique<CappedChips>(); }));
}

} // namespace
} // namespace effortchiptest
