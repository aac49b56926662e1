#include "SidebarFixture.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QLabel>
#include <QPointer>

namespace sidebartest {
namespace {

using SidebarFrameTest = SidebarFixture;

TEST_F(SidebarFrameTest, TheHeaderSlotHoldsOneHeaderAboveTheRows)
{
    QPointer<QLabel> first = new QLabel(QStringLiteral("Acme"));
    sidebar().setHeader(first);
    settle();
    ASSERT_SOON(shows(first));
    EXPECT_SOON(first->mapTo(&sidebar(), QPoint()).y() < navRow(Destination::Kind::inbox)->mapTo(&sidebar(), QPoint()).y());
    EXPECT_SOON(first->mapTo(&sidebar(), QPoint()).y() >= 48) << "clear of the collapse button";
    auto* second = new QLabel(QStringLiteral("Other"));
    sidebar().setHeader(second);
    EXPECT_FALSE(first) << "a later header replaces the earlier one";
    EXPECT_EQ(second->parentWidget()->parentWidget(), &sidebar());
}

TEST_F(SidebarFrameTest, FootersStackUnderTheSectionsAndTheirDividersFollowThem)
{
    auto* status = new QLabel(QStringLiteral("GitHub is degraded"));
    auto* settings = new QLabel(QStringLiteral("Settings"));
    auto* plain = new QLabel(QStringLiteral("Update"));
    sidebar().addFooter(status);
    sidebar().addFooter(settings);
    sidebar().addFooter(plain, ZezuzozSidebar::FooterEdge::plain);
    settle();
    auto* statusSlot = status->parentWidget();
    ASSERT_TRUE(statusSlot->findChild<Hairline*>());
    EXPECT_FALSE(plain->parentWidget()->findChild<Hairline*>()) << "a plain footer has no divider";
    const auto top = [&](QWidget* widget) { return widget->mapTo(&sidebar(), QPoint()).y(); };
    EXPECT_LT(top(find(QStringLiteral("sidebar.sections"))), top(status));
    EXPECT_LT(top(status), top(settings));
    EXPECT_LT(top(settings), top(plain));
    EXPECT_EQ(plain->width(), sidebar().width()) << "a plain footer spans the sidebar";
    status->hide();
    EXPECT_FALSE(shows(statusSlot)) << "no status: neither the footer nor its divider";
    EXPECT_TRUE(shows(settings->parentWidget()));
    status->show();
    EXPECT_TRUE(shows(statusSlot));
}

} // namespace
} // namespace sidebartest
