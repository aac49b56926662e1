// A goal's memory list and its painted rows over the fake factory, offscreen.

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/Memory/MemoryList.h>
#include <TarvoZezuzoz/Views/Memory/MemoryListView.h>
#include <TarvoZezuzoz/Views/Memory/MemoryRowLayout.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace memorylist {

Wire::Memory memory(std::string id, const char* status, std::string text, std::uint64_t updated, const char* kind = "fact")
{
    Wire::Memory m;
    m.id = std::move(id);
    m.scope = {Wire::MemoryScopeKind::goal, std::string("g1")};
    m.status = Wire::MemoryStatus::fromRaw(status);
    m.kind = Wire::MemoryKind::fromRaw(kind);
    m.text = std::move(text);
    m.updatedAt = updated;
    m.source.by = "tester";
    m.source.task = "t1";
    m.tags = {"auth"};
    return m;
}

// Counts the paint events of the widget it watches.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget& watched) { watched.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A snapshot whose goal holds one active and one proposed memory.
Wire::ServerToClientSnapshot activeAndProposed()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Tokens rotate daily.", 2), memory("m2", "proposed", "Use passkeys.", 3)};
    return first;
}

class MemoryListTest : public statetest::StateFixture {
protected:
    static std::vector<boost::json::object> sentOf(const livetest::FakeSocket& socket, const char* type)
    {
        std::vector<boost::json::object> found;
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type") == type)
                found.push_back(frame.as_object());
        return found;
    }

    // The list of goal g1's memories with its scope picker, shown and caught up.
    std::unique_ptr<MemoryList> goalList(Wire::MemoryStatus status = Wire::MemoryStatus::active, QSize size = {700, 300})
    {
        MemoryFilter filter;
        filter.goalId = "g1";
        filter.status = status;
        auto list = std::make_unique<MemoryList>(state(), filter, true);
        list->resize(size);
        list->show();
        list->flush();
        return list;
    }

    // Goal g1's active memories m1 to m`count`, "Memory number i.", the i-th updated at i times `apart`.
    static std::vector<Wire::Memory> numbered(int count, std::uint64_t apart)
    {
        std::vector<Wire::Memory> memories;
        for (int i = 1; i <= count; ++i)
            memories.push_back(memory("m" + std::to_string(i), "active", "Memory number " + std::to_string(i) + ".", std::uint64_t(i) * apart));
        return memories;
    }

    // Goal g1's list in a scrolled page of `size`, as the goal overview holds it, shown and caught up.
    struct InPage {
        std::unique_ptr<QScrollArea> page;
        MemoryList* list;

        // Where the memory's row starts, in the page's viewport.
        int topOf(const std::string& id) const
        {
            const QRect row = list->list().visualRect(list->rows().index(list->rows().rowOf(id)));
            return list->list().viewport()->mapTo(page->viewport(), row.topLeft()).y();
        }
    };

    InPage goalListInPage(QSize size)
    {
        InPage shown{std::make_unique<QScrollArea>(), nullptr};
        shown.page->setWidgetResizable(true);
        MemoryFilter filter;
        filter.goalId = "g1";
        shown.list = new MemoryList(state(), filter, true);
        shown.page->setWidget(shown.list);
        shown.page->resize(size);
        shown.page->show();
        shown.list->flush();
        return shown;
    }

    static std::vector<std::string> shownIds(const MemoryList& list)
    {
        std::vector<std::string> ids;
        for (const MemoryLine& line : list.rows().lines())
            ids.push_back(line.key());
        return ids;
    }

    // The action buttons the memory's row draws, by title, where they are in the list's viewport.
    std::map<QString, QPoint> actions(const MemoryList& list, const std::string& id)
    {
        std::map<QString, QPoint> found;
        const int row = list.rows().rowOf(id);
        if (row < 0)
            return found;
        const QRect rect = list.list().visualRect(list.rows().index(row));
        const MemoryRowLayout laid(list.rows().line(row), rect, clock.wallNow());
        for (const MemoryPiece& piece : laid.pieces())
            if (piece.kind == MemoryPiece::Kind::action)
                found.emplace(piece.text, piece.rect.center().toPoint());
        return found;
    }

