// The memory a 20 MB snapshot leaves behind once taken in, as a fresh process: the text read as the
// live connection reads it into the client with the app state over it (and, for "goal", with the
// first goal's page shown as the window shows it), or parsed by Boost.JSON into its own tree and
// kept ("dom"). The text is made before the first reading and held until the last, so it counts on
// neither side. Prints the resident growth and the growth of the heap in use, in megabytes, and the
// tasks taken in.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>

#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "ProcessMemory.h"
#include "QtBenchMain.h"
#include "SilentTimers.h"

#include <TarvoKit/Wire/Protocol.h>

#include <boost/json/parse.hpp>
#include <boost/url/url.hpp>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t snapshotBytes = 20 * 1024 * 1024;

// The organisation's snapshot text of about `snapshotBytes`, as the client benchmark makes it.
std::string snapshotText(std::size_t& taskCount)
{
    const std::size_t perTask = Wire::encodeJSON(bench::discussedTask(0))->size() + 1;
    taskCount = snapshotBytes / perTask;
    return *Wire::encodeJSON(Wire::ServerToClient(bench::organisation(taskCount)));
}

// The process's resident memory and its heap in use, after what was freed went back to the system.
struct Reading {
    double resident = 0;
    double heap = 0;

    static Reading now()
    {
        malloc_trim(0);
        const struct mallinfo2 info = mallinfo2();
        return {bench::residentMegabytes(QString::number(::getpid())),
                static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0)};
    }
};

// The client signed in to a factory that never answers, with the app state over it, as the app
// makes them; with `goalPage`, the first goal's page shown in a window.
struct App {
    QTemporaryDir folder;
    QtExecutor executor;
    QtHTTPTransport transport{executor};
    MemoryUserDefaults defaults;
    LiveData liveData;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    ZezuzozClient client{ZezuzozClient::Services{defaults, std::make_shared<MemoryKeychainBackend>(executor), transport,
                                                 nullptr, std::make_unique<bench::SilentTimers>(), &std::chrono::system_clock::now,
                                                 false, &liveData}};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData}};
    std::unique_ptr<DestinationRouter> page;

    explicit App(bool goalPage)
    {
        state.setClient(&client);
        state.windowResized(1400);
        ZezuzozAPI::SignInResult signIn;
        signIn.server = boost::urls::url("http://127.0.0.1:9");
        signIn.token = "token";
        signIn.member.login = "member0";
        signIn.org = "acme";
        client.signIn(signIn);
        if (goalPage) {
            state.setLayout(GoalLayout::list);
            state.setDestination(Destination::goal("goal-0"));
            page = std::make_unique<DestinationRouter>(state);
            page->setPalette(Theme::palette(Scheme::light));
            page->resize(1400, 900);
            page->show();
        }
        bench::runUntilIdle();
    }

    std::size_t take(const std::string& text)
    {
        Wire::ServerFrame frame = Wire::readServerFrame(text);
        client.apply(std::move(*frame.message));
        bench::runUntilIdle();
        return state.tasks().size();
    }
};

void print(const Reading& before, const Reading& after, std::size_t tasks)
{
    std::printf("%.2f %.2f %zu\n", after.resident - before.resident, after.heap - before.heap, tasks);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "dom" && mode != "app" && mode != "goal") {
        std::fputs("usage: tarvo-memory-once dom|app|goal\n", stderr);
        return 2;
    }
    bench::drawOffscreen();
    QApplication application(argc, argv);
    std::size_t taskCount = 0;
    const std::string text = snapshotText(taskCount);
    if (mode == "dom") {
        const Reading before = Reading::now();
        const boost::json::value tree = boost::json::parse(text);
        print(before, Reading::now(), tree.at("tasks").as_array().size());
        return 0;
    }
    App app(mode == "goal");
    const Reading before = Reading::now();
    const std::size_t tasks = app.take(text);
    print(before, Reading::now(), tasks);
    return tasks == taskCount ? 0 : 1;
}
