#include <TarvoZezuzoz/Views/PullRequests/ChecksBadge.h>
#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskPeeks.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QHBoxLayout>

namespace prooftest {
namespace {

using BadgeStatus = CICheck::Status;

std::vector<CICheck> badgeChecks(std::initializer_list<BadgeStatus> statuses)
{
    std::vector<CICheck> checks;
    for (const BadgeStatus status : statuses)
        checks.push_back(CICheck{"check " + std::to_string(checks.size()), status, "1:00", false});
    return checks;
}

struct BadgeRow {
    const char* name;
    std::vector<CICheck> checks;
    QString count;
    QString headline;
    QString detail;
};

class ChecksBadgeTest : public ProofsFixture {};

TEST_F(ChecksBadgeTest, ShowsPassedOverTotalWithTheHeadlineAsItsTooltip)
{
    const std::vector<BadgeRow> rows = {
        {"none", {}, QString(), QStringLiteral("No checks"), QStringLiteral("0 of 0 passed")},
        {"all passed", badgeChecks({BadgeStatus::passed, BadgeStatus::passed}), QStringLiteral("2/2"), QStringLiteral("All checks passed"),
         QStringLiteral("2 of 2 passed")},
        {"failing", badgeChecks({BadgeStatus::passed, BadgeStatus::failed, BadgeStatus::running}), QStringLiteral("1/3"),
         QStringLiteral("1 failing"), QStringLiteral("1 of 3 passed")},
        {"queued", badgeChecks({BadgeStatus::queued}), QStringLiteral("0/1"), QStringLiteral("1 queued"), QStringLiteral("0 of 1 passed")},
    };
    for (const BadgeRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto badge = std::make_unique<ChecksBadge>(row.checks, Theme::textMuted);
        shown(badge, 80);
        const auto* count = badge->findChild<QLabel*>(QStringLiteral("checksBadge.count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->isVisibleTo(badge.get()), !row.count.isEmpty());
        EXPECT_EQ(badge->countText(), row.count);
        EXPECT_EQ(badge->toolTip(), row.headline);
        EXPECT_EQ(badge->accessibleName(), QStringLiteral("Checks: ") + row.headline + QStringLiteral(", ") + row.detail);
        EXPECT_TRUE(badge->findChild<QWidget*>(QStringLiteral("checksBadge.glyph"))->isVisibleTo(badge.get()));
    }
}

TEST_F(ChecksBadgeTest, FollowsItsChecksInPlace)
{
    auto badge = std::make_unique<ChecksBadge>(badgeChecks({BadgeStatus::running}), Theme::textMuted);
    shown(badge, 80);
    const QLabel* count = badge->findChild<QLabel*>(QStringLiteral("checksBadge.count"));
    badge->setChecks(badgeChecks({BadgeStatus::passed, BadgeStatus::passed, BadgeStatus::failed}));
    EXPECT_EQ(badge->findChild<QLabel*>(QStringLiteral("checksBadge.count")), count);
    EXPECT_EQ(count->text(), QStringLiteral("2/3"));
    EXPECT_EQ(badge->summary().tone(), CheckSummary::Tone::failing);
}

TEST_F(ChecksBadgeTest, ThePullRequestRowShowsTheCompactStateChip)
{
    for (const auto state : {PullRequest::State::draft, PullRequest::State::open, PullRequest::State::merged, PullRequest::State::closed}) {
        PullRequest pr;
        pr.number = 7;
        pr.state = state;
        PullRequestRow row(pr);
        const auto* chip = row.findChild<PRStateChip*>();
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->state(), state);
        EXPECT_EQ(chip->sizeHint().height(), 18);
    }
}

// The pull request states draw the marks the app carries, as masks in the colour around them; GitHub's
// logo, which the app does not carry, is its symbol at four fifths of the square.
TEST(GitHubMarkPictures, StatesDrawTheirPackagedMarksInTheColourAroundThem)
{
    struct Row {
        GitHubMark mark;
        bool packaged;
    };
    const std::vector<Row> rows{{GitHubMark::logo, false}, {GitHubMark::open, true}, {GitHubMark::draft, true},
                                {GitHubMark::merged, true}, {GitHubMark::closed, true}};
    const QColor ink(0xCF, 0x22, 0x2E);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(GitHubMarks::symbol(row.mark).name));
        EXPECT_EQ(GitHubMarks::bundled(row.mark).has_value(), row.packaged);
        const QImage drawn = GitHubMarks::pixmap(row.mark, ink, 20, 2).toImage();
        EXPECT_EQ(drawn.size(), row.packaged ? QSize(40, 40) : QSize(32, 32));
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                if (pixel.alpha() < 255)
                    continue;
                ++inked;
                EXPECT_EQ(pixel.rgb(), ink.rgb()) << "at " << x << "," << y;
            }
        EXPECT_GT(inked, 20) << "the mark is drawn";
    }
    GitHubIcon icon(GitHubMark::merged, Theme::text, 16);
    EXPECT_EQ(icon.sizeHint(), QSize(16, 16));
}

TEST_F(ChecksBadgeTest, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("pull-requests-checks-badges"), [] {
        auto row = std::make_unique<QWidget>();
        auto* line = new QHBoxLayout(row.get());
        line->addWidget(new ChecksBadge(badgeChecks({BadgeStatus::passed, BadgeStatus::passed}), Theme::textMuted));
        line->addWidget(new ChecksBadge(badgeChecks({BadgeStatus::passed, BadgeStatus::failed}), Theme::textMuted));
        line->addWidget(new ChecksBadge(badgeChecks({BadgeStatus::running, BadgeStatus::queued}), Theme::textMuted));
        line->addWidget(new ChecksBadge({}, Theme::textMuted));
        PullRequest pr;
        pr.number = 42;
        pr.state = PullRequest::State::merged;
        pr.link = "https://github.com/acme/web/pull/42";
        line->addWidget(new PullRequestRow(pr), 1);
        row->resize(520, 44);
        row->show();
        return row;
    }));
}

} // namespace
} // namespace prooftest