    void clickAction(const MemoryList& list, const std::string& id, const QString& title)
    {
        const std::map<QString, QPoint> drawn = actions(list, id);
        ASSERT_TRUE(drawn.contains(title)) << id << " has no " << title.toStdString();
        QTest::mouseClick(list.list().viewport(), Qt::LeftButton, {}, drawn.at(title));
    }

    static std::optional<std::string> selectedId(const MemoryList& list)
    {
        const QModelIndexList selected = list.list().selectionModel()->selectedIndexes();
        if (selected.size() != 1)
            return std::nullopt;
        return list.rows().line(selected.front().row()).key();
    }
};

// A row paints its time since last use at the moment it paints; once that would read otherwise the
// rows are painted again, with nothing else changing.
TEST_F(MemoryListTest, rowsArePaintedAgainOnceTheirLastUseReadsOtherwise)
{
    clock.setWall(wallClock);
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::Memory used = memory("m1", "active", "Tokens rotate daily.", 2);
    used.uses = 3;
    used.lastUsedAt = now - 90'000;
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{used};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    ASSERT_EQ(shownIds(*list), std::vector<std::string>{"m1"});
    const auto provenance = [&] {
        const QRect rect = list->list().visualRect(list->rows().index(0));
        const MemoryRowLayout laid(list->rows().line(0), rect, clock.wallNow());
        const auto found = std::ranges::find(laid.pieces(), MemoryPiece::Kind::provenance, &MemoryPiece::kind);
        return found == laid.pieces().end() ? QString() : found->text;
    };
    EXPECT_TRUE(provenance().endsWith(QStringLiteral("used 3\u00D7, 1m ago")));
    QCoreApplication::processEvents();
    PaintCount painted(*list->list().viewport());
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_SOON(painted.paints > 0);
    EXPECT_TRUE(provenance().endsWith(QStringLiteral("used 3\u00D7, 11m ago")));
}

TEST_F(MemoryListTest, filtersActsAndRevealsAHighlightedMemory)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Tokens rotate daily.", 2), memory("m2", "proposed", "Use passkeys.", 3),
                                               memory("m3", "archived", "Old rule.", 1)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    EXPECT_EQ(shownIds(*list), std::vector<std::string>{"m1"});
    auto* status = list->findChild<QComboBox*>(QStringLiteral("memories.status"));
    EXPECT_EQ(status->itemText(0), QStringLiteral("Active · 1"));
    EXPECT_EQ(status->itemText(1), QStringLiteral("Proposed · 1"));
    EXPECT_EQ(status->itemText(2), QStringLiteral("Archived · 1"));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        list->setPalette(Theme::palette(scheme));
        EXPECT_TRUE(list->grab().save(renderPath(QStringLiteral("memory-list-") + QLatin1String(schemeName(scheme)))));
    }

    clickAction(*list, "m1", QStringLiteral("Edit"));
    MemoryEditor* editor = list->editor("m1");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(actions(*list, "m1").empty()) << "no actions while editing";
    editor->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->setPlainText(QStringLiteral("  Tokens rotate hourly."));
    editor->findChild<QLineEdit*>(QStringLiteral("memory.editTags"))->setText(QStringLiteral("auth, , tokens "));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("memory.save")), Qt::LeftButton);
    EXPECT_FALSE(list->editing("m1"));
    ASSERT_TRUE(livetest::waitUntil([&] { return sentOf(socket, "memory.edit").size() == 1; }));
    const boost::json::object edit = sentOf(socket, "memory.edit")[0];
    EXPECT_EQ(edit.at("text"), "  Tokens rotate hourly.");
    EXPECT_EQ(edit.at("tags"), (boost::json::array{"auth", "tokens"}));
    EXPECT_EQ(edit.at("kind"), "fact");

    state().popovers().setHighlightedMemory(std::string("m2"));
    list->flush();
    EXPECT_EQ(list->filter().status, Wire::MemoryStatus::proposed);
    ASSERT_EQ(shownIds(*list), std::vector<std::string>{"m2"});
    EXPECT_TRUE(list->rows().line(0).highlighted);
    clickAction(*list, "m2", QStringLiteral("Accept"));
    ASSERT_TRUE(livetest::waitUntil([&] { return sentOf(socket, "memory.status").size() == 1; }));
    EXPECT_EQ(sentOf(socket, "memory.status")[0].at("status"), "active");
    list.reset();
    EXPECT_EQ(state().popovers().highlightedMemory(), std::nullopt) << "the highlight does not outlive the list";
}

