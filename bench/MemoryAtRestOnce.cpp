// The memory a 20 MB snapshot leaves behind once taken in, as a fresh process: the text read as the
// live connection reads it into the client with the app state over it (and, for "goal", with the
// first goal's page shown as the window shows it, in its default layout), or parsed by Boost.JSON
// into its own tree and kept ("dom"). The text is made once by "text FILE" in a process of its own,
// and each measuring process reads it from that file before the first reading and holds it until
// the last, so it counts on neither side, and no memory freed from making it is there for either
// side to reuse. Prints the resident growth and the growth of the heap in use, in megabytes, and
// the tasks taken in.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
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
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t snapshotBytes = 20 * 1024 * 1024;

// The tasks in the organisation's snapshot of about `snapshotBytes`.
std::size_t snapshotTasks()
{
    const std::size_t perTask = Wire::encodeJSON(bench::discussedTask(0))->size() + 1;
    return snapshotBytes / perTask;
}

// The organisation's snapshot text, as the client benchmark makes it.
std::string snapshotText()
{
    return *Wire::encodeJSON(Wire::ServerToClient(bench::organisation(snapshotTasks())));
}

// The text of `path`, in one allocation of its size.
std::string readText(const char* path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return file ? text : std::string();
}

// The process's resident memory and its heap in use, read as the app runs: nothing asks the
// allocator to give back what was freed, as the app never does.
struct Reading {
    double resident = 0;
    double heap = 0;

    static Reading now()
    {
        const struct mallinfo2 info = mallinfo2();
        return {bench::residentMegabytes(QString::number(::getpid())),
                static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0)};
    }
};

// The client signed in to a factory that never answers, with the app state over it, as the app
// makes them; with `goalPage`, the first goal's page shown in a window, in the app's default layout.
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
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData, client}};
    std::unique_ptr<DestinationRouter> page;

    explicit App(bool goalPage)
    {
        state.resizeWindow(1400);
        ZezuzozAPI::SignInResult signIn;
        signIn.server = boost::urls::url("http://127.0.0.1:9");
        signIn.token = "token";
        signIn.member.login = "member0";
        signIn.org = "acme";
        client.signIn(signIn);
        if (goalPage) {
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
        return state.taskSource().tasks().size();
    }
};

void print(const Reading& before, const Reading& after, std::size_t tasks)
{
    std::printf("%.2f %.2f %zu\n", after.resident - before.resident, after.heap - before.heap, tasks);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "text" && mode != "dom" && mode != "app" && mode != "goal") {
        std::fputs("usage: tarvo-memory-once text|dom|app|goal FILE\n", stderr);
        return 2;
    }
    if (mode == "text") {
        const std::string text = snapshotText();
        std::ofstream file(argv[2], std::ios::binary);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        return file ? 0 : 1;
    }
    bench::drawOffscreen();
    QApplication application(argc, argv);
    const std::size_t taskCount = snapshotTasks();
    const std::string text = readText(argv[2]);
    if (text.empty()) {
        std::fputs("tarvo-memory-once: no snapshot text to read\n", stderr);
        return 1;
    }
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
