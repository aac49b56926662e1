// The app's own program asked what its command line offers, or given a headless run that cannot
// work: it answers or names the problem, and ends, rather than starting the whole app.

#include <TarvoZezuzoz/tests/Shell/HeadlessLaunch.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Ended {
    bool ended = false;
    int status = -1;
    QString output;
    QString problems;
};

// Runs the program in `folder` and waits, with a deadline, for it to end by itself.
Ended runApp(const QTemporaryDir& folder, const QStringList& arguments)
{
    QProcess app;
    shelltest::prepareHeadlessLaunch(app, folder.path());
    app.start(QStringLiteral(TARVO_APP_PROGRAM), arguments);
    Ended outcome;
    outcome.ended = app.waitForStarted(10000) && app.waitForFinished(60000);
    if (!outcome.ended) {
        // Why it did not end, for the failure to name: it never started, or it ran past the deadline.
        outcome.problems = app.errorString();
        app.kill();
        app.waitForFinished(10000);
        return outcome;
    }
    outcome.status = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    outcome.output = QString::fromUtf8(app.readAllStandardOutput());
    outcome.problems = QString::fromUtf8(app.readAllStandardError());
    return outcome;
}

TEST(CommandLine, HelpAndVersionAnswerAndEnd)
{
    struct Row {
        QStringList arguments;
        QString printed;
    };
    const Row rows[] = {
        {{"--help"}, "-snapshot <folder>"},
        {{"-h"}, "--version"},
        {{"--version"}, "TarvoZezuzoz " TARVO_APP_VERSION_TEXT "\n"},
        {{"-V"}, "TarvoZezuzoz " TARVO_APP_VERSION_TEXT "\n"},
        {{"-mock", "YES", "--version"}, "TarvoZezuzoz "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir folder;
        const Ended outcome = runApp(folder, row.arguments);
        ASSERT_TRUE(outcome.ended) << "the whole app started";
        EXPECT_EQ(outcome.status, 0) << outcome.problems.toStdString();
        EXPECT_TRUE(outcome.output.contains(row.printed)) << outcome.output.toStdString();
        EXPECT_FALSE(QDir(QDir(folder.path()).filePath(QStringLiteral("config/Tarvo"))).exists()) << "nothing of the app's ran";
    }
}

// As on a machine with no desktop: no display, and no platform asked for.
void withoutDisplay(QProcess& app)
{
    QProcessEnvironment environment = app.processEnvironment();
    for (const QString& name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")})
        environment.remove(name);
    app.setProcessEnvironment(environment);
}

// A headless run on a machine with no display, and no platform asked for, pictures offscreen.
TEST(CommandLine, AHeadlessRunNeedsNoDisplay)
{
    QTemporaryDir folder;
    QProcess app;
    shelltest::prepareHeadlessLaunch(app, folder.path());
    withoutDisplay(app);
    const QString shots = QDir(folder.path()).filePath(QStringLiteral("shots"));
    app.start(QStringLiteral(TARVO_APP_PROGRAM), {"-mock", "YES", "-snapshot", shots, "-name", "plain", "-settle", "0"});
    ASSERT_TRUE(app.waitForStarted(10000) && app.waitForFinished(60000)) << "the run did not end";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(shots).filePath(QStringLiteral("plain.png"))));
}

// Qt would abort, naming its plugins, and leave a core behind.
TEST(CommandLine, AWindowLaunchWithNoDisplaySaysSoAndEndsWithStatus2)
{
    for (const QStringList& arguments : {QStringList{"-mock", "YES"}, QStringList{"--bogus-flag"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir folder;
        QProcess app;
        shelltest::prepareHeadlessLaunch(app, folder.path());
        withoutDisplay(app);
        app.start(QStringLiteral(TARVO_APP_PROGRAM), arguments);
        ASSERT_TRUE(app.waitForStarted(10000) && app.waitForFinished(60000)) << "the launch did not end";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 2);
        EXPECT_TRUE(app.readAllStandardError().contains("no display to open the window on"));
    }
}

TEST(CommandLine, ArgumentsTheAppCannotUseAreNamedAndEndTheLaunchWithStatus2)
{
    struct Row {
        QStringList arguments;
        QString problem;
    };
    const Row rows[] = {
        {{"--bogus-flag"}, "\"--bogus-flag\": not a flag this app knows (see --help)"},
        {{"-mock", "YES", "-signInTo"}, "-signInTo: needs a value after it"},
        {{"-signInTo", "-mock", "YES"}, "-signInTo: needs a value after it"},
        {{"-destination", "nowhere"}, "-destination \"nowhere\": not a page (inbox, mytasks"},
        {{"-destination", "doc:../../x"}, "-destination \"doc:../../x\": the id is not 1 to 128 letters"},
        {{"-destination", "goal:a/b"}, "-destination \"goal:a/b\": the id is not 1 to 128 letters"},
        {{"-signInTo", ""}, "-signInTo \"\": no address is given"},
        {{"-signInTo", "file:///etc/passwd"}, "-signInTo \"file:///etc/passwd\": A factory's address starts with https://"},
        {{"stray"}, "\"stray\": neither a tarvofactory: link nor the value of a -key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir folder;
        const Ended outcome = runApp(folder, row.arguments);
        ASSERT_TRUE(outcome.ended) << "the app started as if it had been given nothing: " << outcome.problems.toStdString();
        EXPECT_EQ(outcome.status, 2);
        EXPECT_TRUE(outcome.problems.contains(row.problem)) << outcome.problems.toStdString();
    }
}

TEST(CommandLine, AHeadlessRunThatCannotWorkNamesTheProblemAndEndsAtOnce)
{
    struct Row {
        const char* name;
        QStringList arguments;
        QString problem;
    };
    const Row rows[] = {
        {"an unknown script verb", {"-actions", "go:inbox;fly:away"}, "-actions: the step \"fly:away\" has a verb the player does not know"},
        {"a verb without its arguments", {"-actions", "go:inbox;diagram"},
         "-actions: the step \"diagram\" is no verb:argument, so the player would pass it over"},
        {"a step with no verb", {"-actions", ":ATL-147"}, "-actions: the step \":ATL-147\" is no verb:argument, so the player would pass it over"},
        {"a bad appearance", {"-appearance", "sepia"}, "-appearance \"sepia\": not light, dark or both"},
        {"a bad window", {"-window", "viewer"}, "-window \"viewer\": not sheet, settings, settings-sheet, about, riskpolicy or native"},
        {"a timeout that is no number", {"-timeout", "soon"}, "-timeout \"soon\": not a number of seconds above 0"},
        {"a timeout of nothing", {"-timeout", "0"}, "-timeout \"0\": not a number of seconds above 0"},
        {"a folder it cannot make", {"-snapshot", "plain/shots"}, "-snapshot \"plain/shots\": no pictures can be written there"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // A file where the folder would go: no folder can be made in it, whoever runs the test.
        QFile plain(QDir(folder.path()).filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        QStringList arguments = row.arguments;
        if (!arguments.contains(QStringLiteral("-snapshot")))
            arguments << QStringLiteral("-snapshot") << QStringLiteral("shots");
        arguments << QStringLiteral("-mock") << QStringLiteral("YES");
        const Ended outcome = runApp(folder, arguments);
        ASSERT_TRUE(outcome.ended) << outcome.problems.toStdString();
        EXPECT_NE(outcome.status, 0);
        EXPECT_TRUE(outcome.problems.contains(row.problem)) << outcome.problems.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("shots/window.png")))) << "it took its picture all the same";
    }
}

} // namespace
