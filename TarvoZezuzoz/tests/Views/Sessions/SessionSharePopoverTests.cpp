// The session share panel opened from the live session screen against the fake factory: what it
// lists and offers, the exact grant lists that reach the factory, an edit held back until the
// factory has answered the one before, the copied link; and pictures of it in both schemes.

#include "TaskSessionFixture.h"

#include <TarvoZezuzoz/Views/Sessions/SessionSharePopover.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QComboBox>
#include <QMenu>
#include <QPointer>

namespace tasksessiontest {
namespace {

class SharePanel : public TaskSessionFixture {
protected:
    // Signed in as an admin who does not own the machine, with these grants on the session.
    SessionSharePopover& open(std::optional<std::vector<Wire::SessionShare>> shares, Wire::Member me = person("boss", "admin"))
    {
        goLiveAs(me, {machineSharing(std::move(shares))});
        click(find("liveShare"));
        auto* popover = screen().findChild<SessionSharePopover*>("SessionSharePopover");
        EXPECT_TRUE(popover);
        return *popover;
    }

    static Wire::Machine machineSharing(std::optional<std::vector<Wire::SessionShare>> shares)
    {
        Wire::LiveSession live = claudeSession();
        live.shares = std::move(shares);
        return studio("tester", {live});
    }

    void echo(std::vector<Wire::SessionShare> shares)
    {
        updateMachine(machineSharing(std::move(shares)));
    }

    std::vector<boost::json::value> shareFrames() { return framesOf("session.share"); }

    static boost::json::value shareJSON(std::string_view grants)
    {
        return livetest::json(R"({"type":"session.share","machine":"m1","id":")" + sessionUuid + R"(","shares":[)" + std::string(grants) + "]}");
    }

    template <class T = QWidget>
    static T* inside(SessionSharePopover& popover, const QString& name)
    {
        return popover.findChild<T*>(name);
    }

    static QStringList textsOf(SessionSharePopover& popover, const QString& name)
    {
        QStringList texts;
        for (auto* label : popover.findChildren<QLabel*>(name))
            texts << label->text();
        return texts;
    }
};

TEST_F(SharePanel, AbsentAndEmptyGrantsBothReadAsNobody)
{
    for (const auto& shares : {std::optional<std::vector<Wire::SessionShare>>{}, std::optional(std::vector<Wire::SessionShare>{})}) {
        SessionSharePopover& popover = open(shares);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(inside(popover, "shareNone"));
        EXPECT_FALSE(inside(popover, "shareWarning"));
        EXPECT_EQ(textsOf(popover, "shareDetail").value(0),
                  "Teammates you add can open its terminal from Machines. tester and admins always can.");
        popover.close();
        closeScreen();
    }
}

TEST_F(SharePanel, ListsTheGrantsAndOffersTheOthers)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", true, "boss"), shareFor("ghost", false, "tester")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textsOf(popover, "shareName"), (QStringList{"mira", "ghost"}));
    EXPECT_EQ(textsOf(popover, "shareBy"), (QStringList{"@mira · by you", "@ghost · by @tester"}));
    const auto kinds = popover.findChildren<QComboBox*>("shareKind");
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0]->currentText(), "Can type");
    EXPECT_EQ(kinds[1]->currentText(), "Can watch");
    EXPECT_EQ(inside<QAbstractButton>(popover, "shareRemove")->toolTip(), "Remove mira: their terminal closes");
    EXPECT_EQ(textsOf(popover, "shareWarningText").value(0), "“Can type” gives a shell on studio, with this repo's secrets in its environment.");
    auto* menu = inside<QMenu>(popover, "shareAddMenu");
    ASSERT_TRUE(menu);
    QStringList offered;
    for (QAction* action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{"boss (@boss)"}));
}

TEST_F(SharePanel, NoAddMenuWhenEveryoneIsGranted)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", false), shareFor("boss", false)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(inside(popover, "shareAdd"));
}