// Another goal's list starts again in the same widgets as a list made for it: its filter, nothing
// typed kept, and no highlight held from the goal before.
TEST_F(MemoryListTest, anotherGoalStartsAgainOnItsFilter)
{
    livetest::FakeSocket socket = live(activeAndProposed());
    auto list = goalList();
    list->startEditing("m1");
    ASSERT_TRUE(list->editor("m1"));
    state().popovers().setHighlightedMemory(std::string("m2"));
    list->flush();
    ASSERT_EQ(list->filter().status, Wire::MemoryStatus::proposed);

    MemoryFilter other;
    other.goalId = "g2";
    list->start(other);
    EXPECT_EQ(list->filter().goalId, "g2");
    EXPECT_EQ(list->filter().status, Wire::MemoryStatus::active);
    EXPECT_FALSE(list->editing("m1"));
    EXPECT_EQ(state().popovers().highlightedMemory(), std::nullopt);
    EXPECT_TRUE(shownIds(*list).empty());
    EXPECT_TRUE(list->findChild<QWidget*>(QStringLiteral("memories.empty"))->isVisibleTo(list.get()));
    EXPECT_EQ(list->findChild<QComboBox*>(QStringLiteral("memories.status"))->itemText(0), QStringLiteral("Active · 0"));

    MemoryFilter back;
    back.goalId = "g1";
    list->start(back);
    EXPECT_EQ(shownIds(*list), std::vector<std::string>{"m1"});
    EXPECT_FALSE(list->editor("m1")) << "what was typed for the goal before is not kept";
}

// The scope picker is one segmented control in the filter's order, and the chosen scope shows as such
// in either scheme.
TEST_F(MemoryListTest, theScopePickerIsOneSegmentedControlWithTheChoiceShownInEitherScheme)
{
    livetest::FakeSocket socket = live(livetest::snapshot());
    auto list = goalList();
    auto* picker = list->findChild<QWidget*>(QStringLiteral("memories.scope"));
    ASSERT_TRUE(picker);
    const QList<QAbstractButton*> segments = picker->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList texts;
    for (const QAbstractButton* segment : segments)
        texts << segment->text();
    ASSERT_EQ(texts, (QStringList{QStringLiteral("This goal"), QStringLiteral("Repos"), QStringLiteral("Org")}));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        list->setPalette(Theme::palette(scheme));
        const QImage picture = picker->grab().toImage();
        picture.save(renderPath(QStringLiteral("memory-scope-picker-") + QLatin1String(schemeName(scheme))));
        const auto faceOf = [&](const QAbstractButton* segment) {
            return picture.pixelColor(segment->geometry().topLeft() + QPoint(4, segment->height() / 2));
        };
        const auto apart = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        EXPECT_GT(apart(faceOf(segments[0]), faceOf(segments[1])), 24) << "the chosen scope stands apart";
        EXPECT_EQ(faceOf(segments[1]), faceOf(segments[2])) << "the others look alike";
    }
    QTest::mouseClick(segments[1], Qt::LeftButton);
    EXPECT_EQ(list->filter().scope, MemoryFilter::ScopeChoice::repos);
    EXPECT_TRUE(segments[1]->isChecked());
    EXPECT_FALSE(segments[0]->isChecked());
}

