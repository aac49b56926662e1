// The sidebar's update footer: what it shows in each phase of the app's update, and what its
// controls do to the updater, played on the update demo.

#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Views/Sidebar/UpdateFooter.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace shelltest;
using Face = UpdateFooter::Face;
using Action = UpdatePhase::Action;
using P = UpdatePhase;

struct FaceRow {
    const char* name;
    UpdatePhase phase;
    bool releaseNotes;
    std::optional<Face> expected;
};

Face face(Face::Lead lead, std::optional<double> ring, const char* title, std::optional<QString> inlineDetail,
          std::optional<Face::Button> button, bool dismissible, std::optional<QString> detailLine, bool whatsNew)
{
    return Face{lead, ring, QString::fromUtf8(title), std::move(inlineDetail), std::move(button), dismissible, std::move(detailLine), whatsNew};
}

TEST(UpdateFooterFace, FollowsThePhase)
{
    using Lead = Face::Lead;
    const Face::Button cancel{QStringLiteral("Cancel"), false, Action::cancel};
    const FaceRow rows[] = {
        {"idle", P{P::Idle{}}, true, std::nullopt},
        {"up to date", P{P::UpToDate{}}, true, std::nullopt},
        {"an offer with notes", P{P::Available{"0.2.0"}}, true,
         face(Lead::offer, std::nullopt, "Update available", std::nullopt, Face::Button{QStringLiteral("Update"), true, Action::install}, true,
              QStringLiteral("Version 0.2.0"), true)},
        {"an offer without notes", P{P::Available{"0.2.0"}}, false,
         face(Lead::offer, std::nullopt, "Update available", std::nullopt, Face::Button{QStringLiteral("Update"), true, Action::install}, true,
              QStringLiteral("Version 0.2.0"), false)},
        {"a download of unknown size spins", P{P::Downloading{300, 0}}, true,
         face(Lead::ring, std::nullopt, "Downloading", std::nullopt, cancel, false, std::nullopt, false)},
        {"a download past its size is full, never beyond", P{P::Downloading{1200, 1000}}, true,
         face(Lead::ring, 1.0, "Downloading", QStringLiteral("100%"), cancel, false, std::nullopt, false)},
        {"a download under way", P{P::Downloading{420, 1000}}, true,
         face(Lead::ring, 0.42, "Downloading", QStringLiteral("42%"), cancel, false, std::nullopt, false)},
        {"preparing offers no button", P{P::Extracting{1.4}}, true,
         face(Lead::ring, 1.0, "Preparing", QStringLiteral("100%"), std::nullopt, false, std::nullopt, false)},
        {"an unpacking share that is not a number draws an empty ring", P{P::Extracting{std::numeric_limits<double>::quiet_NaN()}}, true,
         face(Lead::ring, 0.0, "Preparing", QStringLiteral("0%"), std::nullopt, false, std::nullopt, false)},
        {"checking", P{P::Checking{}}, true, face(Lead::ring, std::nullopt, "Checking…", std::nullopt, cancel, false, std::nullopt, false)},
        {"installing", P{P::Installing{}}, true, face(Lead::ring, std::nullopt, "Installing", std::nullopt, std::nullopt, false, std::nullopt, false)},
        {"ready", P{P::ReadyToRelaunch{"0.2.0"}}, true,
         face(Lead::relaunch, std::nullopt, "Update ready", std::nullopt, Face::Button{QStringLiteral("Relaunch"), true, Action::relaunch}, false,
              QStringLiteral("Relaunch for 0.2.0"), true)},
        {"a failure has no notes link", P{P::Failed{"The download was cut off"}}, true,
         face(Lead::failure, std::nullopt, "Couldn't update", std::nullopt, Face::Button{QStringLiteral("Retry"), false, Action::retry}, true,
              QStringLiteral("The download was cut off"), false)},
    };
    for (const FaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UpdateFooter::faceOf(row.phase, row.releaseNotes), row.expected);
    }
}

// Where the footer's row stood in the sidebar's column each time the row or the footer was drawn,
// where the sidebar above it ended then, and how faint the row was.
class MotionTrail final : public QObject {
public:
    struct Step {
        int rowTop;
        int sidebarBottom;
        double opacity;
    };

    // The footer's row is looked up each time: the footer makes it again when the update changes.
    MotionTrail(QWidget& footer, QWidget& sidebar, QWidget& column) : m_footer(footer), m_sidebar(sidebar), m_column(column)
    {
        footer.installEventFilter(this);
        watchRow();
    }

    const std::vector<Step>& steps() const { return m_steps; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            watchRow();
        QWidget* row = currentRow();
        if (event->type() == QEvent::Paint && row)
            m_steps.push_back({row->mapTo(&m_column, QPoint(0, 0)).y(), m_sidebar.geometry().bottom() + 1, opacityOf(*row)});
        return false;
    }

private:
    QWidget* currentRow() const { return m_footer.findChild<QWidget*>(QStringLiteral("updateFooter.content"), Qt::FindDirectChildrenOnly); }
    void watchRow()
    {
        if (QWidget* row = currentRow())
            row->installEventFilter(this);
    }
    static double opacityOf(const QWidget& widget)
    {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
        return fade ? fade->opacity() : 1.0;
    }

