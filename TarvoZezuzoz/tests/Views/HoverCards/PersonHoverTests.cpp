#include "HoverFixture.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/HoverCards/CardElements.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/PersonHover.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace hovertest {
namespace {

const Agent linnea{"Linnea Dorvan", ColorPair::fromHex(0xD9488F, 0xF07AB4), true, "ldorvan", false};
const Agent otherLinnea{"Linnea Sund", ColorPair::fromHex(0x2F7DE0, 0x5B9BFF), true, "lsund", false};
const Agent oskar{"Oskar Vik", ColorPair::fromHex(0x2F9E6E, 0x4CC38A), true, "oskarv", false};

PersonCard cardOf(const Agent& person)
{
    return {person, "Looking at ATL-147", true, false, std::nullopt};
}

// Two people rows in a window, and a spot away from both.
class PersonHoverTest : public HoverFixture {
protected:
    PersonHoverTest()
    {
        window.resize(300, 200);
        auto* column = new QVBoxLayout(&window);
        for (QWidget** row : {&first, &second}) {
            *row = new QLabel(QStringLiteral("person"), &window);
            (*row)->setFixedSize(220, 30);
            column->addWidget(*row);
        }
        column->addStretch(1);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pointer starts off both people, wherever the last test left it.
        away();
        firstHover = PersonHover::attach(first, state(), cardOf(linnea));
        secondHover = PersonHover::attach(second, state(), cardOf(oskar));
    }

    ~PersonHoverTest() override { HeadlessAnchor::setRecording(false); }

    void rest(QWidget* row)
    {
        QTest::mouseMove(row, QPoint(20, 15));
    }
    void away() { QTest::mouseMove(&window, QPoint(150, 180)); }

    // Lets the clock pass the open delay and the hover's timer notice it.
    void openBy(PersonHover* hover)
    {
        clock.advance(PersonHoverTiming::openDelay);
        EXPECT_TRUE(QTest::qWaitFor([hover] { return hover->isShown(); }, 5000));
    }

    QWidget window;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    PersonHover* firstHover = nullptr;
    PersonHover* secondHover = nullptr;
};

TEST_F(PersonHoverTest, RestingOpensTheCardBesideThePersonAndLeavingClosesItAtOnce)
{
    rest(first);
    EXPECT_FALSE(firstHover->isShown());
    openBy(firstHover);
    HoverPopover* popover = firstHover->popover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->isWindow());
    EXPECT_GE(popover->geometry().left(), first->mapToGlobal(QPoint(first->width(), 0)).x());
    EXPECT_EQ(shownWindows("personHoverPopover").size(), 1);

    away();
    EXPECT_FALSE(firstHover->isShown());
    EXPECT_FALSE(firstHover->popover());
}

TEST_F(PersonHoverTest, AClickClosesTheCardAndItStaysClosedUntilThePointerComesBack)
{
    rest(first);
    openBy(firstHover);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_FALSE(firstHover->isShown());
    EXPECT_FALSE(firstHover->popover());
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(firstHover->isShown());

    away();
    rest(first);
    openBy(firstHover);
}

// The demo names people by first name, in any case: one notice opens every card whose first name it
// is and closes the others; a login, a whole name, a missing or non-text entry opens none.
TEST_F(PersonHoverTest, TheDemoOpensTheCardsOfTheFirstNameItNames)
{
    PersonHover* sundHover = PersonHover::attach(second, state(), cardOf(otherLinnea));
    struct Row {
        QVariantMap details;
        bool dorvan;
        bool sund;
        bool vik;
    };
    for (const Row& row : {Row{{{"name", "Oskar"}}, false, false, true}, Row{{{"name", "linnea"}}, true, true, false},
             Row{{{"name", "OSKAR"}}, false, false, true}, Row{{{"name", "ldorvan"}}, false, false, false},
             Row{{{"login", "oskarv"}}, false, false, false}, Row{{{"name", "Linnea"}}, true, true, false},
             Row{{{"name", "Oskar Vik"}}, false, false, false}, Row{{}, false, false, false}, Row{{{"name", 7}}, false, false, false}}) {
        state().script().post(PersonHover::demoHover, {}, row.details);
        const std::string shown = row.details.keys().join(',').toStdString() + ' '
            + (row.details.isEmpty() ? std::string() : row.details.first().toString().toStdString());
        EXPECT_EQ(firstHover->isShown(), row.dorvan) << shown;
        EXPECT_EQ(sundHover->isShown(), row.sund) << shown;
        EXPECT_EQ(secondHover->isShown(), row.vik) << shown;
        EXPECT_EQ(bool(firstHover->popover()), row.dorvan) << shown;
        EXPECT_EQ(bool(secondHover->popover()), row.vik) << shown;
    }
}

