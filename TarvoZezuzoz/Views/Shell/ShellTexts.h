#pragma once

// The words the window's chrome shows for where the person is: page titles with their symbols, the
// Back button's text, and the screen names that crash and error reports carry.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace ShellTexts {

struct PageTitle {
    QString title;
    Symbol symbol;
};

// The title of a fixed page, or of a single doc; a goal's page shows its layout picker instead and
// gets an empty title here.
PageTitle pageTitle(Destination::Kind kind);
// The page the Back button returns to: the name of the goal a goal page shows, or the page's title.
QString backTitle(const Destination& destination, const std::string& goalName);

// What the window shows, for reports: "task.focus" while a task is open in full, "onboarding"
// while onboarding shows, else the page's name with "+task.panel" while the task panel is on.
struct ScreenInputs {
    Destination destination;
    GoalLayout layout = GoalLayout::board;
    bool taskFocused = false;
    bool showInspector = false;
    bool onboarding = false;
};
QString screenName(const ScreenInputs& inputs);

// The confirmation before archiving a goal whose tasks are not all finished: "Archive <goal>?", and
// a message naming the first six unfinished tasks and what each choice does to them.
QString archiveTitle(const std::string& goal);
QString archiveMessage(const std::vector<std::string>& unfinishedIds);

} // namespace ShellTexts
