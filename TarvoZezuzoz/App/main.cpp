// The desktop app. "--help" and "--version" answer without starting it, and arguments it cannot use
// end it with status 2 and what is wrong with them, as does a window launch with no display to show
// on. A window launch while the app runs already hands its link, if any, and the settings the running
// app takes from another launch ("-signInTo", "-destination") to the running instance, which acts on
// them (a sign-in only once the person says yes in its window) and comes to the front, and exits
// with what the running app answered, naming any setting it could not hand over, and with status 2
// when the running app refused; otherwise this launch becomes the instance later launches hand
// over to. Headless runs keep to themselves.

#include "AppDefaults.h"
#include "CommandLine.h"
#include "TarvoZezuzozApp.h"

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <TarvoVersion.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    switch (CommandLine::request(arguments)) {
    case CommandLine::Request::help: std::fputs(CommandLine::usage().c_str(), stdout); return 0;
    case CommandLine::Request::version: std::fputs(CommandLine::versionLine(TARVO_VERSION).c_str(), stdout); return 0;
    case CommandLine::Request::run: break;
    }

    const CommandLine::DisplaySettings display{qEnvironmentVariable("QT_QPA_PLATFORM").toStdString(),
        qEnvironmentVariable("DISPLAY").toStdString(), qEnvironmentVariable("WAYLAND_DISPLAY").toStdString()};
    if (const auto problem = CommandLine::displayProblem(arguments, display)) {
        std::fprintf(stderr, "tarvo-zezuzoz: %s\n", problem->c_str());
        return 2;
    }

    // A headless run needs no display: it pictures offscreen unless told which platform to use.
    if (AppDefaults::isHeadless(arguments) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setStyle(new AppStyle);
    QApplication::setApplicationName(QStringLiteral("TarvoZezuzoz"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvo Zezuzoz"));
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarvo.zezuzoz"));

    // Qt has taken its own arguments ("-platform", "-style" ...) out of argv by now.
    if (const auto problems = CommandLine::launchProblems(std::vector<std::string>(argv, argv + argc)); !problems.empty()) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "tarvo-zezuzoz: %s\n", problem.c_str());
        return 2;
    }

    const QString link = TarvoZezuzozApp::linkArgument(arguments);
    if (!AppDefaults::isHeadless(arguments)) {
        LaunchRequest request{link, {}};
        std::vector<std::string> leftOut;
        for (auto& [key, value] : CommandLine::launchSettings(std::vector<std::string>(argv, argv + argc))) {
            if (CommandLine::isHandedOn(key))
                request.settings.emplace_back(std::move(key), std::move(value));
            else
                leftOut.push_back(std::move(key));
        }
        QString handOffError;
        const auto answer = DeepLinks::handOff(DeepLinks::defaultSocketPath(), request, DeepLinks::handOffDeadline, &handOffError);
        if (DeepLinks::isAnotherUsersProgram(handOffError))
            std::fprintf(stderr, "tarvo-zezuzoz: %s; this launch opens a window of its own\n", qPrintable(handOffError));
        if (answer) {
            if (!DeepLinks::isTaken(*answer)) {
                std::fprintf(stderr, "tarvo-zezuzoz: the running app refused this launch: %s\n", qPrintable(*answer));
                return 2;
            }
            if (answer->startsWith(QStringLiteral("ok: ")))
                std::fprintf(stderr, "tarvo-zezuzoz: the running app took this launch: %s\n", qPrintable(answer->mid(4)));
            for (const std::string& key : leftOut)
                std::fprintf(stderr, "tarvo-zezuzoz: -%s was not handed to the running app: it takes it only when it starts\n", key.c_str());
            return 0;
        }
    }

    TarvoZezuzozApp app(arguments);
    QString error;
    if (!app.listenForLinks(&error))
        std::fprintf(stderr, "tarvo-zezuzoz: links from other launches will not reach this window: %s\n", qPrintable(error));
    app.start(link);
    return QApplication::exec();
}