// A row the filter leaves out comes back as the person left it: an edit half typed stays open.
TEST_F(MemoryListTest, aRowTheFilterLeavesOutComesBackWithItsEditorAsLeft)
{
    livetest::FakeSocket socket = live(activeAndProposed());
    auto list = goalList();
    list->startEditing("m1");
    ASSERT_TRUE(list->editor("m1"));
    list->editor("m1")->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->setPlainText(QStringLiteral("Tokens rotate ho"));

    auto* status = list->findChild<QComboBox*>(QStringLiteral("memories.status"));
    QTest::keyClick(status, Qt::Key_Down);
    EXPECT_EQ(shownIds(*list), std::vector<std::string>{"m2"});
    EXPECT_FALSE(list->editor("m1"));
    EXPECT_TRUE(list->editing("m1"));
    QTest::keyClick(status, Qt::Key_Up);
    EXPECT_EQ(shownIds(*list), std::vector<std::string>{"m1"});
    MemoryEditor* editor = list->editor("m1");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisibleTo(list.get()));
    EXPECT_EQ(editor->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->toPlainText(), QStringLiteral("Tokens rotate ho"));
}

TEST_F(MemoryListTest, anEditThatCannotBeSentStaysInTheEditor)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "archived", "Old rule.", 1)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList(Wire::MemoryStatus::archived);
    const std::map<QString, QPoint> drawn = actions(*list, "m1");
    EXPECT_TRUE(drawn.contains(QStringLiteral("Restore")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("Archive")));
    list->startEditing("m1");
    ASSERT_TRUE(list->editor("m1"));
    EXPECT_EQ(list->editor("m1")->findChild<QLineEdit*>(QStringLiteral("memory.editTags"))->text(), QStringLiteral("auth"));
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    list->save("m1");
    EXPECT_TRUE(list->editing("m1"));
    ASSERT_TRUE(list->editor("m1"));
    list->editor("m1")->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(list->editor("m1")->findChild<QPushButton*>(QStringLiteral("memory.save"))->isEnabled());
}

// Each pick in the kind and status pickers changes the rows the list holds, in place: no widget is
// made or let go, and the model never resets.
TEST_F(MemoryListTest, aPickChangesTheRowsAndMakesNoWidgets)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{
        memory("f1", "active", "Fact one.", 1, "fact"),        memory("c1", "active", "Convention one.", 2, "convention"),
        memory("f2", "active", "Fact two.", 3, "fact"),        memory("g1", "active", "Gotcha one.", 4, "gotcha"),
        memory("p1", "proposed", "Proposed fact.", 5, "fact"), memory("c2", "active", "Convention two.", 6, "convention")};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    const qsizetype widgets = list->findChildren<QWidget*>().size();
    QSignalSpy resets(&list->rows(), &QAbstractItemModel::modelReset);
    auto* kind = list->findChild<QComboBox*>(QStringLiteral("memories.kind"));
    auto* status = list->findChild<QComboBox*>(QStringLiteral("memories.status"));
    struct Pick {
        const char* name;
        QComboBox* picker;
        Qt::Key key;
        std::vector<std::string> shown;
    };
    const std::vector<Pick> picks{
        {"facts", kind, Qt::Key_Down, {"f2", "f1"}},
        {"conventions", kind, Qt::Key_Down, {"c2", "c1"}},
        {"proposed conventions", status, Qt::Key_Down, {}},
        {"proposed facts", kind, Qt::Key_Up, {"p1"}},
        {"active facts", status, Qt::Key_Up, {"f2", "f1"}},
        {"every kind", kind, Qt::Key_Up, {"c2", "g1", "f2", "c1", "f1"}},
    };
    for (const Pick& pick : picks) {
        QTest::keyClick(pick.picker, pick.key);
        EXPECT_EQ(shownIds(*list), pick.shown) << pick.name;
        EXPECT_EQ(list->list().isVisibleTo(list.get()), !pick.shown.empty()) << pick.name;
        EXPECT_EQ(list->list().height(), list->list().rowsHeight()) << pick.name;
        EXPECT_EQ(list->findChildren<QWidget*>().size(), widgets) << pick.name;
    }
    EXPECT_EQ(resets.count(), 0);
}

