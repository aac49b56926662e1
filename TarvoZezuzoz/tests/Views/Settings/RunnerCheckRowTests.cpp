// The row of one runner update check as the Runner pane shows it: waiting, answered (with a symbol
// and colour by what the factory said, for this machine's name only), or unanswered; one row follows
// the check through its states in place.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/RunnerCheckRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>

#include <gtest/gtest.h>

#include <QLabel>

#include <string>

namespace runnercheckrowtest {

using Check = ZezuzozMachines::RunnerCheck;

struct CheckRowCase {
    const char* name;
    Check check;
    bool waits;
    QString text;
    std::string symbol;
    ThemeColor color;
};

Check answered(std::string text)
{
    return Check{Check::Answered{std::move(text), {}}};
}

const CheckRowCase checkRowCases[] = {
    {"Waiting", Check{Check::Pending{}}, true, {}, {}, Theme::textMuted},
    {"AnUpdateForThisMachine", answered("Runner 1.9.0 is available for studio."), false, QStringLiteral("Runner 1.9.0 is available for studio."),
     "arrow.down.circle", Theme::State::awaitingApproval},
    {"OnTheLatest", answered("studio is on the latest runner (1.8.0)."), false, QStringLiteral("studio is on the latest runner (1.8.0)."),
     "checkmark.circle", Theme::State::merged},
    {"AnUpdateForAnotherMachineIsNoUpdateHere", answered("Runner 1.9.0 is available for laptop."), false,
     QStringLiteral("Runner 1.9.0 is available for laptop."), "exclamationmark.triangle", Theme::State::cancelled},
    {"AProblem", answered("Couldn't read the runner releases."), false, QStringLiteral("Couldn't read the runner releases."),
     "exclamationmark.triangle", Theme::State::cancelled},
    {"NoAnswer", Check{Check::NoAnswer{}}, false, QStringLiteral("The factory didn't answer the check. Try again in a moment."),
     "exclamationmark.triangle", Theme::State::cancelled},
    {"WaitingAgain", Check{Check::Pending{}}, true, {}, {}, Theme::textMuted},
};

TEST(RunnerCheckRow, ShowsEachStateOfACheckInPlace)
{
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "studio";
    RunnerCheckRow row;
    row.show();
    auto* pending = row.findChild<QWidget*>(QStringLiteral("runner.check.pending"));
    auto* note = row.findChild<SettingsNote*>(QStringLiteral("runner.check.note"));
    ASSERT_TRUE(pending && note);
    for (const CheckRowCase& each : checkRowCases) {
        SCOPED_TRACE(each.name);
        row.bind(each.check, machine);
        EXPECT_EQ(pending->isVisible(), each.waits);
        EXPECT_EQ(note->isVisible(), !each.waits);
        if (each.waits) {
            EXPECT_EQ(pending->findChild<QLabel*>()->text(), QStringLiteral("Checking for a runner update\u2026"));
            continue;
        }
        EXPECT_EQ(note->text(), each.text);
        EXPECT_EQ(note->symbol().name, each.symbol);
        EXPECT_EQ(note->findChild<ThemedLabel*>(QStringLiteral("settings.note.text"))->color(), each.color);
    }
}

} // namespace runnercheckrowtest
