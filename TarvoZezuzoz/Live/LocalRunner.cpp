#include <TarvoZezuzoz/Live/LocalRunner.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

// Named rather than anonymous: the live parts build in batches, where another file's helpers may share a name.
namespace localrunnerparts {

const QString joining = QStringLiteral("Joining the factory");
const QString starting = QStringLiteral("Starting the runner");

bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace localrunnerparts

std::optional<QString> LocalRunner::find(const QString& appFolder)
{
    if (appFolder.isEmpty())
        return std::nullopt;
    const QDir folder(appFolder);
    for (const QString& candidate : {folder.filePath(QString::fromLatin1(programName)),
                                     QDir::cleanPath(folder.filePath(QStringLiteral("../bin/") + QString::fromLatin1(programName)))})
        if (localrunnerparts::isProgram(candidate))
            return candidate;
    return std::nullopt;
}

QString LocalRunner::home()
{
    const QString fromEnvironment = qEnvironmentVariable("HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? QString::fromLocal8Bit(account->pw_dir) : QDir::rootPath();
}

QString LocalRunner::enrolmentRecord(const QString& home)
{
    return QDir(home).filePath(QStringLiteral(".config/tarvo/runner.json"));
}

QString LocalRunner::userService(const QString& home)
{
    return QDir(home).filePath(QStringLiteral(".config/systemd/user/tarvo-runner.service"));
}

std::optional<QString> LocalRunner::forThisApp()
{
    return find(QCoreApplication::applicationDirPath());
}

LocalRunner::LocalRunner(std::optional<QString> program, QObject* parent)
    : QObject(parent), m_program(std::move(program))
{
}

void LocalRunner::add(const QString& server, const QString& code)
{
    if (running())
        return;
    if (!m_program) {
        end(QStringLiteral("No tarvo-runner beside the app or in its install prefix: build the runner (it lands beside "
                           "the app) and try again."));
        return;
    }
    m_enrolling = true;
    emit step(localrunnerparts::joining);
    start({QStringLiteral("enroll"), QStringLiteral("--url"), server, QStringLiteral("--code-stdin")},
          code.toUtf8() + '\n');
}

void LocalRunner::start(const QStringList& arguments, const QByteArray& input)
{
    auto* process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("HOME")).isEmpty())
        environment.insert(QStringLiteral("HOME"), home());
    process->setProcessEnvironment(environment);
    connect(process, &QProcess::finished, this, &LocalRunner::exited);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    process->start(*m_program, arguments);
    // A program that could not start may have been reported already, inside `start`.
    if (m_process != process)
        return;
    process->write(input);
    process->closeWriteChannel();
}

void LocalRunner::exited(int code, QProcess::ExitStatus status)
{
    const QString output = QString::fromUtf8(m_process->readAll()).trimmed();
    const QString command = m_enrolling ? QStringLiteral("enroll") : QStringLiteral("install");
    m_process->deleteLater();
    m_process = nullptr;
    // The runner's own words say what went wrong; only a silent failure gets words of ours.
    if (status != QProcess::NormalExit || code != 0) {
        end(output.isEmpty() ? QStringLiteral("tarvo-runner %1 failed.").arg(command) : output);
        return;
    }
    if (!m_enrolling) {
        end(std::nullopt);
        return;
    }
    m_enrolling = false;
    emit step(localrunnerparts::starting);
    start({QStringLiteral("install")}, {});
}

void LocalRunner::failedToStart()
{
    const QString program = *m_program;
    m_process->deleteLater();
    m_process = nullptr;
    end(QStringLiteral("Couldn't start %1: %2").arg(program, QStringLiteral("it is missing or not executable.")));
}

void LocalRunner::end(const std::optional<QString>& error)
{
    m_enrolling = false;
    emit finished(error);
}
