// A run of the app that crashes: installs the crash record, names a screen, and aborts, as a failed
// assertion would.
//
//   CrashingProgram RECORD_PATH

#include <TarvoZezuzoz/Platform/CrashRecord.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fputs("usage: CrashingProgram RECORD_PATH\n", stderr);
        return 64;
    }
    if (!CrashRecord::install(application.arguments()[1], QStringLiteral("tarvo-linux@9.9")))
        return 65;
    CrashRecord::setScreen(QStringLiteral("goal.board"));
    CrashRecord::setScreen(QStringLiteral("inbox"));
    std::abort();
}
