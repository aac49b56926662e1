#pragma once

// The check log sheet over the app state: in demo mode on tasks the test writes, the sample log
// arriving on the test's clock, or signed in to the fake factory over a real socket, where the
// messages the sheet sends are read back from the factory's side.

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Views/CheckLog/CheckLogSheet.h>
#include <TarvoZezuzoz/Views/CheckLog/CheckLogTexts.h>
#include <TarvoZezuzoz/Views/CheckLog/CheckLogView.h>
#include <TarvoZezuzoz/Views/Shell/WindowSheets.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <memory>

namespace checklogtest {

using namespace std::chrono_literals;
using livetest::waitUntil;

inline CICheck ciCheck(std::string name, CICheck::Status status, std::string duration = "1m 12s",
                       std::optional<std::string> url = std::nullopt)
{
    return CICheck{std::move(name), status, std::move(duration), true, std::move(url)};
}

// A task in review whose pull request #42 has lint passed and e2e failed.
inline ZezuzozTask reviewedTask(std::string id = "T-7", std::optional<std::string> link = "https://github.com/acme/web/pull/42")
{
    auto task = statetest::sampleTask(std::move(id), TaskState::reviewing);
    task.checksFailing = true;
    task.pr = PullRequest{.number = 42, .state = PullRequest::State::open,
                          .checks = {ciCheck("lint", CICheck::Status::passed, "0:40"), ciCheck("e2e", CICheck::Status::failed)},
                          .link = std::move(link)};
    return task;
}

class CheckLogFixture : public shelltest::ShellFixture {
protected:
    void useTasks(std::vector<ZezuzozTask> tasks) { state().setTasks(std::move(tasks)); }

    // A sheet of its own, shown offscreen, its links recorded in `opened`.
    std::unique_ptr<CheckLogSheet> sheetFor(CheckLogRequest request)
    {
        auto sheet = std::make_unique<CheckLogSheet>(state(), std::move(request), [this](const QUrl& url) { opened.push_back(url); });
        sheet->show();
        return sheet;
    }

    static QAbstractButton* button(const QWidget& sheet, const char* name)
    {
        return sheet.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    static bool showsButton(const QWidget& sheet, const char* name)
    {
        const QAbstractButton* found = button(sheet, name);
        return found && found->isVisibleTo(&sheet);
    }

    static QString subtitle(const QWidget& sheet)
    {
        auto* label = sheet.findChild<QLabel*>(QStringLiteral("CheckLogSubtitle"));
        return label ? label->text() : QString();
    }

    static bool shows(const QWidget& sheet, const char* name)
    {
        const QWidget* found = sheet.findChild<QWidget*>(QString::fromLatin1(name));
        return found && found->isVisibleTo(&sheet);
    }

    std::string toastText() { return state().toast() ? state().toast()->text : std::string(); }
};

} // namespace checklogtest
