// What the live terminal costs. A generated 100 MB of terminal output (a coloured `ls -lR`, a
// full-screen program redrawing with cursor moves, long lines that wrap) goes through the screen
// model and the painter offscreen, repainting on the view's own coalescing schedule, against libvterm
// alone fed the same bytes in the same run: modelAndPainter reports vs_libvterm (its speed over
// libvterm's; 0.8 or more is the aim) and vs_libvterm_keeping_lines, against libvterm handing over
// each line that scrolls off (what libvterm itself spends on a scrollback, which it alone keeps
// none of); the three take turns in each iteration. streamAtOneMegabytePerSecond reports the share
// of a core the view's thread uses while 1 MB/s streams into a shown view (0.25 or less is the aim). The latencies
// go through a live terminal on a socket to the fake factory: a key press to its bytes at the
// factory, and an output frame sent by the factory to the view's repaint (each under 10 ms is the
// aim).
//
// `--write-stream=FILE` writes the generated output to FILE and exits, for bench/xterm-throughput.sh.

#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>
#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <testing/FakeFactory.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <vterm.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t streamSize = 100 * 1000 * 1000;
constexpr std::size_t chunkSize = 64 * 1024;
constexpr int columns = 80;
constexpr int rows = 24;

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void appendListing(std::string& out, std::size_t n)
{
    const std::string number = std::to_string(n);
    out += "./src/module" + number + "/tests:\r\ntotal 48\r\n";
    static constexpr const char* kinds[] = {"\x1b[01;34m", "\x1b[01;32m", "\x1b[01;36m", "\x1b[0m", "\x1b[31m"};
    for (int k = 0; k < 20; ++k) {
        out += k % 3 == 0 ? "drwxr-xr-x" : "-rw-r--r--";
        out += "  2 anna staff  ";
        out += std::to_string(4096 + k * 37 + int(n % 1000));
        out += " Dec 19 12:0";
        out += char('0' + k % 10);
        out += ' ';
        out += kinds[(n + std::size_t(k)) % 5];
        out += "entry_" + number + "_" + std::to_string(k) + (k % 4 == 1 ? ".tar.gz" : ".cpp");
        out += "\x1b[0m\r\n";
    }
}

// A full-screen program drawing its whole screen: a title bar, a list with a highlighted row, a
// status line, each line placed with a cursor move.
void appendRedraw(std::string& out, std::size_t n)
{
    out += "\x1b[?25l\x1b[H\x1b[2J\x1b[1;1H\x1b[7m top - 12:00:0" + std::to_string(n % 10) + " up 3 days  load 0.42 ";
    out += std::string(40, ' ') + "\x1b[0m";
    for (int row = 2; row < rows; ++row) {
        out += "\x1b[" + std::to_string(row) + ";1H";
        if (row == int(3 + n % 18))
            out += "\x1b[30;42m";
        out += "  " + std::to_string(1000 + row) + " anna   20   0  " + std::to_string(n * 7 % 99999) +
               "  \x1b[1m" + std::to_string(row * 3 % 100) + ".0\x1b[22m  build-worker-" + std::to_string(row);
        out += "\x1b[K\x1b[0m";
    }
    out += "\x1b[" + std::to_string(rows) + ";1H\x1b[44;37m F1 Help  F2 Setup  F10 Quit \x1b[K\x1b[0m\x1b[?25h";
}

void appendLongLines(std::string& out, std::size_t n)
{
    for (int k = 0; k < 6; ++k) {
        out += "\x1b[33mwarning:\x1b[0m ";
        for (int word = 0; word < 40; ++word)
            out += "token" + std::to_string((n + std::size_t(word)) % 97) + (word % 9 == 0 ? " \xe2\x86\x92 " : " ");
        out += "\r\n";
    }
}

const std::string& stream()
{
    static const std::string made = [] {
        std::string out;
        out.reserve(streamSize + 64 * 1024);
        for (std::size_t n = 0; out.size() < streamSize; ++n) {
            appendListing(out, n);
            if (n % 4 == 0)
                appendRedraw(out, n);
            appendLongLines(out, n);
        }
        out.resize(streamSize);
        return out;
    }();
    return made;
}

int keepNoLine(int, const VTermScreenCell*, void*)
{
    return 1;
}

// libvterm on the same bytes; with `keepLines`, handing each line that scrolls off to a callback
// that drops it, which is what libvterm itself spends on a scrollback.
double feedLibvterm(const std::string& bytes, bool keepLines)
{
    VTerm* terminal = vterm_new(rows, columns);
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    static constexpr VTermScreenCallbacks keeping{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, keepNoLine, nullptr};
    if (keepLines)
        vterm_screen_set_callbacks(screen, &keeping, nullptr);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    const double start = bench::threadSeconds();
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize)
        vterm_input_write(terminal, bytes.data() + at, std::min(chunkSize, bytes.size() - at));
    const double spent = bench::threadSeconds() - start;
    vterm_free(terminal);
    return spent;
}

// The view shown offscreen; between chunks the event loop runs, so the repaint timers fire when due.
double feedView(const std::string& bytes, int& paints)
{
    TerminalScreen screen({columns, rows});
    TerminalView view(screen);
    view.resize(int(view.cellSize().width() * columns + 1), int(view.cellSize().height() * rows));
    view.show();
    QCoreApplication::processEvents();
    QObject::connect(&view, &TerminalView::painted, &view, [&paints] { ++paints; });
    const double start = bench::threadSeconds();
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        view.feed(std::string_view(bytes).substr(at, chunkSize));
        QCoreApplication::processEvents();
    }
    return bench::threadSeconds() - start;
}