    QWidget& m_footer;
    QWidget& m_sidebar;
    QWidget& m_column;
    std::vector<Step> m_steps;
};

class UpdateFooterTest : public ShellFixture {
protected:
    void TearDown() override
    {
        QObject::disconnect(m_offerWatch);
        ShellFixture::TearDown();
        qunsetenv("TARVO_UPDATE_DEMO");
    }
    QAbstractButton* control(const char* name) { return find<QAbstractButton>(QString::fromLatin1(name)); }
    QWidget* row() { return find(QStringLiteral("updateFooter.content")); }
    // Plays the update demo to its offer; `offered` runs once the footer has taken the offer.
    void offer(std::function<void()> offered)
    {
        m_offerWatch = QObject::connect(&state().updater(), &Updater::phaseChanged, [this, offered = std::move(offered)] {
            if (state().updater().phase().is<P::Available>())
                offered();
        });
        qputenv("TARVO_UPDATE_DEMO", "1");
        state().updater().start();
        clock.advance(2s);
        settle();
    }

private:
    QMetaObject::Connection m_offerWatch;
};

// The footer comes up from the sidebar's bottom edge while it fades in, and goes back down there
// fading out when the offer is put away, hiding once it is gone. The sidebar above gives it room as
// it comes and takes the room back as it goes: its rows move with the footer's, no empty band
// between them and no jump.
TEST_F(UpdateFooterTest, TheFooterRisesFromTheBottomEdgeAndSinksBackOutWithTheSidebarAboveIt)
{
    window({1400, 860});
    Motion::shared().setReduced(false);
    const auto restore = qScopeGuard([] { Motion::shared().setReduced(true); });
    // The footer of the sidebar on screen.
    QWidget* footer = nullptr;
    for (QWidget* candidate : window().findChildren<QWidget*>(QStringLiteral("UpdateFooter")))
        if (candidate->parentWidget()->isVisible())
            footer = candidate;
    ASSERT_TRUE(footer);
    const auto row = [footer] { return footer->findChild<QWidget*>(QStringLiteral("updateFooter.content")); };
    QWidget* column = footer->parentWidget();
    QWidget* sidebar = column->findChild<QWidget*>(QStringLiteral("ZezuzozSidebar"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(sidebar);
    const int bottom = column->height();
    std::unique_ptr<MotionTrail> coming;
    int rowHeight = 0;
    offer([&] {
        if (coming)
            return;
        QWidget* shown = row();
        ASSERT_NE(shown, nullptr);
        rowHeight = shown->sizeHint().height();
        coming = std::make_unique<MotionTrail>(*footer, *sidebar, *column);
    });
    ASSERT_SOON(coming != nullptr);
    EXPECT_GT(rowHeight, 0);
    EXPECT_SOON(row() && row()->mapTo(column, QPoint(0, 0)).y() == bottom - rowHeight && !row()->graphicsEffect())
        << "it arrives in its place, drawn plainly";
    EXPECT_EQ(sidebar->geometry().bottom() + 1, bottom - rowHeight);
    ASSERT_FALSE(coming->steps().empty());
    EXPECT_GT(coming->steps().front().rowTop, bottom - rowHeight) << "it starts below its place";
    for (std::size_t at = 0; at < coming->steps().size(); ++at) {
        const MotionTrail::Step& step = coming->steps()[at];
        EXPECT_EQ(step.rowTop, step.sidebarBottom) << "the sidebar ends where the row begins, step " << at;
        if (at > 0)
            EXPECT_LE(step.rowTop, coming->steps()[at - 1].rowTop) << "only ever upwards";
    }
    coming.reset();
    ASSERT_SOON(shows(QStringLiteral("updateFooter.dismiss")));

    MotionTrail going(*footer, *sidebar, *column);
    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("updateFooter.dismiss")), Qt::LeftButton);
    ASSERT_TRUE(state().updater().phase().is<P::Idle>());
    EXPECT_TRUE(footer->isVisible()) << "it stays for its way out";
    EXPECT_SOON(!footer->isVisible()) << "and hides once it is gone";
    EXPECT_EQ_SOON(sidebar->geometry().bottom() + 1, bottom) << "the sidebar has its room back";
    ASSERT_FALSE(going.steps().empty()) << "it moved on its way out";
    EXPECT_GT(going.steps().back().rowTop, bottom - rowHeight / 4) << "its last frame nearly down at the bottom edge";
    EXPECT_LT(going.steps().back().opacity, 0.1) << "faded out";
    for (std::size_t at = 0; at < going.steps().size(); ++at) {
        const MotionTrail::Step& step = going.steps()[at];
        EXPECT_EQ(step.rowTop, step.sidebarBottom) << "the sidebar follows the row down, step " << at;
        if (at > 0)
            EXPECT_GE(step.rowTop, going.steps()[at - 1].rowTop) << "only ever downwards";
    }
}

