// The demo's window left alone: once what it shows has settled, nothing in it runs, so an idle app
// takes no share of the processor.

#include "ShellFixture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QPaintEvent>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <map>
#include <string>

#include <TarvoZezuzoz/tests/Support/ApplicationEventWatch.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace {

using namespace shelltest;

// Counts, for the whole application, the timer ticks and repaints delivered, by the class of the
// object they reach.
class WorkCounter final : public ApplicationEventWatch {
public:
    WorkCounter()
    {
        m_sinceWork.start();
        m_age.start();
    }

    // The repaints of the board's card lists, and the largest area one of them covered.
    int cardRepaints() const { return m_cardRepaints; }
    int largestCardRepaint() const { return m_largestCardRepaint; }
    // Where the largest repaint of a card list was, in the list's viewport.
    const std::string& largestCardRepaintPlace() const { return m_largest; }
    // How long since the last tick or repaint, or since counting began.
    qint64 quietFor() const { return m_sinceWork.elapsed(); }
    // How long it has counted.
    qint64 age() const { return m_age.elapsed(); }
    std::string breakdown() const
    {
        std::string text;
        for (const auto& [what, count] : m_counts)
            text += what + ": " + std::to_string(count) + "\n";
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer || type == QEvent::UpdateRequest || type == QEvent::Paint) {
            m_sinceWork.restart();
            if (type == QEvent::Paint && watched->parent() && qstrcmp(watched->parent()->metaObject()->className(), "ColumnCards") == 0) {
                const QRect painted = static_cast<QPaintEvent*>(event)->region().boundingRect();
                ++m_cardRepaints;
                const QSize viewport = static_cast<QWidget*>(watched)->size();
                if (painted.width() * painted.height() > m_largestCardRepaint)
                    m_largest = QStringLiteral("%1x%2 of a %3x%4 list").arg(painted.width()).arg(painted.height()).arg(viewport.width()).arg(viewport.height()).toStdString();
                m_largestCardRepaint = std::max(m_largestCardRepaint, painted.width() * painted.height());
            }
            QString what = QString::fromLatin1(watched->metaObject()->className());
            if (!watched->objectName().isEmpty())
                what += QLatin1Char(' ') + watched->objectName();
            if (const QObject* parent = watched->parent())
                what += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className()) + QLatin1Char(' ') + parent->objectName();
            what += type == QEvent::Timer ? QStringLiteral(" (timer)") : QStringLiteral(" (paint)");
            ++m_counts[what.toStdString()];
        }
        return false;
    }

private:
    int m_cardRepaints = 0;
    int m_largestCardRepaint = 0;
    QElapsedTimer m_sinceWork;
    QElapsedTimer m_age;
    std::string m_largest;
    std::map<std::string, int> m_counts;
};

class IdleTest : public ShellFixture {
protected:
    // Longer than any delay a settling change waits out, shorter than the wait allows.
    static constexpr qint64 quietSpan = 1500;

    IdleTest()
    {
        launch({"app", "-mock", "YES"});
        // The app as a person runs it, with its animations.
        Motion::shared().setReduced(false);
    }
};

// The board's planning card shows a spinner: it turns, and only it is drawn again, never the cards
// around it that stay as they are.
TEST_F(IdleTest, OnTheBoardOnlyTheSpinnerIsDrawnAgain)
{
    window({1400, 900});
    settle();
    ASSERT_SOON(find(QStringLiteral("BoardView")) || window().findChild<QListView*>()) << "the demo opens on a goal's board";
    // The window's first paints end before the spinner's turns are counted.
    WorkCounter settling;
    ASSERT_TRUE(QTest::qWaitFor([&] { return settling.age() > 3000 && settling.cardRepaints() > 0; }, 15000)) << "no card moves on the board";
    WorkCounter turning;
    ASSERT_TRUE(QTest::qWaitFor([&] { return turning.cardRepaints() >= 4; }, 5000)) << "the spinner stopped";
    // A card's footer row, not a column of cards.
    EXPECT_LT(turning.largestCardRepaint(), 250 * 40) << turning.largestCardRepaintPlace();
}

TEST_F(IdleTest, ADemoWindowLeftAloneRunsNothing)
{
    struct Row {
        const char* page;
    };
    const Row rows[] = {{"inbox"}, {"myTasks"}, {"activity"}, {"docs"}};
    window({1400, 900});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        state().setDestination(Destination::fromArgument(row.page));
        settle();
        // The page's layouts, fades and first paints end, and then nothing on screen changes (the
        // app's clock stands still): the window goes quiet, with no tick and no repaint for a while.
        WorkCounter work;
        EXPECT_TRUE(QTest::qWaitFor([&] { return work.quietFor() > quietSpan; }, 15000)) << work.breakdown();
    }
}

} // namespace
