#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/AppearanceButton.h>
#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/PresenceTag.h>
#include <TarvoZezuzoz/Components/ProgressRing.h>
#include <TarvoZezuzoz/Components/RobotFace.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Components/ComponentSamples.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace SymbolLiterals;

struct StateRow {
    TaskState state;
    const char* symbol;
    const char* label;
};

class StateBadges : public ::testing::TestWithParam<StateRow> {};

TEST_P(StateBadges, ShowTheStatesSymbolAndLabelInItsColour)
{
    const StateRow& row = GetParam();
    StateBadge badge(row.state);
    EXPECT_EQ(badge.style().symbol->name, row.symbol);
    EXPECT_EQ(badge.style().text, QString::fromLatin1(row.label));
    EXPECT_EQ(badge.style().color, Theme::State::of(row.state));
    EXPECT_EQ(badge.sizeHint().height(), 22);
}

INSTANTIATE_TEST_SUITE_P(States, StateBadges,
    ::testing::Values(StateRow{TaskState::drafting, "pencil.line", "Drafting"},
        StateRow{TaskState::planning, "list.bullet.indent", "Planning"},
        StateRow{TaskState::awaitingApproval, "hand.raised", "Awaiting approval"},
        StateRow{TaskState::backlog, "tray.full", "Backlog"}, StateRow{TaskState::building, "hammer", "Building"},
        StateRow{TaskState::reviewing, "eye", "Reviewing"},
        StateRow{TaskState::merged, "arrow.triangle.merge", "Merged"},
        StateRow{TaskState::cancelled, "xmark.circle", "Cancelled"},
        StateRow{TaskState::closed, "checkmark.circle", "Closed"}));

TEST(Badges, WaitingBadgesUseTheirOwnColoursAndHeights)
{
    NeedsYouBadge you;
    EXPECT_EQ(you.style().text, QStringLiteral("Needs you"));
    EXPECT_FALSE(you.style().symbol.has_value());
    EXPECT_EQ(you.style().color, Theme::State::awaitingApproval);
    EXPECT_EQ(you.sizeHint().height(), 18);
    NeedsHandBadge hand;
    EXPECT_EQ(hand.style().text, QStringLiteral("Needs a hand"));
    EXPECT_EQ(hand.style().symbol, "hand.raised.fill"_symbol);
    EXPECT_EQ(hand.style().color, Theme::State::cancelled);
}

struct DotRow {
    double size;
    double diameter;
};

TEST(AgentAvatar, PresenceDotHasAMinimumOfSix)
{
    for (const DotRow row : {DotRow{10, 6}, DotRow{18.75, 6}, DotRow{40, 12.8}})
        EXPECT_DOUBLE_EQ(AgentAvatar::presenceDotDiameter(row.size), row.diameter) << row.size;
}

TEST(AgentAvatar, MobileMarkHasAMinimumOfNine)
{
    for (const DotRow row : {DotRow{12, 9}, DotRow{30, 15}})
        EXPECT_DOUBLE_EQ(AgentAvatar::mobileMarkExtent(row.size), row.diameter) << row.size;
    EXPECT_NEAR(0.78 * AgentAvatar::mobileMarkExtent(12), 7.02, 1e-9);
    EXPECT_NEAR(0.68 * AgentAvatar::mobileMarkExtent(12), 6.12, 1e-9);
}

TEST(AgentAvatar, APersonShowsInitialsAndAnAgentARobotFace)
{
    Motion::shared().setReduced(false);
    AgentAvatar person(samplePerson(), 24);
    EXPECT_EQ(person.robotFace(), nullptr);
    EXPECT_EQ(person.toolTip(), QStringLiteral("Ada Lovelace"));
    AgentAvatar agent(sampleAgent(), 24, true);
    ASSERT_NE(agent.robotFace(), nullptr);
    EXPECT_TRUE(agent.robotFace()->bobs());
}

TEST(AgentAvatar, AnOfflineAvatarLeavesNoRoomForAMarkEvenOnMobile)
{
    AgentAvatar offline(samplePerson("Ada Lovelace", true), 20, false, true);
    EXPECT_EQ(offline.margin(), 0);
    EXPECT_EQ(offline.sizeHint(), QSize(20, 20));
    EXPECT_EQ(offline.accessibleDescription(), QString());
    AgentAvatar online(samplePerson(), 20, true, false);
    EXPECT_GT(online.margin(), 0);
    EXPECT_EQ(online.accessibleDescription(), QString());
}

