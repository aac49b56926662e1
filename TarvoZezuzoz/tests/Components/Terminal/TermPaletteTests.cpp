// The session views' dark palette: the terminal view and the box around it meet without an edge,
// and the fonts are of a family Qt draws fixed-pitch, whatever other fonts the machine has, at the
// sizes the views state.

#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* name;
    QColor box;
    QColor terminal;
};

TEST(TermPalette, TheTerminalAndItsBoxShareTheirColours)
{
    const Pair pairs[] = {{"background", Term::bg, Term::nsBG}, {"text", Term::text, Term::nsText}};
    for (const Pair& pair : pairs) {
        EXPECT_EQ(pair.box, pair.terminal) << pair.name;
        EXPECT_EQ(pair.box.alpha(), 255) << pair.name;
    }
}

TEST(TermPalette, NamedColours)
{
    const std::pair<QColor, const char*> colours[] = {
        {Term::bg, "#121017"},     {Term::chrome, "#1b1821"}, {Term::nsCaret, "#ff7a48"}, {Term::text, "#d8dce3"},
        {Term::dim, "#7d8590"},    {Term::green, "#4ed38b"},  {Term::red, "#f47c7c"},     {Term::orange, "#e38b5e"},
        {Term::violet, "#a48bfa"},
    };
    for (const auto& [colour, hex] : colours)
        EXPECT_EQ(colour.name().toStdString(), hex);
    EXPECT_EQ(Term::border.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(Term::border.alphaF(), 0.09, 0.002);
}

TEST(TermPalette, FontsAreMonospacedAtTheirSizes)
{
    EXPECT_TRUE(QFontInfo(Term::font()).fixedPitch());
    EXPECT_DOUBLE_EQ(Term::font().pointSizeF(), 13);
    EXPECT_DOUBLE_EQ(Term::terminalFont().pointSizeF(), 12.5);
    EXPECT_EQ(Term::terminalFont().weight(), QFont::Normal);
}

struct FamilyCase {
    const char* name;
    QStringList preferred;
    // The family chosen, or empty where any fixed-pitch family will do.
    QString chosen;
};

TEST(TermPalette, TheFamilyChosenIsInstalledAndFixedPitch)
{
    const QString dejaVu = QStringLiteral("DejaVu Sans Mono");
    // Inter is installed and proportional; the first name is installed nowhere.
    const FamilyCase cases[] = {
        {"the first preferred", {dejaVu, QStringLiteral("Inter")}, dejaVu},
        {"a missing family skipped", {QStringLiteral("No Such Family Tarvo"), dejaVu}, dejaVu},
        {"a proportional family skipped", {QStringLiteral("Inter"), dejaVu}, dejaVu},
        {"none preferred is fixed-pitch", {QStringLiteral("Inter"), QStringLiteral("No Such Family Tarvo")}, {}},
        {"none preferred", {}, {}},
    };
    for (const FamilyCase& entry : cases) {
        const QString family = Term::fixedPitchFamily(entry.preferred);
        if (!entry.chosen.isEmpty())
            EXPECT_EQ(family, entry.chosen) << entry.name;
        const QFontInfo drawn{QFont(family)};
        EXPECT_TRUE(drawn.fixedPitch()) << entry.name << ": " << family.toStdString();
        EXPECT_EQ(drawn.family(), family) << entry.name;
    }
}

} // namespace