// The factory's updates change rows in place: the person's selected row, the row at the top of the
// page's view and an editor with what is typed in it stay, while memories arrive, change, move up
// and go.
TEST_F(MemoryListTest, anUpdateKeepsTheSelectionTheScrollAndTheEditor)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    const std::vector<Wire::Memory> memories = numbered(8, 1);
    first.memories = memories;
    livetest::FakeSocket socket = live(first);
    const InPage shown = goalListInPage({700, 260});
    MemoryList* list = shown.list;
    QScrollArea& page = *shown.page;
    ASSERT_EQ(shownIds(*list).front(), "m8");

    const int third = list->rows().rowOf("m6");
    QTest::mouseClick(list->list().viewport(), Qt::LeftButton, {}, list->list().visualRect(list->rows().index(third)).bottomLeft() + QPoint(4, -4));
    ASSERT_EQ(selectedId(*list), "m6");
    list->startEditing("m3");
    MemoryEditor* editor = list->editor("m3");
    ASSERT_TRUE(editor);
    auto* typed = editor->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"));
    typed->setPlainText(QStringLiteral("Memory number three, half"));
    page.verticalScrollBar()->setValue(120);
    const QModelIndex atTop = list->list().indexAt(list->list().viewport()->mapFrom(page.viewport(), QPoint(4, 0)));
    ASSERT_TRUE(atTop.isValid()) << "the page is scrolled into the rows";
    const std::string read = list->rows().line(atTop.row()).key();
    const int readTop = shown.topOf(read);

    Wire::Memory changed = memories[6];
    changed.text = "Memory number 7, changed and moved up.";
    changed.updatedAt = 20;
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMemoryUpdated{changed}),
            [&] { return client().memories()[6].updatedAt == 20; });
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMemoryUpdated{memory("m9", "active", "A new one.", 30)}),
            [&] { return client().memories().size() == 9; });
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMemoryRemoved{"m1"}), [&] { return client().memories().size() == 8; });
    list->flush();

    EXPECT_EQ(shownIds(*list), (std::vector<std::string>{"m9", "m7", "m8", "m6", "m5", "m4", "m3", "m2"}));
    EXPECT_EQ(list->rows().line(1).memory().text, "Memory number 7, changed and moved up.");
    EXPECT_EQ(selectedId(*list), "m6");
    EXPECT_EQ(list->editor("m3"), editor) << "the same editor, not one made again";
    EXPECT_EQ(typed->toPlainText(), QStringLiteral("Memory number three, half"));
    EXPECT_TRUE(livetest::waitUntil([&] {
        const QRect last = list->list().visualRect(list->rows().index(list->rows().rowCount() - 1));
        return last.bottom() + 1 == list->list().rowsHeight() && shown.topOf(read) == readTop;
    })) << read << " at " << shown.topOf(read) << ", was " << readTop;
    EXPECT_EQ(list->list().height(), list->list().rowsHeight());
}