// The phone mark of a person online on mobile is painted; the avatar names it for accessibility.
TEST(AgentAvatar, AnAvatarOnlineOnMobileSaysSo)
{
    AgentAvatar onPhone(samplePerson("Ada Lovelace", true), 20, true, true);
    EXPECT_EQ(onPhone.accessibleDescription(), QStringLiteral("On mobile"));
}

struct TagRow {
    const char* name;
    bool personMobile;
    std::optional<bool> mobile;
    bool showsPhone;
    const char* tooltip;
};

void PrintTo(const TagRow& row, std::ostream* out)
{
    *out << row.name;
}

class PresenceTags : public ::testing::TestWithParam<TagRow> {};

TEST_P(PresenceTags, ThePhoneFollowsTheGivenFlagElseThePersons)
{
    const TagRow& row = GetParam();
    PresenceTag tag(samplePerson("Ada Lovelace", row.personMobile), row.mobile);
    EXPECT_EQ(tag.showsMobile(), row.showsPhone);
    EXPECT_EQ(tag.findChild<SymbolView*>(QStringLiteral("mobile")) != nullptr, row.showsPhone);
    EXPECT_EQ(tag.toolTip(), QString::fromLatin1(row.tooltip));
    EXPECT_EQ(tag.findChild<QLabel*>(QStringLiteral("firstName"))->text(), QStringLiteral("Ada"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PresenceTags,
    ::testing::Values(TagRow{"unset on mobile", true, std::nullopt, true, "Ada is looking on mobile"},
        TagRow{"false overrides the person", true, false, false, "Ada Lovelace"},
        TagRow{"true overrides the person", false, true, true, "Ada is looking on mobile"},
        TagRow{"unset at a desk", false, std::nullopt, false, "Ada Lovelace"}));

TEST(AvatarPair, TheAgentComesFirstAndTheOwnerOverIt)
{
    AvatarPair pair(samplePerson(), sampleAgent(), 20);
    ASSERT_EQ(pair.avatars().size(), 2u);
    EXPECT_FALSE(pair.avatars()[0]->agent().isHuman);
    EXPECT_EQ(pair.avatars()[1]->agent().name, "Ada Lovelace");
    EXPECT_LT(pair.avatars()[0]->x(), pair.avatars()[1]->x());
    // The later avatar is drawn on top.
    EXPECT_EQ(pair.children().last(), pair.avatars()[1]);

    AvatarPair alone(samplePerson(), std::nullopt, 20);
    ASSERT_EQ(alone.avatars().size(), 1u);
    EXPECT_GT(alone.avatars()[0]->margin(), 0) << "the owner alone keeps its card-coloured ring";
}

// A card is measured with the pair's size found without making the pair: it must be the size the
// pair takes when made, and the size of its picture on the card.
TEST(AvatarPair, ItsSizeIsKnownWithoutMakingIt)
{
    for (const double size : {16.0, 18.0, 20.5, 24.0})
        for (const std::optional<Agent>& agent : {std::optional<Agent>(sampleAgent()), std::optional<Agent>()}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (agent ? " with" : " without") << " an agent");
            const AvatarPair pair(samplePerson(), agent, size);
            EXPECT_EQ(AvatarPair::sizeFor(size, agent.has_value()), pair.sizeHint());
            EXPECT_EQ(QSizeF(AvatarPair::sizeFor(size, agent.has_value())),
                TaskPaint::avatarPair(samplePerson(), agent, size, Scheme::dark, 2).deviceIndependentSize());
        }
}

// The pictures cards and rows keep of a pair are drawn without making the pair: they must be the
// pair as it draws itself, pixel for pixel, in either scheme and at either pixel ratio.
TEST(AvatarPair, ItsKeptPictureIsThePairAsItDrawsItself)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        for (const qreal ratio : {1.0, 2.0})
            for (const double size : {16.0, 18.0})
                for (const std::optional<Agent>& agent : {std::optional<Agent>(sampleAgent()), std::optional<Agent>()}) {
                    SCOPED_TRACE(testing::Message() << (scheme == Scheme::dark ? "dark" : "light") << " at " << ratio << "x, size "
                                                    << size << (agent ? " with" : " without") << " an agent");
                    AvatarPair pair(samplePerson("Grace Hopper"), agent, size);
                    pair.setPalette(Theme::palette(scheme));
                    pair.ensurePolished();
                    pair.resize(pair.sizeHint());
                    QImage drawn(pair.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                    drawn.setDevicePixelRatio(ratio);
                    drawn.fill(Qt::transparent);
                    pair.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
                    const QImage kept = TaskPaint::avatarPair(samplePerson("Grace Hopper"), agent, size, scheme, ratio)
                                            .toImage()
                                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    EXPECT_EQ(kept, drawn);
                }
}

TEST(Facepile, AnEmptyListDrawsNothing)
{
    Facepile pile({}, 20, Theme::cardBG);
    EXPECT_TRUE(pile.avatars().empty());
    EXPECT_TRUE(pile.sizeHint().isEmpty());
}

TEST(Facepile, PeopleOverlapInListOrder)
{
    Facepile pile({samplePerson("Ada Lovelace"), samplePerson("Grace Hopper"), sampleAgent()}, 20, Theme::cardBG);
    ASSERT_EQ(pile.avatars().size(), 3u);
    EXPECT_EQ(pile.avatars()[1]->x() - pile.avatars()[0]->x(), qRound(20 * (1 - Facepile::overlap)));
}

struct ArcRow {
    double progress;
    int span;
};

TEST(ProgressRing, TheArcRunsClockwiseFromTheTopUnclamped)
{
    for (const ArcRow row : {ArcRow{0, 0}, ArcRow{0.25, -90 * 16}, ArcRow{1, -360 * 16}, ArcRow{1.5, -540 * 16}})
        EXPECT_EQ(ProgressRing::arcSpan(row.progress), row.span) << row.progress;
}

TEST(SectionLabel, ShowsTheTitleUpperCased)
{
    EXPECT_EQ(SectionLabel(QStringLiteral("Goals in flight")).shownText(), QStringLiteral("GOALS IN FLIGHT"));
}

TEST(Hairline, IsOnePixelAcross)
{
    EXPECT_EQ(Hairline(true).minimumWidth(), 1);
    EXPECT_EQ(Hairline(true).maximumWidth(), 1);
    EXPECT_EQ(Hairline(false).maximumHeight(), 1);
}

struct AppearanceRow {
    Appearance appearance;
    const char* symbol;
    const char* tooltip;
};

// A title given less room than it needs stays on one line and ends in an ellipsis; its text stays
// whole for whoever reads it.
TEST(ThemedLabel, AnElidedTitleIsCutShortAtItsEnd)
{
    const QString title = QStringLiteral("Move the billing webhooks onto the queue and retry failed deliveries");
    ThemedLabel elided(title, Theme::text, Theme::font(13, QFont::Medium));
    elided.setElidedAtEnd(true);
    elided.setFixedSize(160, 20);
    const QString cut = elided.fontMetrics().elidedText(title, Qt::ElideRight, elided.contentsRect().width());
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    ThemedLabel expected(cut, Theme::text, Theme::font(13, QFont::Medium));
    expected.setFixedSize(160, 20);
    EXPECT_EQ(elided.text(), title);
    EXPECT_EQ(elided.grab().toImage(), expected.grab().toImage());
    ThemedLabel whole(title, Theme::text, Theme::font(13, QFont::Medium));
    whole.setFixedSize(160, 20);
    EXPECT_NE(elided.grab().toImage(), whole.grab().toImage()) << "a plain label clips without the ellipsis";
}

TEST(AppearanceButton, EachChoiceHasItsSymbolAndTooltip)
{
    for (const AppearanceRow row : {AppearanceRow{Appearance::system, "circle.lefthalf.filled", "Appearance: System"},
             AppearanceRow{Appearance::light, "sun.max", "Appearance: Light"},
             AppearanceRow{Appearance::dark, "moon", "Appearance: Dark"}}) {
        EXPECT_EQ(AppearanceButton::symbolFor(row.appearance).name, row.symbol);
        EXPECT_EQ(AppearanceButton::tooltip(row.appearance), QString::fromLatin1(row.tooltip));
    }
}

// Every click changes what is shown: from the desktop's setting the first click goes to the other
// scheme, never to the one already on screen.
TEST(AppearanceButton, EveryClickChangesWhatIsShown)
{
    struct Row {
        const char* name;
        Scheme shown;
        std::vector<Appearance> clicks;
    };
    const Row rows[] = {
        {"light desktop", Scheme::light, {Appearance::dark, Appearance::system}},
        {"dark desktop", Scheme::dark, {Appearance::light, Appearance::dark, Appearance::system}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryUserDefaults defaults;
        AppearanceSetting setting(defaults);
        AppearanceButton button(setting);
        button.setPalette(Theme::palette(row.shown));
        button.show();
        for (const Appearance next : row.clicks) {
            QTest::mouseClick(&button, Qt::LeftButton);
            EXPECT_EQ(setting.value(), next);
            EXPECT_EQ(button.toolTip(), AppearanceButton::tooltip(next));
            // What the theme switcher then shows.
            button.setPalette(Theme::palette(next == Appearance::system ? row.shown : next == Appearance::dark ? Scheme::dark : Scheme::light));
        }
        EXPECT_EQ(defaults.data(AppearanceSetting::key), std::optional<std::string>("system"));
    }
}

// Every component side by side, for a person to look at.
std::unique_ptr<QWidget> componentSheet(AppearanceSetting& setting)
{
    auto sheet = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(sheet.get());
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(14);
    int row = 0;
    grid->addWidget(new SectionLabel(QStringLiteral("Task states")), row++, 0, 1, 3);
    auto* states = new QWidget;
    auto* stateRow = new QGridLayout(states);
    stateRow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t index = 0; index < allTaskStates.size(); ++index)
        stateRow->addWidget(new StateBadge(allTaskStates[index]), int(index / 5), int(index % 5), Qt::AlignLeft);
    grid->addWidget(states, row++, 0, 1, 3);
    grid->addWidget(new NeedsYouBadge, row, 0, Qt::AlignLeft);
    grid->addWidget(new NeedsHandBadge, row++, 1, Qt::AlignLeft);
    grid->addWidget(new Hairline, row++, 0, 1, 3);

    grid->addWidget(new SectionLabel(QStringLiteral("People and agents")), row++, 0, 1, 3);
    grid->addWidget(new AgentAvatar(samplePerson(), 40, true, false), row, 0, Qt::AlignLeft);
    grid->addWidget(new AgentAvatar(samplePerson("Grace Hopper", true), 30, true, true), row, 1, Qt::AlignLeft);
    grid->addWidget(new AgentAvatar(sampleAgent(), 40, true), row++, 2, Qt::AlignLeft);
    grid->addWidget(new AvatarPair(samplePerson(), sampleAgent(), 24), row, 0, Qt::AlignLeft);
    grid->addWidget(new Facepile({samplePerson("Ada Lovelace"), samplePerson("Grace Hopper"), sampleAgent("Planner"),
                                  sampleAgent()}, 24, Theme::editorBG), row, 1, Qt::AlignLeft);
    grid->addWidget(new PresenceTag(samplePerson("Ada Lovelace", true)), row++, 2, Qt::AlignLeft);
    auto* faces = new QWidget;
    auto* faceRow = new QHBoxLayout(faces);
    faceRow->setContentsMargins(0, 0, 0, 0);
    for (const double size : {12.0, 15.9, 16.0, 28.0, 64.0})
        faceRow->addWidget(new RobotFace(Theme::State::planning, size, false, false), 0, Qt::AlignBottom);
    faceRow->addStretch(1);
    grid->addWidget(faces, row++, 0, 1, 3);
    grid->addWidget(new Hairline, row++, 0, 1, 3);

    grid->addWidget(new SectionLabel(QStringLiteral("Progress and appearance")), row++, 0, 1, 3);
    grid->addWidget(new ProgressRing(0, Theme::accent, 18), row, 0, Qt::AlignLeft);
    grid->addWidget(new ProgressRing(0.25, Theme::State::building, 18), row, 1, Qt::AlignLeft);
    grid->addWidget(new ProgressRing(0.7, Theme::State::merged, 28), row++, 2, Qt::AlignLeft);
    grid->addWidget(new AppearanceButton(setting), row++, 0, Qt::AlignLeft);
    return sheet;
}

TEST(SharedComponents, RenderBothSchemes)
{
    MemoryUserDefaults defaults;
    AppearanceSetting setting(defaults);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("components"), [&setting] { return componentSheet(setting); }));
}

} // namespace
