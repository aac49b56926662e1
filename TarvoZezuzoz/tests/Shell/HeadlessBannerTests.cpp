// A headless run's notification banners: their words, the card the window draws for the newest one
// above every layer of the workspace, and a click on it opening its task.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Live/HeadlessNotifier.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/Views/Shell/HeadlessBanner.h>
#include <TarvoZezuzoz/Views/Shell/Workspace.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoKit/Wire/Task.h>

#include <QImage>

namespace {

using namespace shelltest;

NotificationReason reasonOf(NotificationReason::Kind kind)
{
    NotificationReason reason;
    reason.kind = kind;
    return reason;
}

TEST(NotificationWords, EachReasonNamesTheTaskAndWhyAndAMentionItsAuthor)
{
    const Wire::Task task = livetest::task("ATL-147", "g1", "Rotate refresh tokens");
    NotificationReason hand = reasonOf(NotificationReason::Kind::hand);
    hand.hand = HandRaise::Reason::overBudget;
    NotificationReason mention = reasonOf(NotificationReason::Kind::mention);
    mention.author = "Oskar";
    mention.text = "@linnea can you look at the retry?";
    struct Row {
        const char* name;
        NotificationReason reason;
        NotificationBanner banner;
    };
    const std::vector<Row> rows{
        {"hand", hand, {"ATL-147 · Needs a hand: Over budget", "", "Rotate refresh tokens"}},
        {"question", reasonOf(NotificationReason::Kind::question), {"ATL-147 · Asked you a question", "", "Rotate refresh tokens"}},
        {"approval", reasonOf(NotificationReason::Kind::approval), {"ATL-147 · Plan ready to approve", "", "Rotate refresh tokens"}},
        {"review", reasonOf(NotificationReason::Kind::review), {"ATL-147 · Ready for your review", "", "Rotate refresh tokens"}},
        {"mention", mention, {"Oskar mentioned you", "ATL-147 · Rotate refresh tokens", "@linnea can you look at the retry?"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NotificationWords::banner(task, row.reason), row.banner) << row.name;
    EXPECT_EQ(NotificationWords::reasonText(mention), "Oskar mentioned you: @linnea can you look at the retry?");
    EXPECT_EQ(NotificationWords::handLabel(HandRaise::Reason::other), "Needs attention");
}

class HeadlessBannerTest : public ShellFixture {
protected:
    HeadlessBannerTest() { launch({"app", "-mock", "YES"}); }

    HeadlessNotifier headless;
};

TEST_F(HeadlessBannerTest, WithoutHeadlessBannersTheWindowDrawsNone)
{
    window();
    headless.notify(livetest::task("ATL-147"), reasonOf(NotificationReason::Kind::review));
    settle();
    EXPECT_EQ_SOON(window().findChild<QWidget*>(QStringLiteral("HeadlessBanner")), nullptr);
}

TEST_F(HeadlessBannerTest, TheNewestBannerShowsAtTheTopTrailingCornerAboveEveryLayer)
{
    window({1400, 860});
    window().workspace().showHeadlessBanners(headless);
    settle();
    auto* banner = window().findChild<QWidget*>(QStringLiteral("HeadlessBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisibleTo(&window())) << "nothing notified yet";

    NotificationReason mention = reasonOf(NotificationReason::Kind::mention);
    mention.author = "Oskar";
    mention.text = "Could you check whether the refresh token rotation also covers the mobile clients, the "
                   "desktop app and the command line tool before we merge this, since all three share the store?";
    headless.notify(livetest::task("ATL-147", "g1", "Rotate refresh tokens"), reasonOf(NotificationReason::Kind::review));
    headless.notify(livetest::task("ATL-150", "g1", "Session store"), mention);
    state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>proof</p>", "proof", false}});
    settle();
    ASSERT_SOON(banner->isVisibleTo(&window()));
    EXPECT_EQ_SOON(find<QLabel>(QStringLiteral("headlessBanner.title"))->text(), QStringLiteral("Oskar mentioned you"));
    EXPECT_EQ_SOON(find<QLabel>(QStringLiteral("headlessBanner.subtitle"))->text(), QStringLiteral("ATL-150 · Session store"));
    const QString body = find<QLabel>(QStringLiteral("headlessBanner.body"))->text();
    EXPECT_EQ(body.count(QLatin1Char('\n')), 1) << "the body keeps to two lines";
    EXPECT_TRUE(body.endsWith(QChar(0x2026))) << "and says more follows";
    QWidget& workspace = window().workspace();
    EXPECT_EQ(banner->geometry().right(), workspace.rect().right());
    EXPECT_EQ(banner->geometry().top(), 0);
    const QObjectList& layers = workspace.children();
    EXPECT_GT(layers.indexOf(banner), layers.indexOf(find<QWidget>(QStringLiteral("lightbox.layer")))) << "the banner lies above the lightbox";
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("headless-banner-");
        name += QLatin1String(schemeName(scheme));
        window().setPalette(Theme::palette(scheme));
        settle();
        EXPECT_TRUE(banner->grab().toImage().save(renderPath(name)));
    }

    state().closeLightbox();
    headless.notify(livetest::task("ATL-147", "g1", "Rotate refresh tokens"), reasonOf(NotificationReason::Kind::approval));
    settle();
    EXPECT_EQ_SOON(find<QLabel>(QStringLiteral("headlessBanner.title"))->text(), QStringLiteral("ATL-147 · Plan ready to approve"));
    EXPECT_SOON(!find<QLabel>(QStringLiteral("headlessBanner.subtitle"))->isVisibleTo(banner)) << "no gap for a missing subtitle";
    EXPECT_EQ_SOON(find<QLabel>(QStringLiteral("headlessBanner.body"))->text(), QStringLiteral("Rotate refresh tokens"));
}

// The card's shadow, black at 18 % dropped 6 points and blurred over 14, shows as far below the card
// as that reaches, inside the banner's own room, and falls away from the card.
TEST_F(HeadlessBannerTest, TheCardsShadowReachesAsFarAsItsBlurAndDrop)
{
    window({1400, 860});
    window().workspace().showHeadlessBanners(headless);
    headless.notify(livetest::task("ATL-147", "g1", "Rotate refresh tokens"), reasonOf(NotificationReason::Kind::review));
    settle();
    auto* banner = window().findChild<QWidget*>(QStringLiteral("HeadlessBanner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_SOON(banner->isVisibleTo(&window()));
    // Drawn alone on nothing, the banner's pixels are the card's and its shadow's: the card is
    // opaque, the shadow's darkness is its alpha.
    QImage picture(banner->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    banner->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const int x = picture.width() / 2;
    int cardBottom = picture.height() - 1;
    while (cardBottom > 0 && qAlpha(picture.pixel(x, cardBottom)) < 255)
        --cardBottom;
    ASSERT_GT(cardBottom, picture.height() / 2) << "the card is found";
    const auto shade = [&](int below) { return cardBottom + below < picture.height() ? qAlpha(picture.pixel(x, cardBottom + below)) : -1; };
    EXPECT_GE(picture.height() - 1 - cardBottom, 6 + 14) << "room below the card for the whole shadow";
    EXPECT_GT(shade(2), 0.18 * 255 / 4) << "dark under the card's edge";
    EXPECT_GT(shade(2), shade(8));
    EXPECT_GT(shade(8), shade(14));
    EXPECT_GT(shade(14), 0) << "still showing two margins' worth below the card";
    EXPECT_EQ(qAlpha(picture.pixel(x, 2)), 0) << "dropped, the shadow stays off the banner's top";
    EXPECT_GT(qAlpha(picture.pixel(HeadlessBanner::margin - 4, picture.height() / 2)), 0) << "and shows beside the card";
    EXPECT_TRUE(window().grab().toImage().save(renderPath(QStringLiteral("headless-banner-shadow"))));
}

struct OpeningRow {
    const char* name;
    NotificationReason::Kind reason;
    Destination::Kind page;
    bool focused;
};

// A click on the banner opens its task where a person would look for it, and the banner goes.
TEST_F(HeadlessBannerTest, AClickOnTheBannerOpensItsTaskAndClearsTheBanner)
{
    const OpeningRow rows[] = {
        {"a raised hand opens the task from the needs-a-hand page", NotificationReason::Kind::hand, Destination::Kind::needsHand, true},
        {"a mention opens the task from the inbox", NotificationReason::Kind::mention, Destination::Kind::inbox, true},
        {"a review selects the task in the inbox", NotificationReason::Kind::review, Destination::Kind::inbox, false},
        {"a question selects the task in the inbox", NotificationReason::Kind::question, Destination::Kind::inbox, false},
    };
    window({1400, 860});
    window().followNotifications(headless);
    const std::string id = state().taskSource().tasks().back().id;
    for (const OpeningRow& row : rows) {
        SCOPED_TRACE(row.name);
        state().closeFocus();
        state().setDestination(Destination::goal(state().goals().sidebarGoals().front().id));
        headless.notify(livetest::task(id, "g1", "Session store"), reasonOf(row.reason));
        settle();
        auto* banner = find<QWidget>(QStringLiteral("HeadlessBanner"));
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->isVisibleTo(&window()));
        QTest::mouseClick(banner, Qt::LeftButton, {}, banner->rect().center());
        settle();
        EXPECT_EQ_SOON(state().navigation().destination(), Destination(row.page));
        EXPECT_EQ_SOON(state().navigation().selectedTask(), id);
        EXPECT_EQ_SOON(state().navigation().focusedTask(), row.focused ? std::optional<std::string>(id) : std::nullopt);
        EXPECT_SOON(!headless.headlessBanner().has_value());
        EXPECT_SOON(!headless.opening().has_value()) << "the window took the opening";
        EXPECT_SOON(!banner->isVisibleTo(&window()));
    }
}

TEST_F(HeadlessBannerTest, AClickBesideTheCardOrWithoutABannerOpensNothing)
{
    window({1400, 860});
    window().followNotifications(headless);
    const Destination before = state().navigation().destination();
    headless.clickBanner();
    EXPECT_FALSE(headless.opening().has_value()) << "no banner, nothing to open";
    headless.notify(livetest::task(std::string(Navigation::startTask)), reasonOf(NotificationReason::Kind::hand));
    settle();
    auto* banner = find<QWidget>(QStringLiteral("HeadlessBanner"));
    ASSERT_NE(banner, nullptr);
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(2, 2));
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), before) << "the shadow's margin is not the card";
    EXPECT_SOON(headless.headlessBanner().has_value());
}

TEST_F(HeadlessBannerTest, TheBannerNeverShowsOverOnboarding)
{
    window();
    window().workspace().showHeadlessBanners(headless);
    headless.notify(livetest::task("ATL-147"), reasonOf(NotificationReason::Kind::review));
    state().sheets().setShowOnboarding(true);
    settle();
    auto* banner = window().findChild<QWidget*>(QStringLiteral("HeadlessBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible()) << "the workspace and its banner are hidden behind onboarding";
}

} // namespace