// The editor's text field grows with what is typed, from two lines to six, then scrolls. Each growth
// lays its row out again in place: the row grows by as much as the field, the list with it, the
// footer stays below the editor, and the same field keeps the text, the caret and the focus.
TEST_F(MemoryListTest, theEditorGrowsWithItsTextAndItsRowFollows)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m2", "active", "Newer.", 2), memory("m1", "active", "Older.", 1)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList(Wire::MemoryStatus::active, {700, 640});
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->startEditing("m2");
    MemoryEditor* editor = list->editor("m2");
    ASSERT_TRUE(editor);
    auto* field = editor->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"));
    auto* save = editor->findChild<QPushButton*>(QStringLiteral("memory.save"));
    const auto rowHeight = [&] { return list->list().visualRect(list->rows().index(0)).height(); };
    const auto settled = [&] {
        const QRect now = list->list().visualRect(list->rows().index(0));
        return list->rows().line(0).editorHeight == editor->room() && list->list().height() == list->list().rowsHeight() &&
               now.height() == MemoryRowLayout::height(list->rows().line(0), now.width()) && editor->geometry().bottom() < now.bottom() &&
               save->geometry().bottom() < editor->height();
    };
    ASSERT_TRUE(livetest::waitUntil(settled));
    const int fieldAtTwo = field->height();
    const int rowAtTwo = rowHeight();

    // Each step's field is taller than the one before, or as tall.
    struct Step {
        const char* name;
        QString typed;
        bool taller;
        bool scrolls;
    };
    const std::vector<Step> steps{
        {"one line shows two", QString(), false, false},
        {"a second line", QStringLiteral("\nsecond"), false, false},
        {"a third line", QStringLiteral("\nthird"), true, false},
        {"up to six", QStringLiteral("\nfourth\nfifth\nsixth"), true, false},
        {"past six it scrolls", QStringLiteral("\nseventh\neighth"), false, true},
    };
    QString all = QStringLiteral("Newer.");
    field->moveCursor(QTextCursor::End);
    int before = fieldAtTwo;
    for (const Step& step : steps) {
        for (const QChar typed : step.typed) {
            if (typed == QLatin1Char('\n'))
                QTest::keyClick(field, Qt::Key_Return);
            else
                QTest::keyClicks(field, QString(typed));
        }
        all += step.typed;
        EXPECT_TRUE(livetest::waitUntil([&] {
            return (step.taller ? field->height() > before : field->height() == before) && rowHeight() - rowAtTwo == field->height() - fieldAtTwo &&
                   settled();
        })) << step.name << ": field " << field->height() - before << ", row " << rowHeight() - rowAtTwo;
        before = field->height();
        EXPECT_EQ(field->verticalScrollBar()->maximum() > 0, step.scrolls) << step.name;
        EXPECT_EQ(list->editor("m2"), editor) << step.name;
        EXPECT_EQ(field->toPlainText(), all) << step.name;
        EXPECT_EQ(field->textCursor().position(), all.size()) << step.name;
        EXPECT_EQ(QApplication::focusWidget(), field) << step.name;
    }
    for (Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*list, scheme).save(renderPath(QStringLiteral("memory-editor-grown-") + QLatin1String(schemeName(scheme)))));
}

// The editor's text wraps at the field's width: a narrower list wraps a long line over more lines,
// and the field and its row grow with them; a wider one gives them back.
TEST_F(MemoryListTest, aNarrowerListWrapsTheEditorsTextOverMoreLines)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active",
                                                      "Payments go through the ledger service and never straight to the payments tables, "
                                                      "not even in a migration, because the ledger keeps its own balances and would "
                                                      "disagree with them; a fix to a balance is a ledger entry of its own that says why and who asked.",
                                                      1)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList(Wire::MemoryStatus::active, {760, 400});
    list->startEditing("m1");
    ASSERT_TRUE(list->editor("m1"));
    auto* field = list->editor("m1")->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"));
    const auto fitted = [&] {
        const QRect row = list->list().visualRect(list->rows().index(0));
        return row.height() == MemoryRowLayout::height(list->rows().line(0), row.width()) &&
               list->rows().line(0).editorHeight == list->editor("m1")->room();
    };
    const int fewest = field->height();
    ASSERT_TRUE(livetest::waitUntil([&] { return field->height() > fewest && fitted(); })) << "the opened editor shows the whole text";
    const int wide = field->height();
    list->resize(std::max(list->minimumSizeHint().width(), 480), 400);
    EXPECT_TRUE(livetest::waitUntil([&] { return field->height() > wide && fitted(); })) << "narrow: " << field->height() << ", wide: " << wide;
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "every line shows";
    list->resize(760, 400);
    EXPECT_TRUE(livetest::waitUntil([&] { return field->height() == wide && fitted(); })) << field->height();
}

