// The task page's linked ticket card on the sample task that began as a Slack request: its origin
// row, its ticket rows, the footer's counts as tickets are toggled, and the way back to the request.

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Intake/IntakeParts.h>
#include <TarvoZezuzoz/Views/TaskPage/LinkedCard.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace linkedcardtest {
namespace {

class LinkedCardTest : public statetest::StateFixture {
protected:
    LinkedCard& card(const std::string& taskID = "ATL-160")
    {
        if (!m_card) {
            m_card = std::make_unique<LinkedCard>(state(), taskID);
            m_card->resize(360, 320);
            m_card->show();
            settle();
        }
        return *m_card;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_card)
            m_card->flush();
    }

    QString text(const QString& name)
    {
        auto* label = card().findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

    std::unique_ptr<LinkedCard> m_card;
};

TEST_F(LinkedCardTest, SampleRequestTicketsAndTheirCounts)
{
    card();
    EXPECT_EQ(text(QStringLiteral("linked.requestedBy")).left(13), QStringLiteral("Requested by "));
    EXPECT_TRUE(text(QStringLiteral("linked.requestedBy")).endsWith(QStringLiteral(" in Slack #tarvo-requests")));
    EXPECT_EQ(text(QStringLiteral("linked.thread")), QStringLiteral("Agent questions go to the thread \u00B7 4 messages"));
    EXPECT_NE(card().findChild<TicketRow*>(QStringLiteral("linked.ticket.ENG-388")), nullptr);
    EXPECT_NE(card().findChild<TicketRow*>(QStringLiteral("linked.ticket.SALES-77")), nullptr);
    EXPECT_TRUE(text(QStringLiteral("linked.footer")).endsWith(QStringLiteral(" reads 2 tickets (16 comments) as context. Status syncs back when this merges.")));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("linked-card"), [this] {
        auto made = std::make_unique<LinkedCard>(state(), "ATL-160");
        made->resize(360, 300);
        return made;
    }));

    card().findChild<TicketRow*>(QStringLiteral("linked.ticket.SALES-77"))->eye().click();
    settle();
    EXPECT_SOON(text(QStringLiteral("linked.footer")).endsWith(QStringLiteral(" reads 1 ticket (11 comments) as context. Status syncs back when this merges.")));
}

TEST_F(LinkedCardTest, TheOriginRowOpensTheRequest)
{
    state().demo().setSelectedIntake(std::nullopt);
    QWidget* origin = card().findChild<QWidget*>(QStringLiteral("linked.origin"));
    ASSERT_NE(origin, nullptr);
    QTest::mouseClick(origin, Qt::LeftButton, {}, QPoint(origin->width() - 4, origin->height() / 2));
    settle();
    EXPECT_EQ_SOON(state().demo().selectedIntake(), "req-sso");
    EXPECT_EQ_SOON(state().navigation().destination().kind(), Destination::Kind::intake);
}

} // namespace
} // namespace linkedcardtest
