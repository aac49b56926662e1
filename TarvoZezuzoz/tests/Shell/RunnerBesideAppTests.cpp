// Building the app leaves the runner beside the app's program, where adding this computer looks first.

#include <TarvoZezuzoz/Live/LocalRunner.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace runnerbesideapptest {
namespace {

TEST(RunnerBesideApp, TheBuiltAppFindsTheRunnerBuiltBesideIt)
{
    const QString appFolder = QFileInfo(QStringLiteral(TARVO_APP_PROGRAM)).path();
    const auto found = LocalRunner::find(appFolder);
    ASSERT_TRUE(found) << "no tarvo-runner beside " << appFolder.toStdString();
    EXPECT_EQ(*found, QDir(appFolder).filePath(QStringLiteral("tarvo-runner")));

    // It is the runner itself: it answers with its own commands.
    QProcess runner;
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(*found, {QStringLiteral("--help")});
    ASSERT_TRUE(runner.waitForFinished(30'000));
    EXPECT_EQ(runner.exitCode(), 0);
    const QString help = QString::fromUtf8(runner.readAll());
    EXPECT_TRUE(help.contains(QStringLiteral("enroll")) && help.contains(QStringLiteral("install"))) << help.toStdString();
}

} // namespace
} // namespace runnerbesideapptest
