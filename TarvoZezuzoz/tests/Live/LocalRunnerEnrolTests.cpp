// Adding this computer end to end: the runner built in this tree enrols with the fake factory using
// the code it reads on its standard input, writes its record under the home folder the app reads, and
// installs its copy and service. The service manager is a stand-in on PATH that records what it is
// asked, so nothing reaches the person's own session.

#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <TarvoZezuzoz/Live/LocalRunner.h>

#include <testing/FakeFactory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace localrunnerenroltest {
namespace {

using namespace std::chrono_literals;

class LocalRunnerEnrolTest : public ::testing::Test {
protected:
    LocalRunnerEnrolTest()
    {
        home = folder(QStringLiteral("home"));
        bin = folder(QStringLiteral("bin"));
        QDir().mkpath(home);
        QDir().mkpath(bin);
        // The service manager and the session manager, as the runner's install asks them.
        standIn(QStringLiteral("systemctl"), "echo \"systemctl $*\" >> \"$(dirname \"$0\")/calls.log\"");
        standIn(QStringLiteral("loginctl"), "echo Linger=yes");
        environment.set("HOME", home.toLocal8Bit());
        environment.set("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
        factory.addEnrollCode("ABCD-EFGH", "runner-token", "this-computer");
    }

    QString folder(const QString& name) const { return QDir(temporary.path()).filePath(name); }

    void standIn(const QString& name, const char* body)
    {
        QFile file(QDir(bin).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body + '\n');
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs an addition to its end: the steps reported and the final error.
    std::pair<QStringList, std::optional<QString>> add(const QString& code)
    {
        LocalRunner runner(QStringLiteral(TARVO_RUNNER_PROGRAM));
        QStringList steps;
        std::optional<std::optional<QString>> result;
        QObject::connect(&runner, &LocalRunner::step, [&](const QString& text) { steps << text; });
        QObject::connect(&runner, &LocalRunner::finished,
                         [&](const std::optional<QString>& error) { result.emplace(error); });
        runner.add(QString::fromStdString(factory.baseUrl()), code);
        // The sanitized runner copies itself, a few hundred megabytes, before it writes its service.
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 120s));
        return {steps, result.value_or(QStringLiteral("(no end)"))};
    }

    QTemporaryDir temporary;
    QString home;
    QString bin;
    ScopedEnvironment environment;
    tarvo::fake::FakeFactory factory;
};

TEST_F(LocalRunnerEnrolTest, TheRunnerBuiltHereEnrolsWithTheCodeItReadsAndInstallsItself)
{
    const auto [steps, error] = add(QStringLiteral("ABCD-EFGH"));
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(steps, QStringList({QStringLiteral("Joining the factory"), QStringLiteral("Starting the runner")}));

    std::optional<tarvo::fake::HttpRequest> enrolment;
    for (const auto& request : factory.requests())
        if (request.method == "POST" && request.path == "/runner/enroll")
            enrolment = request;
    ASSERT_TRUE(enrolment);
    EXPECT_NE(enrolment->body.find("ABCD-EFGH"), std::string::npos);
    EXPECT_EQ(enrolment->target.find("ABCD"), std::string::npos) << "the code stays out of the address";

    // The record the app reads, under the one home folder both use.
    const auto record = QJsonDocument::fromJson(read(LocalRunner::enrolmentRecord(LocalRunner::home())).toUtf8()).object();
    EXPECT_EQ(LocalRunner::home(), home);
    EXPECT_EQ(record.value(QStringLiteral("runnerId")).toString(), QStringLiteral("this-computer"));
    EXPECT_EQ(record.value(QStringLiteral("url")).toString(), QString::fromStdString(factory.baseUrl()));

    const QString copy = QDir(home).filePath(QStringLiteral(".local/share/tarvo/bin/tarvo-runner"));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    const QString unit = read(QDir(home).filePath(QStringLiteral(".config/systemd/user/tarvo-runner.service")));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=\"%1\" run").arg(copy))) << unit.toStdString();
    EXPECT_TRUE(read(QDir(bin).filePath(QStringLiteral("calls.log")))
                    .contains(QStringLiteral("systemctl --user daemon-reload\nsystemctl --user enable tarvo-runner\n"
                                             "systemctl --user restart tarvo-runner\n")));
}

TEST_F(LocalRunnerEnrolTest, ARefusedCodeSaysWhatTheFactoryAnsweredAndInstallsNothing)
{
    const auto [steps, error] = add(QStringLiteral("WXYZ-9876"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("Error: enrollment failed (401)"))) << "the runner's own words: " << error->toStdString();
    EXPECT_EQ(steps, QStringList{QStringLiteral("Joining the factory")});
    EXPECT_FALSE(QFileInfo::exists(LocalRunner::enrolmentRecord(home)));
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(QStringLiteral(".local/share/tarvo/bin/tarvo-runner"))));
    EXPECT_TRUE(read(QDir(bin).filePath(QStringLiteral("calls.log"))).isEmpty());
}

TEST_F(LocalRunnerEnrolTest, WithoutHomeBothTakeTheAccountsHomeFolder)
{
    environment.set("HOME", std::nullopt);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_TRUE(account);
    EXPECT_EQ(LocalRunner::home(), QString::fromLocal8Bit(account->pw_dir));
    // The runner is told the same folder, so its record lands where the app looks for it.
    standIn(QStringLiteral("tarvo-runner"), "echo \"$HOME\" >> \"$(dirname \"$0\")/home.log\"");
    LocalRunner runner(QDir(bin).filePath(QStringLiteral("tarvo-runner")));
    std::optional<std::optional<QString>> result;
    QObject::connect(&runner, &LocalRunner::finished, [&](const std::optional<QString>& error) { result.emplace(error); });
    runner.add(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("ABCD-EFGH"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    const QString seen = read(QDir(bin).filePath(QStringLiteral("home.log")));
    EXPECT_EQ(seen, QString::fromLocal8Bit(account->pw_dir) + QLatin1Char('\n') + QString::fromLocal8Bit(account->pw_dir) +
                        QLatin1Char('\n'));
}

} // namespace
} // namespace localrunnerenroltest
