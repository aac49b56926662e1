// The task page's mockups section as a person sees it: tabs, the compare modes on a reviewing task,
// the visual match, change requests in demo mode and against the fake factory (the draft kept
// when nothing could be sent), a section that keeps its choices through updates, and renders.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/Views/Mockups/MockViews.h>
#include <TarvoZezuzoz/Views/Mockups/MockupTabs.h>
#include <TarvoZezuzoz/Views/Mockups/MockupsSection.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/DoubleClick.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineView>

namespace mockupstest {
namespace {

using statetest::parsed;

class Mockups : public statetest::TaskActionFixture {
protected:
    MockupsSection& section(const std::string& id)
    {
        m_section = std::make_unique<MockupsSection>(state(), id);
        m_section->setPalette(Theme::palette(Scheme::light));
        m_section->resize(760, 900);
        m_section->show();
        settle();
        return *m_section;
    }

    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    QList<QWidget*> visible(const QString& name) const
    {
        QList<QWidget*> found;
        for (QWidget* each : m_section->findChildren<QWidget*>(name))
            if (each->isVisibleTo(m_section.get()))
                found.append(each);
        return found;
    }

    QString text(const QString& name) const
    {
        const auto found = visible(name);
        auto* label = found.isEmpty() ? nullptr : qobject_cast<QLabel*>(found.front());
        return label ? label->text() : QString();
    }

    void click(const QString& name)
    {
        const auto found = visible(name);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        QTest::mouseClick(qobject_cast<QAbstractButton*>(found.front()), Qt::LeftButton);
        settle();
    }

    std::unique_ptr<MockupsSection> m_section;
};

TEST_F(Mockups, AwaitingApprovalRequestsAChangeInDemo)
{
    section("ATL-152");
    EXPECT_EQ(visible(QStringLiteral("mockups.tab")).size(), 3);
    EXPECT_EQ(text(QStringLiteral("mockups.withPlan")), QStringLiteral("Approved together with the plan"));
    EXPECT_EQ(visible(QStringLiteral("mockups.note")).size(), 3);
    click(QStringLiteral("mockups.request"));
    ASSERT_TRUE(m_section->commenting());
    auto* draft = m_section->findChild<QLineEdit*>(QStringLiteral("mockups.draft"));
    QTest::keyClicks(draft, QStringLiteral("  Put the countdown in the banner  "));
    click(QStringLiteral("mockups.request"));
    EXPECT_FALSE(m_section->commenting());
    EXPECT_EQ(draft->text(), QStringLiteral("  Put the countdown in the banner  ")) << "Cancel keeps the draft";
    click(QStringLiteral("mockups.request"));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("mockups-change-box"), [&] {
        auto view = std::make_unique<MockupsSection>(state(), "ATL-152");
        view->select("api");
        view->setCommenting(true);
        view->resize(760, 640);
        return view;
    }));
    QTest::keyClick(draft, Qt::Key_Return);
    settle();
    EXPECT_SOON(draft->text().isEmpty());
    EXPECT_SOON(!m_section->commenting());
    const ZezuzozTask& task = taskNamed("ATL-152");
    EXPECT_EQ(task.mockups.front().status, Mockup::Status::changesRequested);
    const auto& requests = state().demo().steering().at("ATL-152");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().text, "Put the countdown in the banner");
    EXPECT_EQ(requests.back().anchor, "Mockup: Locked out");
    EXPECT_EQ(requests.back().timing, "Next mockup version");
    EXPECT_EQ(toastText(), task.agent->name + " will post mockup v3");
    EXPECT_TRUE(text(QStringLiteral("mockups.status")).startsWith(QStringLiteral("Changes requested")));
}

// With motion allowed, choosing a tab moves the marker from the tab left along the spring to the
// one chosen, the tabs themselves staying; a choice made while it moves ends under the newest tab,
// and with motion reduced the marker lands at once.
TEST_F(Mockups, TheTabMarkerMovesToTheChosenTab)
{
    Motion::shared().setReduced(false);
    section("ATL-152");
    auto* tabs = m_section->findChild<MockupTabs*>();
    ASSERT_TRUE(tabs);
    const QList<QAbstractButton*> shown = tabs->findChildren<QAbstractButton*>(QStringLiteral("mockups.tab"));
    ASSERT_EQ(shown.size(), 3);
    const QRectF first = tabs->markerRect();
    EXPECT_EQ(first, QRectF(shown[0]->geometry()));
    QTest::mouseClick(shown[2], Qt::LeftButton);
    EXPECT_EQ(m_section->selected(), "api");
    EXPECT_EQ(tabs->markerRect(), first) << "the marker leaves from where it was";
    EXPECT_EQ(tabs->findChildren<QAbstractButton*>(QStringLiteral("mockups.tab")), shown) << "the tabs stay";
    EXPECT_TRUE(shown[2]->property("active").toBool());
    EXPECT_FALSE(shown[0]->property("active").toBool());
    const auto resting = [&] { return !SpringAnimation::running(*tabs, MockupTabs::markerMotion); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->markerRect() != first; }, 5000)) << "it moves";
    QTest::mouseClick(shown[1], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(resting, 5000));
    EXPECT_EQ(tabs->markerRect(), QRectF(shown[1]->geometry())) << "it ends under the newest choice";
    Motion::shared().setReduced(true);
    QTest::mouseClick(shown[0], Qt::LeftButton);
    settle();
    EXPECT_SOON(resting());
    EXPECT_EQ_SOON(tabs->markerRect(), QRectF(shown[0]->geometry())) << "with motion reduced it lands at once";
}

