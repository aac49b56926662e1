#include "AttachmentsFixture.h"

#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>


namespace attachtest {
namespace {

Agent person(const char* name, std::optional<std::string> login)
{
    return Agent{name, ColorPair::fromHex(0x3A5FCD, 0x7FA7F5), true, std::move(login), false};
}

ZezuzozTask task(const char* id, const char* title, TaskState state)
{
    ZezuzozTask made;
    made.id = id;
    made.title = title;
    made.state = state;
    return made;
}

TEST(MentionPickerTest, TheHighlightedRowIsTintedAndTheCardFitsItsRows)
{
    MentionPicker picker({person("Ann", "ann"), person("Bo", "bo"), person("Cy", "cy")}, 1);
    EXPECT_EQ(picker.height(), 100);
    EXPECT_EQ(picker.width(), MentionPicker::cardWidth);
    EXPECT_FALSE(picker.row(0)->isHighlighted());
    EXPECT_TRUE(picker.row(1)->isHighlighted());
    EXPECT_FALSE(picker.row(2)->isHighlighted());
}

TEST(MentionPickerTest, APersonWithoutALoginShowsALoneAt)
{
    MentionPicker picker({person("Guest", std::nullopt)}, 0);
    auto* login = picker.findChild<ThemedLabel*>(QStringLiteral("MentionPickerLogin"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->text(), QStringLiteral("@"));
}

TEST(MentionPickerTest, AClickAnywhereOnARowPicksItOnce)
{
    MentionPicker picker({person("Ann", "ann"), person("Bo", "bo")}, 0);
    picker.show();
    std::vector<std::string> picks;
    QObject::connect(&picker, &MentionPicker::pickedPerson, &picker, [&picks](const Agent& picked) { picks.push_back(picked.name); });
    MentionPickerRow* row = picker.row(1);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, row->height() / 2));
    EXPECT_EQ(picks, std::vector<std::string>{"Bo"});
}

TEST(TaskRefPickerTest, ALongTitleIsCutWhileTheIdStaysWhole)
{
    TaskRefPicker picker({task("ATL-1234", "A very long title that cannot fit on the row of this picker at all", TaskState::awaitingApproval)}, 0);
    picker.show();
    QCoreApplication::processEvents();
    auto* title = picker.findChild<ThemedLabel*>(QStringLiteral("TaskRefPickerTitle"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->elidedAtEnd());
    EXPECT_LE(title->geometry().right(), picker.width());
    for (auto* label : picker.findChildren<ThemedLabel*>())
        if (label->text() == QStringLiteral("ATL-1234"))
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    auto* state = picker.findChild<QWidget*>(QStringLiteral("TaskRefPickerState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->toolTip(), QStringLiteral("Awaiting approval"));
}

}  // namespace
}  // namespace attachtest