// A person reading part way down the list keeps the row they read where it is while the factory's
// updates change the rows above it; at the top of the page, new memories show where they arrive.
TEST_F(MemoryListTest, rowsChangingAboveKeepTheRowBeingRead)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    const std::vector<Wire::Memory> memories = numbered(12, 10);
    first.memories = memories;
    livetest::FakeSocket socket = live(first);
    const InPage shown = goalListInPage({700, 300});
    MemoryList* list = shown.list;
    QScrollArea& page = *shown.page;
    QScrollBar& scroll = *page.verticalScrollBar();
    const auto topOf = [&](const std::string& id) { return shown.topOf(id); };
    // The rows laid out as they are now, and the page as tall as they are.
    const auto settled = [&] {
        const int last = list->rows().rowCount() - 1;
        const int bottom = list->list().visualRect(list->rows().index(last)).bottom() + 1;
        return bottom == list->list().rowsHeight() && list->list().height() == bottom &&
               page.widget()->height() >= list->list().mapTo(page.widget(), QPoint(0, bottom)).y();
    };
    ASSERT_TRUE(livetest::waitUntil(settled));

    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMemoryUpdated{memory("m13", "active", "Arrived at the top.", 130)}),
            [&] { return client().memories().size() == 13; });
    list->flush();
    EXPECT_TRUE(livetest::waitUntil([&] { return settled() && list->rows().rowOf("m13") == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll.value(), 0) << "at the top, the newest shows";

    scroll.setValue(scroll.value() + topOf("m6") + 20);
    ASSERT_EQ(topOf("m6"), -20);
    Wire::Memory grown = memories[10];
    grown.text = "Memory number 11, now long enough to take more lines:\nit says more\nand more\nand more.";
    const auto holds = [&](const std::string& id, const std::string& text) {
        return std::ranges::any_of(client().memories(), [&](const Wire::Memory& m) { return m.id == id && m.text == text; });
    };
    struct Update {
        const char* name;
        std::vector<Wire::ServerToClient> messages;
        std::function<bool()> applied;
    };
    const std::vector<Update> updates{
        {"two arrive above",
         {Wire::ServerToClientMemoryUpdated{memory("m14", "active", "New.", 140)},
          Wire::ServerToClientMemoryUpdated{memory("m15", "active", "Newer still.", 150)}},
         [&] { return holds("m14", "New.") && holds("m15", "Newer still."); }},
        {"one above goes", {Wire::ServerToClientMemoryRemoved{"m12"}}, [&] { return !holds("m12", "Memory number 12."); }},
        {"one above grows", {Wire::ServerToClientMemoryUpdated{grown}}, [&] { return holds("m11", grown.text); }},
        {"one arrives below", {Wire::ServerToClientMemoryUpdated{memory("m0", "active", "Oldest.", 1)}}, [&] { return holds("m0", "Oldest."); }},
    };
    for (const Update& update : updates) {
        for (const Wire::ServerToClient& message : update.messages)
            socket.sendText(livetest::text(message));
        ASSERT_TRUE(livetest::waitUntil(update.applied)) << update.name;
        list->flush();
        EXPECT_TRUE(livetest::waitUntil([&] { return settled() && topOf("m6") == -20; })) << update.name << ": m6 at " << topOf("m6");
        QCoreApplication::processEvents();
        EXPECT_EQ(topOf("m6"), -20) << update.name;
    }
    EXPECT_EQ(list->rows().line(list->rows().rowOf("m11")).memory().text, grown.text);
}

// The keyboard walks the rows and copies the current one's text.
TEST_F(MemoryListTest, theKeyboardMovesThroughTheRowsAndCopiesTheText)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Older.", 1), memory("m2", "active", "Newer.", 2)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    list->list().setFocus();
    list->list().setCurrentIndex(list->rows().index(0));
    QTest::keyClick(&list->list(), Qt::Key_Down);
    EXPECT_EQ(selectedId(*list), "m1");
    QTest::keyClick(&list->list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Older."));
}

// The task link in a row's footer opens its task; the pointer over it, or over an action, turns to a
// hand, and elsewhere back.
TEST_F(MemoryListTest, theTaskLinkOpensItsTask)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Tokens rotate daily.", 2)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    const QRect rect = list->list().visualRect(list->rows().index(0));
    const MemoryRowLayout laid(list->rows().line(0), rect, clock.wallNow());
    const auto link = std::ranges::find(laid.pieces(), MemoryPiece::Kind::task, &MemoryPiece::kind);
    ASSERT_NE(link, laid.pieces().end());
    EXPECT_EQ(link->text, QStringLiteral("t1"));
    QWidget* viewport = list->list().viewport();
    QTest::mouseMove(viewport, link->rect.center().toPoint());
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(viewport, QPoint(rect.center().x(), laid.editorRoom().center().y()));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, link->rect.center().toPoint());
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("t1"));
}