TEST_F(UpdateFooterTest, WithMotionReducedTheFooterComesAndGoesAtOnce)
{
    window({1400, 860});
    ASSERT_TRUE(Motion::shared().reduced()) << "as every view test starts";
    std::optional<int> startY;
    offer([&] { startY = row() ? std::optional<int>(row()->y()) : std::nullopt; });
    ASSERT_SOON(startY.has_value());
    EXPECT_EQ(startY, 0) << "in its place from the start";
    EXPECT_EQ(find(QStringLiteral("UpdateFooter"))->height(), row()->height()) << "with its whole room";
    EXPECT_FALSE(row()->graphicsEffect());
    ASSERT_SOON(shows(QStringLiteral("updateFooter.dismiss")));
    QTest::mouseClick(control("updateFooter.dismiss"), Qt::LeftButton);
    EXPECT_FALSE(shows(QStringLiteral("UpdateFooter"))) << "gone at once";
}

TEST_F(UpdateFooterTest, TheSidebarsFooterOffersTheUpdateFollowsItAndGoesWhenItEnds)
{
    window({1400, 860});
    ASSERT_TRUE(shows(QStringLiteral("ZezuzozSidebar")));
    EXPECT_FALSE(shows(QStringLiteral("UpdateFooter"))) << "nothing going on, no footer";

    qputenv("TARVO_UPDATE_DEMO", "1");
    state().updater().start();
    clock.advance(2s);
    settle();
    ASSERT_SOON(shows(QStringLiteral("UpdateFooter")));
    EXPECT_EQ_SOON(labelText(QStringLiteral("updateFooter.title")), QStringLiteral("Update available"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("updateFooter.detail")), QStringLiteral("Version 0.2.0"));
    EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("updateFooter.button"))->face().label, QStringLiteral("Update"));
    EXPECT_SOON(shows(QStringLiteral("updateFooter.dismiss")));
    EXPECT_EQ_SOON(shows(QStringLiteral("updateFooter.whatsNew")), state().updater().releaseNotesURL().has_value());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QWidget* column = find(QStringLiteral("sidebar.column"));
        ASSERT_NE(column, nullptr);
        window().setPalette(Theme::palette(scheme));
        settle();
        QString file = QStringLiteral("update-footer-offer-");
        file += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(column->grab().toImage().save(renderPath(file)));
    }
    if (QAbstractButton* whatsNew = control("updateFooter.whatsNew")) {
        QTest::mouseClick(whatsNew, Qt::LeftButton);
        EXPECT_TRUE(state().updater().showsReleaseNotes());
        state().updater().setShowsReleaseNotes(false);
    }

    QTest::mouseClick(control("updateFooter.button"), Qt::LeftButton);
    for (int step = 0; step < 30; ++step)
        clock.advance(100ms);
    settle();
    ASSERT_SOON(state().updater().phase().is<P::Downloading>());
    EXPECT_EQ_SOON(labelText(QStringLiteral("updateFooter.title")), QStringLiteral("Downloading"));
    const auto progress = [this] {
        auto* shown = find<EqualDigitsLabel>(QStringLiteral("updateFooter.progress"));
        return shown ? shown->text() : QStringLiteral("(no progress of equal digits)");
    };
    EXPECT_SOON(progress().endsWith(QLatin1Char('%'))) << progress().toStdString();
    EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("updateFooter.button"))->face().label, QStringLiteral("Cancel"));
    EXPECT_SOON(!shows(QStringLiteral("updateFooter.dismiss"))) << "a download is cancelled, not put away";
    window().setPalette(Theme::palette(Scheme::light));
    settle();
    EXPECT_TRUE(find(QStringLiteral("sidebar.column"))->grab().toImage().save(renderPath(QStringLiteral("update-footer-downloading-light"))));

    QTest::mouseClick(control("updateFooter.button"), Qt::LeftButton);
    settle();
    EXPECT_SOON(state().updater().phase().is<P::Idle>());
    EXPECT_SOON(!shows(QStringLiteral("UpdateFooter")));
}

TEST_F(UpdateFooterTest, TheCrossPutsTheOfferAway)
{
    window({1400, 860});
    qputenv("TARVO_UPDATE_DEMO", "1");
    state().updater().start();
    clock.advance(2s);
    settle();
    ASSERT_SOON(shows(QStringLiteral("updateFooter.dismiss")));
    EXPECT_EQ_SOON(control("updateFooter.dismiss")->toolTip(), QStringLiteral("Not now"));
    QTest::mouseClick(control("updateFooter.dismiss"), Qt::LeftButton);
    settle();
    EXPECT_SOON(state().updater().phase().is<P::Idle>());
    EXPECT_SOON(!shows(QStringLiteral("UpdateFooter")));
}

} // namespace
