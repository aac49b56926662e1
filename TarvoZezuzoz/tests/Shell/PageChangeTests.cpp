// A page the destination asks for is made in one turn of the event loop and shown in a later one,
// the old page showing until then; a page no longer asked for by the time it would show is dropped
// unseen, and the page shown stays.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Inbox/InboxView.h>
#include <TarvoZezuzoz/Views/MyTasks/MyTasksView.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QCoreApplication>
#include <QTimer>

#include <optional>

namespace shelltest {
namespace {

// Counts the event loop's turns, and notes in which turn an inbox page was made and in which it
// first showed, with the page the router showed as it came.
class InboxPageTurns final : public QObject {
public:
    explicit InboxPageTurns(DestinationRouter& router) : m_router(router)
    {
        QObject::connect(&m_ticks, &QTimer::timeout, &m_ticks, [this] { ++turn; });
        m_ticks.start(0);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InboxPageTurns() override { QCoreApplication::instance()->removeEventFilter(this); }
    InboxPageTurns(const InboxPageTurns&) = delete;
    InboxPageTurns& operator=(const InboxPageTurns&) = delete;

    int turn = 0;
    std::optional<int> made;
    std::optional<int> shown;
    const QWidget* pageAsItCame = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The page's first event comes as it makes its parts.
        if (!qobject_cast<InboxView*>(watched))
            return false;
        if (!made) {
            made = turn;
            pageAsItCame = m_router.page();
        }
        if (event->type() == QEvent::Show && !shown)
            shown = turn;
        return false;
    }

private:
    DestinationRouter& m_router;
    QTimer m_ticks;
};

class PageChangeTest : public ShellFixture {
protected:
    // The page area alone in its window, showing my tasks.
    DestinationRouter& router()
    {
        if (!m_router) {
            state().setDestination(Destination(Destination::Kind::myTasks));
            m_router = std::make_unique<DestinationRouter>(state());
            m_router->setPalette(Theme::palette(Scheme::light));
            m_router->resize(1000, 700);
            m_router->show();
        }
        return *m_router;
    }

private:
    std::unique_ptr<DestinationRouter> m_router;
};

TEST_F(PageChangeTest, TheOldPageShowsUntilTheTurnAfterTheNewOneIsMade)
{
    QWidget* const myTasks = router().page();
    ASSERT_TRUE(qobject_cast<MyTasksView*>(myTasks));
    InboxPageTurns turns(router());
    state().setDestination(Destination(Destination::Kind::inbox));
    ASSERT_SOON(qobject_cast<InboxView*>(router().page()) && turns.shown);
    ASSERT_TRUE(turns.made);
    EXPECT_GT(*turns.shown, *turns.made) << "the page shows in a later turn than the one it was made in";
    EXPECT_EQ(turns.pageAsItCame, myTasks) << "the old page showed while the new one was made";
    EXPECT_TRUE(router().page()->isVisible());
    EXPECT_EQ(router().findChildren<MyTasksView*>().size(), 0) << "the old page is gone once the new one shows";
}

TEST_F(PageChangeTest, APageNoLongerAskedForBeforeItShowsIsDroppedAndTheShownPageStays)
{
    QWidget* const myTasks = router().page();
    InboxPageTurns turns(router());
    state().setDestination(Destination(Destination::Kind::inbox));
    ASSERT_SOON(turns.made);
    ASSERT_EQ(router().page(), myTasks);
    state().setDestination(Destination(Destination::Kind::myTasks));
    // Long enough for the dropped page to have shown, had it been kept.
    const int asked = turns.turn;
    ASSERT_SOON(turns.turn > asked + 3);
    EXPECT_EQ(router().page(), myTasks);
    EXPECT_TRUE(myTasks->isVisible());
    EXPECT_FALSE(turns.shown) << "the page made for the inbox never showed";
    EXPECT_EQ(router().findChildren<InboxView*>().size(), 0);
}

TEST_F(PageChangeTest, FlushingShowsTheNewPageAtOnce)
{
    router();
    state().setDestination(Destination(Destination::Kind::inbox));
    router().flush();
    ASSERT_TRUE(qobject_cast<InboxView*>(router().page()));
    EXPECT_TRUE(router().page()->isVisible());
    EXPECT_EQ(router().findChildren<MyTasksView*>().size(), 0);
}

// A page made apart and shown a turn later is laid out at its place's size: the composer's
// placeholder, fitted as its editor was resized, had wrapped at its writing page's width from before
// the page's own layout gave it its place's.
TEST_F(PageChangeTest, TheComposersPlaceholderWrapsInsideItsWritingPageInASmallWindow)
{
    window({720, 620});
    // The rail of factories narrows the page area in the turn the composer is asked for.
    state().windowLayout().setZezuzozRailPreference(true);
    state().composer().startCompose();
    settle();
    ThemedLabel* placeholder = nullptr;
    ASSERT_SOON((settle(), placeholder = find<ThemedLabel>(QStringLiteral("MarkdownEditorPlaceholder"))) && placeholder->isVisible());
    const QWidget& page = *placeholder->parentWidget();
    EXPECT_SOON(placeholder->geometry().right() < page.width()) << placeholder->geometry().right() << " against a page " << page.width() << " wide";
    EXPECT_EQ(placeholder->height(), placeholder->heightForWidth(placeholder->width())) << "the placeholder is as tall as its wrapped lines";
}

} // namespace
} // namespace shelltest