// The change box: its field says what to write, takes the caret when the box opens, sends on
// Return and closes on Escape as Cancel does, keeping the text; a blank Return closes it too.
TEST_F(Mockups, TheChangeBoxFieldTakesTheCaretAndItsKeys)
{
    section("ATL-152");
    m_section->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_section.get()));
    auto* draft = m_section->findChild<QLineEdit*>(QStringLiteral("mockups.draft"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->placeholderText(), QStringLiteral("e.g. Put the countdown in the banner, not the button"));
    EXPECT_EQ(m_section->findChild<QWidget*>(QStringLiteral("mockups.draftFrame"))->height(), 32);
    click(QStringLiteral("mockups.request"));
    ASSERT_TRUE(draft->isVisibleTo(m_section.get()));
    EXPECT_TRUE(draft->hasFocus());
    QTest::keyClicks(draft, QStringLiteral("Count down in the banner"));
    QTest::keyClick(draft, Qt::Key_Escape);
    settle();
    EXPECT_SOON(!m_section->commenting());
    EXPECT_SOON(!draft->isVisibleTo(m_section.get()));
    EXPECT_EQ_SOON(draft->text(), QStringLiteral("Count down in the banner"));
    EXPECT_EQ_SOON(state().demo().steering().count("ATL-152"), 0u) << "Escape sends nothing";
    click(QStringLiteral("mockups.request"));
    EXPECT_TRUE(draft->hasFocus());
    EXPECT_EQ(draft->text(), QStringLiteral("Count down in the banner"));
    QTest::keyClick(draft, Qt::Key_Return);
    settle();
    ASSERT_EQ_SOON(state().demo().steering().at("ATL-152").size(), 1u);
    EXPECT_EQ_SOON(state().demo().steering().at("ATL-152").back().text, "Count down in the banner");
    EXPECT_SOON(!m_section->commenting());
    click(QStringLiteral("mockups.request"));
    QTest::keyClicks(draft, QStringLiteral("   "));
    QTest::keyClick(draft, Qt::Key_Return);
    settle();
    EXPECT_SOON(!m_section->commenting()) << "a blank request closes the box";
    EXPECT_EQ_SOON(state().demo().steering().at("ATL-152").size(), 1u);
}

TEST_F(Mockups, AReviewingTaskComparesItsScreenWithTheBuiltOne)
{
    section("ATL-150");
    EXPECT_EQ(text(QStringLiteral("mockups.match")), QStringLiteral("Built version matches the mockup \u00B7 97% visual match"));
    EXPECT_EQ(visible(QStringLiteral("mockups.difference")).size(), 2);
    EXPECT_EQ(visible(QStringLiteral("mockScreen")).size(), 1);
    click(QStringLiteral("mockups.compare.2"));
    EXPECT_EQ(m_section->compare(), MockupsRules::Compare::side);
    EXPECT_EQ(visible(QStringLiteral("mockScreen")).size(), 2);
    click(QStringLiteral("mockups.tab"));
    EXPECT_EQ(m_section->compare(), MockupsRules::Compare::side) << "switching tabs keeps the mode";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("mockups-side-by-side"), [&] {
        auto view = std::make_unique<MockupsSection>(state(), "ATL-150");
        view->setCompare(MockupsRules::Compare::side);
        view->resize(760, 560);
        return view;
    }));
}