// The painted rows, light and dark, wide and narrow: chips, tags, a highlighted and a selected row,
// a long text wrapping, an open editor, and archived rows' muted text.
TEST_F(MemoryListTest, rendersItsRows)
{
    const std::uint64_t now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count());
    const std::uint64_t day = 86'400'000;
    Wire::Memory stale = memory("old", "active", "Run the migrations with the staging flag before any deploy.", now - 100 * day, "gotcha");
    stale.createdAt = now - 120 * day;
    stale.tags = {"deploy", "staging"};
    Wire::Memory used = memory("used", "active",
                               "Payments go through the ledger service; never write to the payments tables directly, even in a "
                               "migration, because the ledger keeps its own balances and would disagree.",
                               now - day, "convention");
    used.createdAt = now - 30 * day;
    used.lastUsedAt = now - 2 * day;
    used.uses = 4;
    used.source.agent = "builder";
    used.source.machine = "mac-1";
    Wire::Memory liked = memory("liked", "active", "Short names for branches.", now - 2 * day, "preference");
    liked.createdAt = now - 3 * day;
    liked.source.task.reset();
    liked.tags.clear();
    Wire::Memory edited = memory("edited", "active", "Tokens rotate daily.", now - 3 * day);
    edited.createdAt = now - 4 * day;
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{stale, used, liked, edited, memory("gone", "archived", "An old rule.", now - day, "custom")};
    livetest::FakeSocket socket = live(first);
    state().popovers().setHighlightedMemory(std::string("used"));
    auto list = goalList(Wire::MemoryStatus::active, {760, 640});
    list->list().setCurrentIndex(list->rows().index(list->rows().rowOf("liked")));
    list->startEditing("edited");
    for (const auto& [name, width] : {std::pair("wide", 760), std::pair("narrow", 400)})
        for (Scheme scheme : {Scheme::light, Scheme::dark}) {
            list->resize(width, 640);
            list->flush();
            QCoreApplication::processEvents();
            EXPECT_TRUE(drawInScheme(*list, scheme).save(
                renderPath(QStringLiteral("memory-rows-") + QLatin1String(name) + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    list.reset();
    auto archived = goalList(Wire::MemoryStatus::archived, {600, 160});
    QCoreApplication::processEvents();
    for (Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*archived, scheme).save(renderPath(QStringLiteral("memory-rows-archived-") + QLatin1String(schemeName(scheme)))));
    EXPECT_EQ(shownIds(*archived), std::vector<std::string>{"gone"});
}

} // namespace memorylist