// The three take turns within each iteration, so that a change in the machine's load falls on
// all of them alike; the iteration's time is the view's.
void modelAndPainter(benchmark::State& state)
{
    const std::string& bytes = stream();
    double ours = 0;
    double alone = 0;
    double keeping = 0;
    int paints = 0;
    for (auto _ : state) {
        alone += feedLibvterm(bytes, false);
        const double spent = feedView(bytes, paints);
        keeping += feedLibvterm(bytes, true);
        ours += spent;
        state.SetIterationTime(spent);
    }
    const double iterations = double(state.iterations());
    state.counters["MB_per_s"] = double(bytes.size()) / 1e6 / (ours / iterations);
    state.counters["libvterm_MB_per_s"] = double(bytes.size()) / 1e6 / (alone / iterations);
    state.counters["libvterm_keeping_lines_MB_per_s"] = double(bytes.size()) / 1e6 / (keeping / iterations);
    state.counters["paints"] = double(paints) / iterations;
    state.counters["vs_libvterm"] = alone / ours;
    state.counters["vs_libvterm_keeping_lines"] = keeping / ours;
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(modelAndPainter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 10 kB every 10 ms for three seconds into a shown view; the thread's CPU time over the wall time.
void streamAtOneMegabytePerSecond(benchmark::State& state)
{
    const std::string& bytes = stream();
    constexpr std::size_t slice = 10 * 1000;
    for (auto _ : state) {
        TerminalScreen screen({columns, rows});
        TerminalView view(screen);
        view.resize(int(view.cellSize().width() * columns + 1), int(view.cellSize().height() * rows));
        view.show();
        QCoreApplication::processEvents();
        std::size_t at = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feeder, &QTimer::timeout, &view, [&] {
            view.feed(std::string_view(bytes).substr(at, slice));
            at += slice;
        });
        const double wallStart = wallSeconds();
        const double cpuStart = bench::threadSeconds();
        feeder.start(10);
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = bench::threadSeconds() - cpuStart;
        const double wall = wallSeconds() - wallStart;
        state.SetIterationTime(wall);
        state.counters["cpu_share"] = cpu / wall;
        state.counters["MB_per_s"] = double(at) / 1e6 / wall;
    }
}
BENCHMARK(streamAtOneMegabytePerSecond)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A live terminal on the fake factory's terminal socket.
struct LiveSession {
    LiveSession()
    {
        factory.addMemberToken("member-token");
        terminal = std::make_unique<LiveTerminal>(
            [this](int width, int height) -> std::optional<HTTPRequest> {
                auto made = ZezuzozAPI::terminalRequest(boost::urls::url(factory.baseUrl()), "member-token", "m1", "s1",
                                                        width, height);
                return made ? std::optional<HTTPRequest>(*made) : std::nullopt;
            },
            LiveTerminal::Services{transport, clock}, false);
        terminal->resize(800, 480);
        terminal->show();
        factory.onFrame(tarvo::fake::Endpoint::Terminal, [this](tarvo::fake::FakeSocket, const tarvo::fake::Frame&) {
            arrived.store(std::chrono::steady_clock::now().time_since_epoch().count());
        });
        waitFor([&] { return !factory.connections(tarvo::fake::Endpoint::Terminal).empty(); });
        socket = factory.connections(tarvo::fake::Endpoint::Terminal).front();
        socket->sendBinary("$ ");
        waitFor([&] { return terminal->state() == TerminalLink::State::live(); });
    }

    template <class Condition>
    static void waitFor(Condition condition)
    {
        const QDeadlineTimer until(10'000);
        // Wakes the loop for what happens on the fake's own thread.
        QTimer wake;
        wake.start(1);
        while (!condition() && !until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    tarvo::fake::FakeFactory factory;
    QtExecutor executor;
    QtHTTPTransport transport{executor};
    SystemClock clock;
    std::unique_ptr<LiveTerminal> terminal;
    std::optional<tarvo::fake::FakeSocket> socket;
    std::atomic<std::int64_t> arrived{0};
};

void recordLatency(benchmark::State& state, const std::vector<double>& milliseconds)
{
    double sum = 0;
    double worst = 0;
    for (const double ms : milliseconds) {
        sum += ms;
        worst = std::max(worst, ms);
    }
    state.counters["mean_ms"] = sum / double(milliseconds.size());
    state.counters["max_ms"] = worst;
}

void keyPressToSocket(benchmark::State& state)
{
    LiveSession session;
    std::vector<double> latencies;
    for (auto _ : state) {
        session.arrived.store(0);
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&session.terminal->view(), &press);
        LiveSession::waitFor([&] { return session.arrived.load() != 0; });
        const auto end = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(session.arrived.load()));
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    recordLatency(state, latencies);
}
BENCHMARK(keyPressToSocket)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void outputFrameToRepaint(benchmark::State& state)
{
    LiveSession session;
    bool painted = false;
    QObject::connect(&session.terminal->view(), &TerminalView::painted, &session.terminal->view(),
                     [&painted] { painted = true; });
    std::vector<double> latencies;
    std::size_t n = 0;
    for (auto _ : state) {
        painted = false;
        ++n;
        const std::string frame = "\x1b[" + std::to_string(1 + n % 20) + ";1Hline of output " + std::to_string(n);
        const auto start = std::chrono::steady_clock::now();
        session.socket->sendBinary(frame);
        LiveSession::waitFor([&] { return painted; });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    recordLatency(state, latencies);
}
BENCHMARK(outputFrameToRepaint)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

bool writeStream(std::string_view argument)
{
    constexpr std::string_view flag = "--write-stream=";
    if (!argument.starts_with(flag))
        return false;
    std::ofstream file(std::string(argument.substr(flag.size())), std::ios::binary);
    file.write(stream().data(), std::streamsize(stream().size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && writeStream(argv[1]))
        return 0;
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
