// The top bar's breadcrumb for a task open in full: its title takes the bar's free room and is cut
// short only when the bar has no more.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>

namespace {

using namespace shelltest;

class TopBarTest : public ShellFixture {
protected:
    TopBarTest() { launch({"app", "-mock", "YES"}); }
};

TEST_F(TopBarTest, BreadcrumbTitleTakesTheFreeRoom)
{
    window({1400, 860});
    state().openFocus(std::string(Navigation::startTask));
    settle();
    auto* title = find<ThemedLabel>(QStringLiteral("breadcrumb.title"));
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->text().isEmpty());
    const int whole = title->fontMetrics().horizontalAdvance(title->text());
    EXPECT_GE(title->width(), whole) << "the whole title fits in a wide bar";
    EXPECT_TRUE(window().grab().toImage().save(renderPath(QStringLiteral("topbar-breadcrumb-wide-light"))));

    window().resize(900, 700);
    settle();
    // The bar rebuilds its leading content when the window narrows.
    title = find<ThemedLabel>(QStringLiteral("breadcrumb.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->width(), title->fontMetrics().horizontalAdvance(QStringLiteral("Abcdefghij"))) << "more than a few letters";
    QWidget* search = find(QStringLiteral("topbar.search"));
    if (search && search->isVisible())
        EXPECT_LE(title->mapTo(&window(), QPoint(title->width(), 0)).x(), search->mapTo(&window(), QPoint(0, 0)).x());
    EXPECT_TRUE(window().grab().toImage().save(renderPath(QStringLiteral("topbar-breadcrumb-narrow-light"))));
}

// A headless picture draws the share popover under its button.
TEST_F(TopBarTest, HeadlessSnapshotsKnowWhereTheSharePopoverHangs)
{
    window({1400, 860});
    settle();
    auto* share = find<QAbstractButton>(QStringLiteral("topbar.share"));
    ASSERT_TRUE(share && share->isVisible());
    HeadlessAnchor::setRecording(true);
    QTest::mouseClick(share, Qt::LeftButton);
    settle();
    auto* popover = window().findChild<SharePopover*>();
    ASSERT_TRUE(popover && popover->isVisible());
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*share, share->rect()));
    popover->close();
    settle();
    EXPECT_EQ_SOON(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
}

} // namespace
