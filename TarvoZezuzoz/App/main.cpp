// The desktop app. A launch given one of the app's links hands it to the instance already running
// and exits; otherwise this launch becomes the instance later launches hand their links to.

#include "TarvoZezuzozApp.h"

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <TarvoVersion.h>

#include <QApplication>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    // Answered before the window system is reached, so that it works without a display, as the runner's does.
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        std::printf("TarvoZezuzoz %s\n", TARVO_VERSION);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(new AppStyle);
    QApplication::setApplicationName(QStringLiteral("TarvoZezuzoz"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvo Zezuzoz"));
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarvo.zezuzoz"));

    const std::vector<std::string> arguments(argv, argv + argc);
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
