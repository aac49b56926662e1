#include <TarvoZezuzoz/Components/GoalsSkeleton.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/ZezuzozLoadingView.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <boost/url/parse.hpp>

#include <QGraphicsEffect>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Phase = LiveConnection::Phase;

struct DetailRow {
    const char* name;
    LiveConnection::Status status;
    std::optional<QString> detail;
};

void PrintTo(const DetailRow& row, std::ostream* out)
{
    *out << row.name;
}

class LoadingDetail : public ::testing::TestWithParam<DetailRow> {};

TEST_P(LoadingDetail, SaysWhyItTakesLongOnlyWhenTheConnectionKnows)
{
    EXPECT_EQ(ZezuzozLoadingView::detail(GetParam().status), GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadingDetail,
    ::testing::Values(DetailRow{"connecting", {Phase::connecting}, std::nullopt},
        DetailRow{"awaiting the snapshot", {Phase::awaitingSnapshot}, std::nullopt},
        DetailRow{"signed out", {Phase::signedOut}, std::nullopt}, DetailRow{"live", {Phase::live}, std::nullopt},
        DetailRow{"reconnecting", {Phase::reconnecting, 3, "The connection timed out."},
            QStringLiteral("Reconnecting (attempt 3): The connection timed out.")},
        DetailRow{"too new", {Phase::tooNew},
            QStringLiteral("This factory is newer than this app — update Tarvo Zezuzoz.")},
        DetailRow{"expired sign-in", {Phase::signInNeeded, 0, "Your sign-in expired."},
            QStringLiteral("Your sign-in expired. Sign in again to keep working.")},
        DetailRow{"revoked access", {Phase::signInNeeded, 2, "Your access to this factory was revoked."},
            QStringLiteral("Your access to this factory was revoked. Sign in again to keep working.")},
        DetailRow{"insecure address", {Phase::signInNeeded, 0, "This factory's address isn't secure: use an https address."},
            QStringLiteral("This factory's address isn't secure: use an https address. Sign in again to keep working.")}));

struct HostRow {
    const char* address;
    const char* host;
};

TEST(ZezuzozLoadingView, NamesTheHostAsWrittenOrZezuzoz)
{
    for (const HostRow row : {HostRow{"https://factory.example.com:8443/org", "factory.example.com"},
             HostRow{"https://fact%6Fry.example.com", "fact%6Fry.example.com"}, HostRow{"file:///tmp/x", "zezuzoz"},
             HostRow{nullptr, "zezuzoz"}}) {
        std::optional<boost::urls::url> server;
        if (row.address)
            server = *boost::urls::parse_uri(row.address);
        EXPECT_EQ(ZezuzozLoadingView::host(server), QString::fromLatin1(row.host)) << (row.address ? row.address : "none");
    }
    EXPECT_EQ(ZezuzozLoadingView::heading(std::nullopt), QStringLiteral("Connecting to zezuzoz…"));
}

TEST(ZezuzozLoadingView, TheDetailComesAndGoesWithTheStatusAndTheButtonsAsk)
{
    ZezuzozLoadingView view;
    view.resize(800, 500);
    view.show();
    const auto server = boost::urls::url(*boost::urls::parse_uri("https://factory.example.com"));
    auto* detail = view.findChild<ThemedLabel*>(QStringLiteral("detail"));
    ASSERT_NE(detail, nullptr);
    view.show({Phase::connecting}, server);
    EXPECT_EQ(view.findChild<ThemedLabel*>(QStringLiteral("heading"))->text(), QStringLiteral("Connecting to factory.example.com…"));
    EXPECT_TRUE(detail->isHidden());

    view.show({Phase::reconnecting, 3, "timed out"}, server);
    EXPECT_FALSE(detail->isHidden());
    EXPECT_EQ(detail->text(), QStringLiteral("Reconnecting (attempt 3): timed out"));
    view.show({Phase::reconnecting, 4, "refused"}, server);
    EXPECT_EQ(detail->text(), QStringLiteral("Reconnecting (attempt 4): refused"));
    view.show({Phase::awaitingSnapshot}, server);
    EXPECT_TRUE(waitUntil([&] { return detail->isHidden(); })) << "the detail did not fade out";

    int signOuts = 0;
    int elsewhere = 0;
    QObject::connect(&view, &ZezuzozLoadingView::signOutRequested, &view, [&signOuts] { ++signOuts; });
    QObject::connect(&view, &ZezuzozLoadingView::connectElsewhereRequested, &view, [&elsewhere] { ++elsewhere; });
    QTest::mouseClick(view.findChild<SecondaryButton*>(QStringLiteral("signOut")), Qt::LeftButton);
    QTest::mouseClick(view.findChild<SecondaryButton*>(QStringLiteral("connectElsewhere")), Qt::LeftButton);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(elsewhere, 1);
}

TEST(ZezuzozLoadingView, Renders)
{
    const auto server = boost::urls::url(*boost::urls::parse_uri("https://factory.example.com"));
    for (const auto& [name, status] : {std::pair{"connecting", LiveConnection::Status{Phase::connecting}},
             std::pair{"reconnecting", LiveConnection::Status{Phase::reconnecting, 3, "The factory did not answer in time."}},
             std::pair{"too-new", LiveConnection::Status{Phase::tooNew}}}) {
        QString file = QStringLiteral("loading-");
        file += QLatin1String(name);
        EXPECT_TRUE(renderBothSchemes(file, [&status = status, &server] {
            auto view = std::make_unique<ZezuzozLoadingView>();
            view->resize(900, 520);
            view->show(status, server);
            view->show();
            // The detail's fade ends before the picture is taken.
            waitUntil([&] { return view->findChild<ThemedLabel*>(QStringLiteral("detail"))->graphicsEffect()->property("opacity").toDouble() >= 1.0
                                   || view->findChild<ThemedLabel*>(QStringLiteral("detail"))->isHidden(); });
            return view;
        }));
    }
}

TEST(GoalsSkeleton, OneBarPerWidthLedByADot)
{
    GoalsSkeleton skeleton({120, 92, 140});
    EXPECT_EQ(skeleton.accessibleName(), QStringLiteral("Loading goals"));
    ASSERT_EQ(skeleton.widths().size(), 3u);
    EXPECT_EQ(skeleton.barRect(0).width(), 120);
    EXPECT_EQ(skeleton.barRect(1).width(), 92);
    EXPECT_EQ(skeleton.barRect(2).width(), 140);
    EXPECT_EQ(skeleton.barRect(1).top() - skeleton.barRect(0).top(), GoalsSkeleton::barHeight + GoalsSkeleton::rowSpacing);
    EXPECT_EQ(skeleton.barRect(0).left(), 12 + GoalsSkeleton::dotSize + GoalsSkeleton::itemSpacing);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("goals-skeleton"), [] {
        auto widget = std::make_unique<GoalsSkeleton>(std::vector<int>{120, 92, 140});
        widget->resize(250, widget->sizeHint().height());
        return widget;
    }));
}

} // namespace
