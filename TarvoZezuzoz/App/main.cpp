// The desktop app. "--help" and "--version" answer without starting it. A launch given one of the
// app's links hands it to the instance already running and exits; otherwise this launch becomes the
// instance later launches hand their links to.

#include "CommandLine.h"
#include "TarvoZezuzozApp.h"

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <TarvoVersion.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    switch (CommandLine::request(arguments)) {
    case CommandLine::Request::help: std::fputs(CommandLine::usage().c_str(), stdout); return 0;
    case CommandLine::Request::version: std::fputs(CommandLine::versionLine(TARVO_VERSION).c_str(), stdout); return 0;
    case CommandLine::Request::run: break;
    }

    QApplication application(argc, argv);
    QApplication::setStyle(new AppStyle);
    QApplication::setApplicationName(QStringLiteral("TarvoZezuzoz"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvo Zezuzoz"));
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarvo.zezuzoz"));

    const QString link = TarvoZezuzozApp::linkArgument(arguments);
    if (!link.isEmpty()) {
        if (const auto answer = DeepLinks::handOff(DeepLinks::defaultSocketPath(), link)) {
            if (*answer == QStringLiteral("ok"))
                return 0;
            std::fprintf(stderr, "tarvo-zezuzoz: the running app refused %s: %s\n", qPrintable(link), qPrintable(*answer));
            return 2;
        }
    }

    TarvoZezuzozApp app(arguments);
    QString error;
    if (!app.listenForLinks(&error))
        std::fprintf(stderr, "tarvo-zezuzoz: links from other launches will not reach this window: %s\n", qPrintable(error));
    app.start(link);
    return QApplication::exec();
}
