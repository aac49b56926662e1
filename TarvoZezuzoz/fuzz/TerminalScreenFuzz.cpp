// Terminal output is whatever the program in the session writes. The first two bytes pick the
// screen's size, the rest is fed in slices cut where a byte says, with a resize half way; the screen
// must keep its runs inside the grid, in order and without overlap, keep its cursor on the screen and
// its scrollback under the cap, and the painter must draw any of it.

#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr std::size_t scrollbackCap = 64;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkRuns(const TerminalScreen& screen)
{
    const int columns = screen.size().columns;
    for (long long line = screen.firstLine(); line < screen.screenTop() + screen.size().rows; ++line) {
        int next = 0;
        for (const TerminalScreen::Run& run : screen.runs(line)) {
            check(run.column >= next && run.columns > 0 && run.column + run.columns <= columns);
            check(run.link == 0 || screen.linkTarget(run.link).has_value());
            next = run.column + run.columns;
        }
    }
    const TerminalScreen::Cursor cursor = screen.cursor();
    check(cursor.row >= 0 && cursor.row < screen.size().rows && cursor.column >= 0 && cursor.column <= columns);
    check(screen.scrollbackSize() <= scrollbackCap);
}

void paint(TerminalView& view)
{
    const TerminalScreen& screen = view.screen();
    view.resize(int(view.cellSize().width() * screen.size().columns), int(view.cellSize().height() * screen.size().rows));
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "terminal-screen-fuzz";
    static char* argv[] = {name, nullptr};
    // Kept for the whole run and never taken down: Qt's own statics go first at exit, and an
    // application destroyed after them leaves the font caches behind.
    static const QApplication* application = new QApplication(argc, argv);
    Q_UNUSED(application);
    // The font caches fill on the first paint and stay: filled here, before any input runs.
    TerminalScreen screen({20, 4});
    TerminalView view(screen);
    view.feed("\x1b[1;3;4;9mwarm\x1b[0m \xe6\x97\xa5");
    paint(view);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const TerminalScreen::Size first{1 + data[0] % 120, 1 + data[1] % 50};
    TerminalScreen screen(first, scrollbackCap);
    TerminalView view(screen);
    view.setReadOnly(true);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    std::size_t at = 0;
    bool resized = false;
    while (at < bytes.size()) {
        const std::size_t slice = 1 + std::uint8_t(bytes[at]) % 64;
        view.feed(bytes.substr(at, slice));
        at += slice;
        if (!resized && at > bytes.size() / 2) {
            screen.resize({first.columns / 2 + 1, first.rows + 3});
            resized = true;
        }
    }
    checkRuns(screen);
    screen.text({screen.firstLine(), 0}, {screen.screenTop() + screen.size().rows - 1, screen.size().columns - 1});
    paint(view);
    return 0;
}