TEST_F(Mockups, DrawnScreensPinTheirNotes)
{
    EXPECT_EQ(MockScreen::pins("loginDefault", true), (std::vector<int>{}));
    EXPECT_EQ(MockScreen::pins("loginLockedOut", true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MockScreen::pins("loginLockedOut", false), (std::vector<int>{}));
    EXPECT_EQ(MockScreen::pins("sessionsConfirm", true), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(MockScreen::texts("sessions", true).back(), "Sign out of all devices");
    EXPECT_EQ(MockScreen::texts("sessions", false).front(), "Now");
    EXPECT_EQ(TerminalMock::color(TermMockLine::Style::command), QColor(0x4E, 0xD3, 0x8B));
    // Each list row starts with its thing's symbol, drawn in the muted grey in a 16-point slot.
    const struct {
        const char* screen;
        QRect slot;
    } symbolRows[] = {{"sessions", {146, 44, 16, 30}}, {"sessions", {146, 104, 16, 30}}, {"passkeys", {26, 74, 16, 30}}, {"passkeys", {26, 104, 16, 30}}};
    for (const auto& row : symbolRows) {
        MockScreen screen(row.screen, false, false, false);
        screen.resize(480, screen.sizeHint().height());
        const QImage drawn = screen.grab().toImage();
        int inked = 0;
        for (int y = row.slot.top(); y <= row.slot.bottom(); ++y)
            for (int x = row.slot.left(); x <= row.slot.right(); ++x)
                inked += qGray(drawn.pixel(x, y)) < 200;
        EXPECT_GT(inked, 10) << row.screen << " " << row.slot.y();
    }
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("mockups-terminal"), [&] {
        auto view = std::make_unique<MockupsSection>(state(), "ATL-147");
        view->resize(760, 520);
        return view;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("mockups-locked-out"), [&] {
        auto view = std::make_unique<MockupsSection>(state(), "ATL-152");
        view->resize(760, 700);
        return view;
    }));
}

// The sample HTML mockup, drawn by the web engine without its scripts, in both schemes.
TEST_F(Mockups, AnHtmlMockupRenders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("mockups-html"), [&] {
        auto view = std::make_unique<MockupsSection>(state(), "ATL-161");
        view->select("passkeys-html");
        view->resize(760, 640);
        view->show();
        auto* page = view->findChild<SandboxedPage*>();
        EXPECT_TRUE(page);
        // The page has drawn at its laid-out size once its white card reaches the view's middle: the
        // engine's first picture, at the size the view had before layout, holds only its grey there.
        const auto drawn = [page] {
            const QImage picture = page->view().grab().toImage();
            return !picture.isNull() && picture.pixel(picture.width() / 2, picture.height() / 2) == qRgb(0xff, 0xff, 0xff);
        };
        EXPECT_TRUE(page && QTest::qWaitFor(drawn, 30000));
        return view;
    }));
}

Wire::ServerToClientSnapshot withMockup()
{
    auto first = livetest::snapshot();
    Wire::Task task = livetest::task("t1");
    task.state = Wire::TaskState::planning;
    task.agent = "builder";
    Wire::Mockup mockup;
    mockup.id = "m1";
    mockup.title = "Terminal";
    mockup.kind = "terminal";
    mockup.version = 1;
    mockup.lines = {Wire::MockLine{"$ ls", "command", std::nullopt}};
    task.mockups = {mockup};
    first.tasks = {task};
    return first;
}

TEST_F(Mockups, SignedInTheRequestGoesToTheFactoryAndOfflineTheDraftStays)
{
    goLiveWith(withMockup());
    section("t1");
    ASSERT_TRUE(m_section->isVisible());
    m_section->setCommenting(true);
    auto* draft = m_section->findChild<QLineEdit*>(QStringLiteral("mockups.draft"));
    ASSERT_TRUE(draft->isVisibleTo(m_section.get()));
    draft->setText(QStringLiteral(" Show the exit code "));
    m_section->send();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.mockupChange","id":"t1","mockup":"m1","text":"Show the exit code"})"));
    EXPECT_TRUE(draft->text().isEmpty());
    dropConnection();
    m_section->setCommenting(true);
    draft->setText(QStringLiteral("Keep me"));
    m_section->send();
    EXPECT_EQ(draft->text(), QStringLiteral("Keep me")) << "a request that could not be sent keeps its draft";
    EXPECT_TRUE(m_section->commenting());
}

// A double click anywhere on a framed HTML mockup opens it large, as its expand button does; the
// web view hands input to a child of its own, so the click goes where a person's would.
TEST_F(Mockups, ADoubleClickOnAnHtmlMockupOpensItLarge)
{
    auto first = livetest::snapshot();
    Wire::Task task = livetest::task("t1");
    task.state = Wire::TaskState::planning;
    Wire::Mockup mockup;
    mockup.id = "m1";
    mockup.title = "Sign-in page";
    mockup.kind = "html";
    mockup.url = "https://example.test/sign-in";
    mockup.html = "<html><body><h1>Sign in</h1></body></html>";
    mockup.version = 1;
    task.mockups = {mockup};
    first.tasks = {task};
    goLiveWith(first);
    section("t1");
    auto* page = m_section->findChild<SandboxedPage*>();
    ASSERT_TRUE(page);
    // The innermost widget the page holds: the one that takes a person's clicks.
    const QList<QWidget*> inside = page->findChildren<QWidget*>();
    ASSERT_FALSE(inside.isEmpty());
    QWidget* target = inside.back();
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_FALSE(state().lightbox()) << "a single click stays on the page";
    doubleClick(target);
    ASSERT_TRUE(state().lightbox());
    const auto* large = std::get_if<ProofLightbox::Page>(&state().lightbox()->proof);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->html, "<html><body><h1>Sign in</h1></body></html>");
}

} // namespace
} // namespace mockupstest
