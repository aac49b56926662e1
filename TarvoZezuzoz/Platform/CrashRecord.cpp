#include <TarvoZezuzoz/Platform/CrashRecord.h>

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t fieldSize = 512;
constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler reads is prepared here before any crash: plain character buffers, no
// allocation, no locks.
char recordPath[fieldSize];
char releaseLine[fieldSize];
// Two screen buffers and the index of the complete one, so that the handler never reads a buffer
// while it is being written.
char screenLines[2][fieldSize];
std::atomic<int> currentScreen{0};
std::array<char, 64 * 1024> alternateStack;

bool copyField(char* target, const QByteArray& value)
{
    if (std::size_t(value.size()) >= fieldSize)
        return false;
    std::memcpy(target, value.constData(), std::size_t(value.size()));
    target[value.size()] = '\0';
    return true;
}

void writeAll(int file, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(file, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

// The decimal form of a small non-negative number, into a buffer of the caller's.
const char* decimal(int value, char (&buffer)[16])
{
    char* end = buffer + sizeof(buffer) - 1;
    *end = '\0';
    char* cursor = end;
    do {
        *--cursor = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && cursor > buffer);
    return cursor;
}

extern "C" void writeCrashRecord(int signal)
{
    const int file = open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0) {
        char number[16];
        writeAll(file, "signal=");
        writeAll(file, decimal(signal, number));
        writeAll(file, "\n");
        writeAll(file, releaseLine);
        writeAll(file, screenLines[currentScreen.load()]);
        close(file);
    }
    // The handler was reset on entry: raising again ends the process as the signal would have.
    raise(signal);
}

QByteArray line(const char* key, const QString& value)
{
    QByteArray result(key);
    result += '=';
    result += value.toUtf8().replace('\n', ' ');
    result += '\n';
    return result;
}

} // namespace

bool CrashRecord::install(const QString& path, const QString& release)
{
    if (!copyField(recordPath, QFile::encodeName(path)) || !copyField(releaseLine, line("release", release)))
        return false;
    setScreen(QString());

    // A stack overflow leaves no stack to run the handler on: give it one of its own.
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = writeCrashRecord;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

void CrashRecord::setScreen(const QString& screen)
{
    const int spare = 1 - currentScreen.load();
    if (copyField(screenLines[spare], line("screen", screen)))
        currentScreen.store(spare);
}

std::optional<CrashRecord::Contents> CrashRecord::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Contents contents;
    bool hasSignal = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const qsizetype equals = raw.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = raw.left(equals);
        const QString value = QString::fromUtf8(raw.mid(equals + 1));
        if (key == "signal")
            contents.signal = value.toInt(&hasSignal);
        else if (key == "release")
            contents.release = value;
        else if (key == "screen")
            contents.screen = value;
    }
    if (!hasSignal)
        return std::nullopt;
    return contents;
}

QString CrashRecord::signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    default:
        break;
    }
    return QStringLiteral("signal ") + QString::number(signal);
}