TEST_F(SharePanel, EachEditSendsTheWholeListBuiltOnTheLastAnswer)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", false)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    inside<QMenu>(popover, "shareAddMenu")->actions().front()->trigger();
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 1; }));
    EXPECT_EQ(shareFrames()[0], shareJSON(R"({"login":"mira","canType":false},{"login":"boss","canType":false})"));

    // A second edit before the factory answered waits, so it cannot drop the teammate just added.
    popover.set("mira", true);
    EXPECT_EQ(popover.heldEdits(), 1u);
    settle();
    EXPECT_EQ_SOON(shareFrames().size(), 1u);
    echo({shareFor("mira", false, "boss"), shareFor("boss", false, "boss")});
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 2; }));
    EXPECT_EQ(shareFrames()[1], shareJSON(R"({"login":"mira","canType":true},{"login":"boss","canType":false})"));
    EXPECT_EQ(popover.heldEdits(), 0u);

    echo({shareFor("mira", true, "boss"), shareFor("boss", false, "boss")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    inside(popover, "shareRow-mira")->findChild<QAbstractButton*>("shareRemove")->click();
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 3; }));
    EXPECT_EQ(shareFrames()[2], shareJSON(R"({"login":"boss","canType":false})"));
}

TEST_F(SharePanel, AnUnansweredEditLetsTheNextGoAfterAWhile)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", false)});
    popover.set("mira", true);
    popover.remove("mira");
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 1; }));
    clock.advance(SessionSharePopover::answerWait);
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 2; }));
    EXPECT_EQ(shareFrames()[1], shareJSON(""));
}

TEST_F(SharePanel, AnEditThatChangesNothingSendsNothing)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", true)});
    popover.set("mira", true);
    popover.remove("nobody");
    settle();
    EXPECT_SOON(shareFrames().empty());
    EXPECT_FALSE(popover.awaitingAnswer());
}

TEST_F(SharePanel, OtherNewsOfTheMachineLeavesAnOpenChoiceAlone)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", false)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<QComboBox> kind = inside<QComboBox>(popover, "shareKind");
    ASSERT_TRUE(kind);
    Wire::Machine busier = machineSharing(std::vector{shareFor("mira", false)});
    busier.sessions.front().activity->state = Wire::AgentState::working;
    updateMachine(busier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kind);
    echo({shareFor("mira", true)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kind);
    EXPECT_EQ(inside<QComboBox>(popover, "shareKind")->currentText(), "Can type");
}

TEST_F(SharePanel, AnOpenAddMenuStaysOpenThroughABurstOfUpdatesAndFollowsTheMembers)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", false)});
    settle();
    click(inside(popover, "shareAdd"));
    QPointer<QMenu> menu = inside<QMenu>(popover, "shareAddMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isVisible());
    // A burst from the factory: other news of the machine, a grant changed by someone else, a new
    // member, a teammate coming online.
    Wire::Machine busier = machineSharing(std::vector{shareFor("mira", false)});
    busier.sessions.front().activity->state = Wire::AgentState::working;
    updateMachine(busier);
    echo({shareFor("mira", true)});
    deliver(*m_socket, Wire::ServerToClientMembersUpdated{{person("tester"), person("mira"), person("boss", "admin"), person("zed")}},
            [&] { return client().feed().members().size() == 4; });
    Wire::Presence mira;
    mira.login = "mira";
    deliver(*m_socket, Wire::ServerToClientPresence{{mira}}, [&] { return client().feed().online().size() == 1; });
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(menu) << "the add menu is the same menu";
    EXPECT_TRUE(menu->isVisible());
    QStringList offered;
    for (QAction* action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{"boss (@boss)", "zed (@zed)"}));
    EXPECT_EQ(inside<QComboBox>(popover, "shareKind")->currentText(), "Can type");
    ASSERT_TRUE(inside(popover, "shareWarning"));
    menu->actions().back()->trigger();
    ASSERT_TRUE(waitUntil([&] { return shareFrames().size() == 1; }));
    EXPECT_EQ(shareFrames()[0], shareJSON(R"({"login":"mira","canType":true},{"login":"zed","canType":false})"));
    menu->close();
}

TEST_F(SharePanel, CopiesTheEncodedLinkAndSaysSo)
{
    SessionSharePopover& popover = open(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(inside(popover, "shareCopyLink"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "tarvofactory://session/m1/" + sessionUuid);
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "Copied a link to this session: it opens for the people it's shared with");
    EXPECT_TRUE(popover.isVisible());
}

TEST_F(SharePanel, TheOwnerReadsYou)
{
    SessionSharePopover& popover = open(std::nullopt, person("tester"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textsOf(popover, "shareDetail").value(0), "Teammates you add can open its terminal from Machines. You and admins always can.");
}

TEST_F(SharePanel, Renders)
{
    SessionSharePopover& popover = open(std::vector{shareFor("mira", true, "boss"), shareFor("ghost", false, "tester")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(popover, scheme).save(renderPath(QStringLiteral("tasksession-share-") + QLatin1String(schemeName(scheme)))));
}

} // namespace
} // namespace tasksessiontest
