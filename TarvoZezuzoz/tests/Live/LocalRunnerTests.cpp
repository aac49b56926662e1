#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <TarvoZezuzoz/Live/LocalRunner.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace localrunnertest {
namespace {

// A stand-in runner: it records its arguments and what it read, and fails a command when a file named
// after it says so.
const char* standIn = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" >> "$here/argv.log"
if [ "$1" = enroll ]; then cat > "$here/stdin.log"; fi
if [ -f "$here/fail-$1" ]; then cat "$here/fail-$1"; exit 3; fi
echo "done $1"
)";

class LocalRunnerTest : public ::testing::Test {
protected:
    QString placeRunner(const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("tarvo-runner"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(standIn);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString read(const QString& name)
    {
        QFile file(temporary.filePath(QStringLiteral("app/") + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs an addition to its end: the steps reported and the final error.
    std::pair<QStringList, std::optional<QString>> add(LocalRunner& runner)
    {
        QStringList steps;
        std::optional<std::optional<QString>> result;
        QObject::connect(&runner, &LocalRunner::step, [&](const QString& text) { steps << text; });
        QObject::connect(&runner, &LocalRunner::finished, [&](const std::optional<QString>& error) { result.emplace(error); });
        runner.add(QStringLiteral("https://factory.example.com"), QStringLiteral("ABCD-EFGH"));
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return {steps, result.value_or(QStringLiteral("(no end)"))};
    }

    QTemporaryDir temporary;
};

// Only the runner that came with this app is run: beside it, or in the prefix it is installed in;
// another tarvo-runner on PATH is never taken.
TEST_F(LocalRunnerTest, IsFoundBesideTheAppOrInItsInstallPrefixNeverOnThePath)
{
    const QString app = temporary.filePath(QStringLiteral("prefix/libexec"));
    ASSERT_TRUE(QDir().mkpath(app));
    ScopedEnvironment environment;
    environment.set("PATH", placeRunner(temporary.filePath(QStringLiteral("elsewhere"))).section(QLatin1Char('/'), 0, -2).toUtf8());
    EXPECT_EQ(LocalRunner::find(app), std::nullopt) << "the one on PATH is not this app's";
    const QString installed = placeRunner(temporary.filePath(QStringLiteral("prefix/bin")));
    EXPECT_EQ(LocalRunner::find(app), installed);
    const QString beside = placeRunner(app);
    EXPECT_EQ(LocalRunner::find(app), beside);
    EXPECT_EQ(LocalRunner::find(QString()), std::nullopt);
    QFile::setPermissions(beside, QFile::ReadOwner);
    EXPECT_EQ(LocalRunner::find(app), installed) << "a file that isn't executable";
}

TEST_F(LocalRunnerTest, EnrolsWithTheCodeOnStandardInputThenInstalls)
{
    LocalRunner runner(placeRunner(temporary.filePath(QStringLiteral("app"))));
    const auto [steps, error] = add(runner);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(steps, QStringList({QStringLiteral("Joining the factory"), QStringLiteral("Starting the runner")}));
    const QString argv = read(QStringLiteral("argv.log"));
    EXPECT_EQ(argv, QStringLiteral("enroll\n--url\nhttps://factory.example.com\n--code-stdin\ninstall\n"));
    EXPECT_FALSE(argv.contains(QStringLiteral("ABCD"))) << "the code is on the command line";
    EXPECT_EQ(read(QStringLiteral("stdin.log")), QStringLiteral("ABCD-EFGH\n"));
}

TEST_F(LocalRunnerTest, AFailureNamesWhatIsMissingOrWhatTheRunnerSaid)
{
    const QString app = temporary.filePath(QStringLiteral("app"));
    struct Row {
        const char* name;
        const char* failing;
        const char* output;
        QString error;
        int runs;
    };
    const std::vector<Row> rows = {
        {"enroll refused", "enroll", "  enrollment failed (401)\n", "enrollment failed (401)", 1},
        {"install silent", "install", "", "tarvo-runner install failed.", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = placeRunner(app);
        QFile::remove(QDir(app).filePath(QStringLiteral("argv.log")));
        QFile fail(QDir(app).filePath(QStringLiteral("fail-") + QString::fromLatin1(row.failing)));
        ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
        fail.write(row.output);
        fail.close();
        LocalRunner runner(program);
        EXPECT_EQ(add(runner).second, row.error);
        EXPECT_EQ(read(QStringLiteral("argv.log")).count(QStringLiteral("--url")) +
                      read(QStringLiteral("argv.log")).count(QStringLiteral("install")),
                  row.runs);
        fail.remove();
    }
}

TEST_F(LocalRunnerTest, WithoutARunnerTheErrorSaysSo)
{
    LocalRunner missing(std::nullopt);
    EXPECT_EQ(add(missing).second,
              QStringLiteral("No tarvo-runner beside the app or in its install prefix: build the runner (it lands beside "
                             "the app) and try again."));
    LocalRunner gone(temporary.filePath(QStringLiteral("gone/tarvo-runner")));
    EXPECT_EQ(add(gone).second, QStringLiteral("Couldn't start %1: it is missing or not executable.")
                                    .arg(temporary.filePath(QStringLiteral("gone/tarvo-runner"))));
}

}  // namespace
}  // namespace localrunnertest