TEST_F(PersonHoverTest, InHeadlessRunsTheOpenCardRecordsItsAnchorAndClearsOnlyItsOwn)
{
    rest(first);
    openBy(firstHover);
    away();
    EXPECT_FALSE(HeadlessAnchor::current()) << "nothing is recorded outside headless runs";

    HeadlessAnchor::setRecording(true);
    state().script().post(PersonHover::demoHover, {}, {{"name", "Linnea"}});
    const QRect firstInWindow(first->mapTo(&window, QPoint(0, 0)), first->size());
    EXPECT_EQ(HeadlessAnchor::current(), firstInWindow);
    state().script().post(PersonHover::demoHover, {}, {});
    EXPECT_FALSE(HeadlessAnchor::current());

    // Another card's record survives this one closing.
    state().script().post(PersonHover::demoHover, {}, {{"name", "Linnea"}});
    HeadlessAnchor::record(*second, second->rect());
    state().script().post(PersonHover::demoHover, {}, {});
    EXPECT_EQ(HeadlessAnchor::current(), QRect(second->mapTo(&window, QPoint(0, 0)), second->size()));
}

TEST_F(HoverFixture, ThePersonCardShowsNameLoginPresenceAndStatusWithItsEnd)
{
    const QDateTime now = QDateTime::currentDateTime();
    PersonCard card = {linnea, "Looking at ATL-147", true, false,
                       PersonStatus{"\U0001F334", "Out of office", std::chrono::system_clock::now() + 2h,
                                    PersonStatus::Kind::outOfOffice}};
    PersonHoverCard shown(card, now);
    EXPECT_EQ(shown.width(), PersonHoverCard::cardWidth);
    EXPECT_EQ(texts(shown, "personHoverCard.name"), QStringList{"Linnea Dorvan"});
    EXPECT_EQ(texts(shown, "personHoverCard.login"), QStringList{"@ldorvan"});
    EXPECT_EQ(texts(shown, "personHoverCard.presence"), QStringList{"Looking at ATL-147"});
    EXPECT_EQ(texts(shown, "personHoverCard.statusText"), QStringList{"Out of office"});
    ASSERT_EQ(texts(shown, "personHoverCard.until").size(), 1);
    EXPECT_TRUE(texts(shown, "personHoverCard.until")[0].startsWith(QStringLiteral("until ")));
    EXPECT_EQ(shown.findChild<CardDot*>(QStringLiteral("personHoverCard.presenceDot"))->color(), Theme::State::merged);

    card.online = false;
    card.person.github.reset();
    card.status->until.reset();
    PersonHoverCard away(card, now);
    EXPECT_TRUE(texts(away, "personHoverCard.login").isEmpty());
    EXPECT_TRUE(texts(away, "personHoverCard.until").isEmpty());
    EXPECT_EQ(away.findChild<CardDot*>(QStringLiteral("personHoverCard.presenceDot"))->color(), Theme::textFaint);

    card.status.reset();
    PersonHoverCard plain(card, now);
    EXPECT_TRUE(texts(plain, "personHoverCard.statusText").isEmpty());
    EXPECT_FALSE(plain.findChild<Hairline*>());
}

TEST_F(HoverFixture, ALongStatusWrapsInsideTheCardAndTheCardGrows)
{
    PersonCard card = cardOf(linnea);
    card.status = PersonStatus{"\U0001F3A7", "Short", std::nullopt, PersonStatus::Kind::custom};
    PersonHoverCard brief(card, QDateTime::currentDateTime());
    card.status->text = "Heads down on the release train this week: reviews and merges only, nothing new until Friday "
                        "afternoon when the branch is cut and tagged";
    PersonHoverCard wordy(card, QDateTime::currentDateTime());
    brief.adjustSize();
    wordy.adjustSize();
    EXPECT_EQ(wordy.width(), PersonHoverCard::cardWidth);
    EXPECT_GT(wordy.height(), brief.height() + 20);
    auto* text = wordy.findChild<QLabel*>(QStringLiteral("personHoverCard.statusText"));
    EXPECT_EQ(text->text(), QString::fromStdString(card.status->text));
    EXPECT_LE(text->geometry().right(), PersonHoverCard::cardWidth - PersonHoverCard::padding);
}

TEST_F(HoverFixture, PersonHoverCardRenders)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(10, 15));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hover-person-card"), [now] {
        const auto until = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(QDateTime(QDate(2026, 12, 21), QTime(9, 0)).toMSecsSinceEpoch()));
        PersonCard card{linnea, "Looking at ATL-147", true, false,
                        PersonStatus{"\U0001F334", "Out of office, back after the long weekend", until,
                                     PersonStatus::Kind::outOfOffice}};
        return std::make_unique<PersonHoverCard>(card, now);
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hover-person-card-away"), [now] {
        PersonCard card{ZezuzozData::oskar(), "Last seen 2h ago", false, false, std::nullopt};
        return std::make_unique<PersonHoverCard>(card, now);
    }));
}

} // namespace
} // namespace hovertest
