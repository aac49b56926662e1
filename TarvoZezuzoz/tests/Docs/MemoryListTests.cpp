// A goal's memory list and its rows over the fake factory, offscreen.

#include <TarvoZezuzoz/Views/Memory/MemoryList.h>
#include <TarvoZezuzoz/Views/Memory/MemoryRow.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace memorylist {

Wire::Memory memory(std::string id, const char* status, std::string text, std::uint64_t updated)
{
    Wire::Memory m;
    m.id = std::move(id);
    m.scope = {Wire::MemoryScopeKind::goal, std::string("g1")};
    m.status = Wire::MemoryStatus::fromRaw(status);
    m.text = std::move(text);
    m.updatedAt = updated;
    m.source.by = "tester";
    m.source.task = "t1";
    m.tags = {"auth"};
    return m;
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

    static QPushButton* action(MemoryRow& row, const QString& title)
    {
        for (auto* button : row.findChildren<QPushButton*>(QStringLiteral("memory.action")))
            if (button->text() == title && !button->isHidden())
                return button;
        return nullptr;
    }

    // The list of goal g1's memories with its scope picker, shown and caught up.
    std::unique_ptr<MemoryList> goalList()
    {
        MemoryFilter filter;
        filter.goalId = "g1";
        auto list = std::make_unique<MemoryList>(state(), filter, true);
        list->resize(700, 300);
        list->show();
        list->flush();
        return list;
    }
};

TEST_F(MemoryListTest, filtersActsAndRevealsAHighlightedMemory)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Tokens rotate daily.", 2), memory("m2", "proposed", "Use passkeys.", 3),
                                               memory("m3", "archived", "Old rule.", 1)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    ASSERT_EQ(list->rows().size(), 1u);
    auto* status = list->findChild<QComboBox*>(QStringLiteral("memories.status"));
    EXPECT_EQ(status->itemText(0), QStringLiteral("Active · 1"));
    EXPECT_EQ(status->itemText(1), QStringLiteral("Proposed · 1"));
    EXPECT_EQ(status->itemText(2), QStringLiteral("Archived · 1"));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        list->setPalette(Theme::palette(scheme));
        EXPECT_TRUE(list->grab().save(renderPath(QStringLiteral("memory-list-") + QLatin1String(schemeName(scheme)))));
    }

    MemoryRow& row = *list->rows()[0];
    row.startEditing();
    row.findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->setPlainText(QStringLiteral("  Tokens rotate hourly."));
    row.findChild<QLineEdit*>(QStringLiteral("memory.editTags"))->setText(QStringLiteral("auth, , tokens "));
    row.save();
    EXPECT_FALSE(row.editing());
    ASSERT_TRUE(livetest::waitUntil([&] { return sentOf(socket, "memory.edit").size() == 1; }));
    const boost::json::object edit = sentOf(socket, "memory.edit")[0];
    EXPECT_EQ(edit.at("text"), "  Tokens rotate hourly.");
    EXPECT_EQ(edit.at("tags"), (boost::json::array{"auth", "tokens"}));
    EXPECT_EQ(edit.at("kind"), "fact");

    state().setHighlightedMemory(std::string("m2"));
    list->flush();
    EXPECT_EQ(list->filter().status, Wire::MemoryStatus::proposed);
    ASSERT_EQ(list->rows().size(), 1u);
    QTest::mouseClick(action(*list->rows()[0], QStringLiteral("Accept")), Qt::LeftButton);
    ASSERT_TRUE(livetest::waitUntil([&] { return sentOf(socket, "memory.status").size() == 1; }));
    EXPECT_EQ(sentOf(socket, "memory.status")[0].at("status"), "active");
    list.reset();
    EXPECT_EQ(state().highlightedMemory(), std::nullopt) << "the highlight does not outlive the list";
}

// A row the filter leaves out comes back as the person left it: an edit half typed stays open.
TEST_F(MemoryListTest, aRowTheFilterLeavesOutComesBackWithItsEditorAsLeft)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.memories = std::vector<Wire::Memory>{memory("m1", "active", "Tokens rotate daily.", 2), memory("m2", "proposed", "Use passkeys.", 3)};
    livetest::FakeSocket socket = live(first);
    auto list = goalList();
    ASSERT_EQ(list->rows().size(), 1u);
    MemoryRow* editing = list->rows()[0];
    editing->startEditing();
    auto* typed = editing->findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"));
    typed->setPlainText(QStringLiteral("Tokens rotate ho"));

    auto* status = list->findChild<QComboBox*>(QStringLiteral("memories.status"));
    QTest::keyClick(status, Qt::Key_Down);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0]->memory().id, "m2");
    QTest::keyClick(status, Qt::Key_Up);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0], editing);
    EXPECT_TRUE(editing->editing());
    EXPECT_TRUE(typed->isVisibleTo(list.get()));
    EXPECT_EQ(typed->toPlainText(), QStringLiteral("Tokens rotate ho"));
}

TEST_F(MemoryListTest, anEditThatCannotBeSentStaysInTheEditor)
{
    MemoryRow row(state(), memory("m1", "archived", "Old rule.", 1));
    EXPECT_TRUE(action(row, QStringLiteral("Restore")));
    EXPECT_FALSE(action(row, QStringLiteral("Archive")));
    row.startEditing();
    EXPECT_EQ(row.findChild<QLineEdit*>(QStringLiteral("memory.editTags"))->text(), QStringLiteral("auth"));
    row.save();
    EXPECT_TRUE(row.editing());
    row.findChild<QPlainTextEdit*>(QStringLiteral("memory.editText"))->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(row.findChild<QPushButton*>(QStringLiteral("memory.save"))->isEnabled());
}

} // namespace memorylist
