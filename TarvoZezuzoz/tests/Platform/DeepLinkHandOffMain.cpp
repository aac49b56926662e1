// A later launch of the app, as far as links go: hands one link to the running instance and prints
// its answer. Exit status 0: the link was taken; 1: it was refused; 2: no instance answered.
//
//   DeepLinkHandOff SOCKET LINK [UID]
//
// With UID (when run as root), the process becomes that user first, to show that another user's
// launch cannot reach the socket.

#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: DeepLinkHandOff SOCKET LINK [UID]\n", stderr);
        return 64;
    }
    if (arguments.size() > 3) {
        const uid_t uid = uid_t(arguments[3].toUInt());
        if (setgid(uid) != 0 || setuid(uid) != 0) {
            std::perror("becoming the other user");
            return 64;
        }
    }
    QString error;
    const std::optional<QString> answer = DeepLinks::handOff(arguments[1], arguments[2], DeepLinks::handOffDeadline, &error);
    if (!answer) {
        std::fprintf(stdout, "no answer: %s\n", qPrintable(error));
        return 2;
    }
    std::fprintf(stdout, "%s\n", qPrintable(*answer));
    return *answer == QLatin1String("ok") ? 0 : 1;
}
