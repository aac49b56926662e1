// The docs screen, the decisions screen and the scratchpad over the app state, offscreen: demo mode
// on the sample data, and live against the fake factory.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Decisions/DecisionRow.h>
#include <TarvoZezuzoz/Views/Decisions/DecisionsView.h>
#include <TarvoZezuzoz/Views/Docs/DocRow.h>
#include <TarvoZezuzoz/Views/Docs/DocBadges.h>
#include <TarvoZezuzoz/Views/Docs/DocsView.h>
#include <TarvoZezuzoz/Views/Docs/GoalDocsSection.h>
#include <TarvoZezuzoz/Views/Scratchpad/ScratchpadView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace docsscreens {

class DocsScreens : public statetest::StateFixture {
protected:
    template <class View>
    View& open(QSize size = {1000, 640})
    {
        auto view = std::make_unique<View>(state());
        View& shown = *view;
        view->resize(size);
        view->setPalette(Theme::palette(Scheme::light));
        view->show();
        m_view = std::move(view);
        return shown;
    }

    template <class View>
    void render(View& view, const QString& name)
    {
        for (Scheme scheme : {Scheme::light, Scheme::dark}) {
            view.setPalette(Theme::palette(scheme));
            view.flush();
            EXPECT_TRUE(view.grab().save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }

    QStringList texts(const QString& name)
    {
        QStringList shown;
        for (auto* label : m_view->findChildren<QLabel*>(name))
            if (label->isVisibleTo(m_view.get()))
                shown << label->text();
        return shown;
    }

    static Wire::Doc doc(std::string id, std::string title, std::optional<std::string> goal, std::uint64_t updated)
    {
        Wire::Doc d;
        d.id = std::move(id);
        d.title = std::move(title);
        d.goal = std::move(goal);
        d.updatedAt = updated;
        d.createdBy = "tester";
        return d;
    }

    void TearDown() override { m_view.reset(); }

    std::unique_ptr<QWidget> m_view;
};

TEST_F(DocsScreens, docsScreenOfflineListsTheSampleDocAndCannotCreate)
{
    DocsView& docs = open<DocsView>();
    EXPECT_EQ(texts(QStringLiteral("docs.count")), QStringList{QStringLiteral("1")});
    const QWidget* title = docs.findChild<QWidget*>(QStringLiteral("docs.title"));
    const QWidget* count = docs.findChild<QWidget*>(QStringLiteral("docs.count"));
    ASSERT_TRUE(title && count);
    EXPECT_GE(count->x() - (title->x() + title->width()), 8) << "the count stands apart from the title";
    EXPECT_EQ(texts(QStringLiteral("docs.group")), QStringList{QStringLiteral("AUTH OVERHAUL")});
    EXPECT_EQ(texts(QStringLiteral("docRow.title")), QStringList{QStringLiteral("Docs in Tarvo Zezuzoz")});
    auto* create = docs.findChild<QPushButton*>(QStringLiteral("docs.new"));
    EXPECT_FALSE(create->isEnabled());
    EXPECT_EQ(create->toolTip(), QStringLiteral("Sign in to make docs"));
    QMenu* menu = docs.row("demo")->makeMenu(&docs);
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Copy link")}));
    state().notesAndDocs().setCreatingDoc(true);
    docs.flush();
    EXPECT_FALSE(state().notesAndDocs().creatingDoc());
    QTest::mouseClick(docs.row("demo"), Qt::LeftButton);
    EXPECT_EQ(state().navigation().destination(), Destination::doc("demo"));
    render(docs, QStringLiteral("docs-demo"));
}

TEST_F(DocsScreens, docsScreenLiveGroupsDocsAndKeepsARenameOpenAcrossUpdates)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.docs = std::vector<Wire::Doc>{doc("d1", "Plan", "g1", 2000), doc("d2", "Notes", std::nullopt, 3000),
                                        doc("d3", "Spec", "g2", 1000)};
    first.docs->push_back(doc("d4", "Old", "g1", 5000));
    first.docs->back().archived = true;
    livetest::FakeSocket socket = live(first);
    DocsView& docs = open<DocsView>();
    docs.flush();
    EXPECT_EQ(texts(QStringLiteral("docs.count")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(texts(QStringLiteral("docs.group")), (QStringList{QStringLiteral("LAUNCH"), QStringLiteral("POLISH"), QStringLiteral("NO GOAL")}));
    EXPECT_TRUE(docs.findChild<QPushButton*>(QStringLiteral("docs.new"))->isEnabled());
    DocRow* plan = docs.row("d1");
    plan->startRename();
    auto* field = plan->findChild<QLineEdit*>(QStringLiteral("docRow.rename"));
    field->setText(QStringLiteral("Plan v2  "));
    Wire::Doc touched = doc("d1", "Plan", "g1", 9000);
    touched.openThreads = 2;
    deliver(socket, Wire::ServerToClientDocUpdated{touched}, [&] { return client().feed().docs().front().updatedAt == 9000; });
    docs.flush();
    EXPECT_EQ(docs.row("d1"), plan);
    EXPECT_TRUE(plan->renaming());
    EXPECT_EQ(field->text(), QStringLiteral("Plan v2  "));
    render(docs, QStringLiteral("docs-live"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(plan->renaming());
    ASSERT_TRUE(livetest::waitUntil([&] {
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type") == "doc.rename")
                return frame.as_object().at("title") == "Plan v2";
        return false;
    }));
}

Wire::Decision decision(std::string id, const char* status, std::string by, std::uint64_t at)
{
    Wire::Decision d;
    d.id = std::move(id);
    d.doc = "d1";
    d.goal = "g1";
    d.question = "Ship passkeys first?";
    d.status = Wire::DecisionStatus::fromRaw(status);
    d.proposedBy = std::move(by);
    d.proposedAt = at;
    return d;
}

TEST_F(DocsScreens, decisionsOfflineAreEmpty)
{
    DecisionsView& decisions = open<DecisionsView>();
    QStringList segments;
    for (auto* button : decisions.findChildren<QAbstractButton*>(QStringLiteral("decisions.status")))
        segments << button->text();
    EXPECT_EQ(segments, (QStringList{"Open 0", "Accepted 0", "Rejected 0", "Superseded 0", "All"}));
    // The statuses are the app's own segments in a well, not plain tool buttons: the chosen one
    // stands on a raised face in either scheme, as on every other segmented picker.
    auto* well = decisions.findChild<SegmentWell*>(QStringLiteral("decisions.statuses"));
    ASSERT_NE(well, nullptr);
    const QList<QAbstractButton*> statuses = decisions.findChildren<QAbstractButton*>(QStringLiteral("decisions.status"));
    for (auto* button : statuses) {
        EXPECT_NE(dynamic_cast<SegmentButton*>(button), nullptr) << button->text().toStdString();
        EXPECT_EQ(button->parentWidget(), well);
    }
    EXPECT_EQ(decisions.findChild<EmptyStateView*>(QStringLiteral("decisions.empty"))->state().title, QStringLiteral("No open decisions"));
    EXPECT_EQ(decisions.findChild<QComboBox*>(QStringLiteral("decisions.person"))->count(), 1);
    render(decisions, QStringLiteral("decisions-empty"));
}

TEST_F(DocsScreens, decisionsLiveFilterAndKeepTheChosenPersonAcrossUpdates)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.docs = std::vector<Wire::Doc>{doc("d1", "Plan", "g1", 1)};
    Wire::Decision decided = decision("x2", "accepted", "ann", 1000);
    decided.decidedBy = "bo";
    decided.decidedAt = 9000;
    decided.why = "Fewer moving parts.";
    first.decisions = std::vector<Wire::Decision>{decision("x1", "proposed", "ann", 5000), decided};
    livetest::FakeSocket socket = live(first);
    DecisionsView& decisions = open<DecisionsView>();
    decisions.flush();
    ASSERT_EQ(decisions.rows().size(), 1u);
    EXPECT_EQ(decisions.rows()[0]->decision().id, "x1");
    auto* person = decisions.findChild<QComboBox*>(QStringLiteral("decisions.person"));
    ASSERT_EQ(person->count(), 3);
    person->setCurrentIndex(person->findData(QStringLiteral("bo")));
    decisions.findChildren<QAbstractButton*>(QStringLiteral("decisions.status")).back()->click();
    decisions.flush();
    ASSERT_EQ(decisions.rows().size(), 1u);
    EXPECT_EQ(decisions.rows()[0]->decision().id, "x2");
    deliver(socket, Wire::ServerToClientDecisionUpdated{decision("x3", "proposed", "cy", 7000)},
            [&] { return client().feed().decisions().size() == 3; });
    decisions.flush();
    EXPECT_EQ(person->currentData().toString(), QStringLiteral("bo"));
    person->setCurrentIndex(0);
    decisions.flush();
    ASSERT_EQ(decisions.rows().size(), 3u);
    EXPECT_EQ(decisions.rows()[0]->decision().id, "x2");
    EXPECT_EQ(decisions.rows()[1]->decision().id, "x3");
    render(decisions, QStringLiteral("decisions-live"));
    QTest::mouseClick(decisions.rows()[0], Qt::LeftButton);
    EXPECT_EQ(state().navigation().destination(), Destination::doc("d1"));
}

// A live note's age is true as time goes by, not only when the factory last sent the notes, and
// the title a person is typing keeps its focus and its text.
TEST_F(DocsScreens, scratchpadAgesTickOnWhileItShows)
{
    clock.setWall(wallClock);
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.notes = {Wire::Note{"5b0c9a64-58a4-4a37-9c1e-0c9f3a8b7d21", "tester", "Idea", "Body", now - 90'000, std::nullopt}};
    livetest::FakeSocket socket = live(first);
    ScratchpadView& pad = open<ScratchpadView>();
    pad.flush();
    EXPECT_EQ_SOON(texts(QStringLiteral("note.age")), QStringList{QStringLiteral("1m")});
    QLineEdit* title = pad.titleField();
    ASSERT_TRUE(title);
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" more"));
    pad.flush();
    EXPECT_EQ(texts(QStringLiteral("note.age")), QStringList{QStringLiteral("1m")});
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(texts(QStringLiteral("note.age")), QStringList{QStringLiteral("11m")});
    EXPECT_EQ(pad.titleField(), title);
    EXPECT_EQ(title->text(), QStringLiteral("Idea more"));
    EXPECT_TRUE(title->hasFocus() || !title->window()->isActiveWindow());
}

TEST_F(DocsScreens, scratchpadEditsTheSelectedNoteAndConfirmsDeletes)
{
    ScratchpadView& pad = open<ScratchpadView>();
    pad.flush();
    ASSERT_EQ(state().notesAndDocs().notes().size(), 3u);
    EXPECT_EQ(state().notesAndDocs().selectedNote(), state().notesAndDocs().notes().front().id);
    EXPECT_EQ(texts(QStringLiteral("note.title")).size(), 3);
    QLineEdit* title = pad.titleField();
    ASSERT_TRUE(title);
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Fresh idea"));
    pad.flush();
    EXPECT_EQ(state().notesAndDocs().notes().front().title, "Fresh idea");
    EXPECT_EQ(pad.titleField(), title);
    EXPECT_EQ(texts(QStringLiteral("note.title")).front(), QStringLiteral("Fresh idea"));
    auto* turn = qobject_cast<PrimaryButton*>(pad.findChild<QAbstractButton*>(QStringLiteral("scratchpad.turn")));
    ASSERT_TRUE(turn) << "Turn into task lies on the accent";
    ASSERT_TRUE(turn->icon());
    EXPECT_EQ(turn->icon()->name, "arrow.right.square");
    for (const char* name : {"scratchpad.new", "scratchpad.delete"}) {
        auto* plate = qobject_cast<ChromeButton*>(pad.findChild<QAbstractButton*>(QLatin1String(name)));
        ASSERT_TRUE(plate) << name;
        EXPECT_EQ(plate->face().fill, std::optional<ThemeColor>(Theme::fill)) << name << " sits on the neutral fill";
        EXPECT_FALSE(plate->face().stroked) << name;
    }
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        pad.setPalette(Theme::palette(scheme));
        EXPECT_EQ(turn->shownFill(), Theme::accent.in(scheme)) << schemeName(scheme);
        EXPECT_EQ(turn->shownInk(), Theme::onAccent.in(scheme)) << schemeName(scheme);
    }
    pad.setPalette(Theme::palette(Scheme::light));
    render(pad, QStringLiteral("scratchpad-demo"));

    const QUuid first = state().notesAndDocs().notes().front().id;
    state().notesAndDocs().setDeletingNote(first);
    pad.flush();
    ASSERT_TRUE(pad.deleteDialog());
    EXPECT_EQ(pad.deleteDialog()->text(), QStringLiteral("Delete \u201CFresh idea\u201D?"));
    for (QAbstractButton* button : pad.deleteDialog()->buttons())
        if (button->text() == QStringLiteral("Delete Note"))
            button->click();
    pad.flush();
    EXPECT_EQ(state().notesAndDocs().notes().size(), 2u);
    EXPECT_EQ(state().notesAndDocs().selectedNote(), state().notesAndDocs().notes().front().id);
    EXPECT_FALSE(state().notesAndDocs().deletingNote());

    state().notesAndDocs().setNotes({});
    pad.flush();
    EXPECT_FALSE(state().notesAndDocs().selectedNote());
    EXPECT_TRUE(pad.findChild<QWidget*>(QStringLiteral("scratchpad.noNotes"))->isVisibleTo(&pad));
    render(pad, QStringLiteral("scratchpad-empty"));
}

} // namespace docsscreens

namespace docsscreens {

TEST_F(DocsScreens, goalDocsSectionListsTheGoalsDocsWithTheirBadges)
{
    auto demo = std::make_unique<GoalDocsSection>(state(), "Auth overhaul");
    demo->resize(600, 200);
    EXPECT_TRUE(demo->row("demo"));
    EXPECT_FALSE(demo->findChild<QPushButton*>(QStringLiteral("goalDocs.new"))->isVisibleTo(demo.get()));
    auto other = std::make_unique<GoalDocsSection>(state(), "Billing v2");
    EXPECT_FALSE(other->row("demo"));
    EXPECT_TRUE(other->findChild<QWidget*>(QStringLiteral("goalDocs.none"))->isVisibleTo(other.get()));

    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Doc plan = doc("d1", "Plan", "g1", 2);
    plan.openThreads = 2;
    Wire::Doc spec = doc("d2", "Spec", "g1", 1);
    spec.openThreads = 1;
    first.docs = std::vector<Wire::Doc>{plan, spec, doc("d3", "Elsewhere", "g2", 3)};
    first.decisions = std::vector<Wire::Decision>{decision("x1", "proposed", "ann", 1), decision("x2", "accepted", "ann", 2)};
    livetest::FakeSocket socket = live(first);
    GoalDocsSection section(state(), "Launch");
    section.resize(600, 200);
    section.show();
    section.flush();
    EXPECT_TRUE(section.row("d1") && section.row("d2"));
    EXPECT_FALSE(section.row("d3"));
    EXPECT_EQ(section.findChild<ThemedLabel*>(QStringLiteral("goalDocs.count"))->text(), QStringLiteral("2"));
    const QWidget* heading = section.findChild<QWidget*>(QStringLiteral("goalDocs.title"));
    ASSERT_TRUE(heading);
    EXPECT_GE(section.findChild<QWidget*>(QStringLiteral("goalDocs.count"))->x() - (heading->x() + heading->width()), 8)
        << "the count stands apart from the heading";
    EXPECT_EQ(section.findChild<ThreadBadge*>()->count(), 3);
    EXPECT_EQ(section.findChild<DecisionBadge*>()->count(), 1);
    EXPECT_TRUE(section.findChild<QPushButton*>(QStringLiteral("goalDocs.new"))->isVisibleTo(&section));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        section.setPalette(Theme::palette(scheme));
        EXPECT_TRUE(section.grab().save(renderPath(QStringLiteral("goal-docs-") + QLatin1String(schemeName(scheme)))));
    }
}

} // namespace docsscreens
