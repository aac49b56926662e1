// A later launch of the app, as far as links go: hands one link to the running instance and prints
// its answer. Exit status 0: the link was taken; 1: it was refused; 2: no instance answered.
//
//   DeepLinkHandOff SOCKET LINK [UID]
//
// With UID (when run as root), the process becomes that user first, to show that another user's
// launch cannot reach the socket.
//
//   DeepLinkHandOff --listen SOCKET UID
//
// Becomes that user and listens at SOCKET as another user's program would, open to everyone: prints
// "listening", then "received: " and every line a connection sends, and answers each line "ok".

#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool become(const QString& user)
{
    const uid_t uid = uid_t(user.toUInt());
    if (setgid(uid) != 0 || setuid(uid) != 0) {
        std::perror("becoming the other user");
        return false;
    }
    return true;
}

int listen(QCoreApplication& application, const QString& socketPath)
{
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    QLocalServer::removeServer(socketPath);
    if (!server.listen(socketPath)) {
        std::fprintf(stderr, "listening: %s\n", qPrintable(server.errorString()));
        return 64;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    std::fprintf(stdout, "received: %s", socket->readLine().constData());
                    std::fflush(stdout);
                    socket->write("ok\n");
                }
            });
        }
    });
    std::fputs("listening\n", stdout);
    std::fflush(stdout);
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--listen"))
        return become(arguments[3]) ? listen(application, arguments[2]) : 64;
    if (arguments.size() < 3) {
        std::fputs("usage: DeepLinkHandOff SOCKET LINK [UID] | --listen SOCKET UID\n", stderr);
        return 64;
    }
    if (arguments.size() > 3 && !become(arguments[3]))
        return 64;
    QString error;
    const std::optional<QString> answer = DeepLinks::handOff(arguments[1], arguments[2], DeepLinks::handOffDeadline, &error);
    if (!answer) {
        std::fprintf(stdout, "no answer: %s\n", qPrintable(error));
        return 2;
    }
    std::fprintf(stdout, "%s\n", qPrintable(*answer));
    return *answer == QLatin1String("ok") ? 0 : 1;
}
