#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct LinkRow {
    const char* name;
    const char* text;
    std::optional<ZezuzozLink> expected;
};

void PrintTo(const LinkRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReadingLinks : public ::testing::TestWithParam<LinkRow> {};

TEST_P(ReadingLinks, GivesTheDestinationOrAClearReason)
{
    const LinkRow& row = GetParam();
    const DeepLinkReading reading = DeepLinks::read(QString::fromUtf8(row.text));
    EXPECT_EQ(reading.link, row.expected);
    EXPECT_EQ(reading.error.isEmpty(), row.expected.has_value()) << reading.error.toStdString();
}

const std::string longId(129, 'a');
const std::string longestId(128, 'a');
std::string taskLink(const std::string& id)
{
    std::string link = "tarvofactory://task/";
    link += id;
    return link;
}

const std::string tooLongLink = taskLink(std::string(2040, 'b'));
const std::string longIdLink = taskLink(longId);
const std::string longestIdLink = taskLink(longestId);

INSTANTIATE_TEST_SUITE_P(Rows, ReadingLinks,
    ::testing::Values(LinkRow{"task", "tarvofactory://task/ABC-12", ZezuzozLink(ZezuzozLink::Task{"ABC-12"})},
        LinkRow{"task ignores further parts", "tarvofactory://task/ABC-12/changes", ZezuzozLink(ZezuzozLink::Task{"ABC-12"})},
        LinkRow{"task without an id", "tarvofactory://task", std::nullopt},
        LinkRow{"task with only a slash", "tarvofactory://task/", std::nullopt},
        LinkRow{"session", "tarvofactory://session/mac-mini/s1",
            ZezuzozLink(ZezuzozLink::Session{"mac-mini", "s1"})},
        LinkRow{"session with one part", "tarvofactory://session/mac-mini", std::nullopt},
        LinkRow{"session with three parts", "tarvofactory://session/a/b/c", std::nullopt},
        LinkRow{"doc", "tarvofactory://doc/d42", ZezuzozLink(ZezuzozLink::Doc{"d42"})},
        LinkRow{"doc with two parts", "tarvofactory://doc/d42/x", std::nullopt},
        LinkRow{"another host", "tarvofactory://settings/tokens", std::nullopt},
        LinkRow{"another scheme", "https://task/ABC-12", std::nullopt},
        LinkRow{"no scheme", "task/ABC-12", std::nullopt}, LinkRow{"empty", "", std::nullopt},
        LinkRow{"an encoded slash stays in the id", "tarvofactory://task/ABC%2F..%2Fx", std::nullopt},
        LinkRow{"dot dot", "tarvofactory://task/..", std::nullopt},
        LinkRow{"white space in an id", "tarvofactory://task/ABC%2012", std::nullopt},
        LinkRow{"a query is not an id", "tarvofactory://doc/d42?token=secret", ZezuzozLink(ZezuzozLink::Doc{"d42"})},
        LinkRow{"an id of 128 characters", longestIdLink.c_str(), ZezuzozLink(ZezuzozLink::Task{longestId})},
        LinkRow{"an id of 129 characters", longIdLink.c_str(), std::nullopt},
        LinkRow{"a link over 2048 characters", tooLongLink.c_str(), std::nullopt},
        LinkRow{"not a URL", "tarvofactory://[::1/task", std::nullopt}));

TEST(DeepLinks, RefusalsSayWhatIsWrong)
{
    EXPECT_EQ(DeepLinks::read(QStringLiteral("https://example.com")).error, QStringLiteral("not a tarvofactory:// link"));
    EXPECT_TRUE(DeepLinks::read(QStringLiteral("tarvofactory://task/a%20b")).error.contains(QStringLiteral("task \"a b\"")));
    EXPECT_TRUE(DeepLinks::read(QStringLiteral("tarvofactory://session/m/..")).error.contains(QStringLiteral("session")));
}

TEST(DeepLinks, AnUnknownTaskStaysTheTaskItNames)
{
    const auto known = [](const std::string& id) { return id == "ABC-1"; };
    EXPECT_EQ(DeepLinks::taskDestination("ABC-1", known), (TaskDestination{"ABC-1", true}));
    EXPECT_EQ(DeepLinks::taskDestination("ABC-404", known), (TaskDestination{"ABC-404", false}));
    EXPECT_EQ(DeepLinks::taskDestination("ABC-1", {}), (TaskDestination{"ABC-1", false}));
}

// A running instance listening on a socket in a folder of the test's own.
class HandOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        socketPath = folder.filePath(QStringLiteral("links"));
        QObject::connect(&links, &DeepLinks::opened, &links, [this](const ZezuzozLink& link) { opened.push_back(link); });
        QObject::connect(&links, &DeepLinks::rejected, &links,
                         [this](const QString&, const QString& reason) { rejected.push_back(reason); });
    }

    struct Launch {
        int exitCode = -1;
        QString output;
    };

    // Runs a later launch and keeps the event loop turning while it waits, so this instance answers.
    Launch launch(const QString& link, std::optional<uid_t> asUser = std::nullopt)
    {
        QProcess process;
        QStringList arguments{socketPath, link};
        if (asUser)
            arguments.append(QString::number(*asUser));
        process.start(QStringLiteral(TARVO_HAND_OFF_PROGRAM), arguments);
        const bool finished = waitUntil([&] { return process.state() == QProcess::NotRunning; });
        EXPECT_TRUE(finished) << "the later launch did not finish";
        if (!finished)
            process.kill();
        process.waitForFinished(5'000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
    }

    QTemporaryDir folder;
    QString socketPath;
    DeepLinks links{socketPath};
    std::vector<ZezuzozLink> opened;
    std::vector<QString> rejected;
};

TEST_F(HandOff, ALaterLaunchHandsItsLinkToTheRunningInstance)
{
    DeepLinks running(socketPath);
    QObject::connect(&running, &DeepLinks::opened, &running, [this](const ZezuzozLink& link) { opened.push_back(link); });
    ASSERT_TRUE(running.listen());
    const Launch later = launch(QStringLiteral("tarvofactory://task/ABC-12"));
    EXPECT_EQ(later.exitCode, 0) << later.output.toStdString();
    EXPECT_EQ(later.output, QStringLiteral("ok"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ZezuzozLink(ZezuzozLink::Task{"ABC-12"}));
}

TEST_F(HandOff, ARefusedLinkIsAnsweredWithItsReasonAndOpensNothing)
{
    DeepLinks running(socketPath);
    QObject::connect(&running, &DeepLinks::opened, &running, [this](const ZezuzozLink& link) { opened.push_back(link); });
    ASSERT_TRUE(running.listen());
    const Launch later = launch(QStringLiteral("tarvofactory://task/..%2Fsecrets"));
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_TRUE(later.output.contains(QStringLiteral("is not an id"))) << later.output.toStdString();
    EXPECT_TRUE(opened.empty());
}

TEST_F(HandOff, WithoutARunningInstanceNobodyAnswers)
{
    QString error;
    EXPECT_FALSE(DeepLinks::handOff(socketPath, QStringLiteral("tarvofactory://task/A"), std::chrono::milliseconds(2'000), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DeepLinks::isAnotherUsersProgram(error)) << "a first launch has nothing to say";
}

TEST_F(HandOff, OnlyOneInstanceListens)
{
    DeepLinks first(socketPath);
    ASSERT_TRUE(first.listen());
    DeepLinks second(socketPath);
    QString error;
    EXPECT_FALSE(second.listen(&error));
    EXPECT_EQ(error, QStringLiteral("another instance is running"));
}

TEST_F(HandOff, ASocketLeftByACrashedInstanceIsTakenOver)
{
    QFile leftOver(socketPath);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    DeepLinks running(socketPath);
    QString error;
    EXPECT_TRUE(running.listen(&error)) << error.toStdString();
}

TEST_F(HandOff, AnotherUserCannotReachTheSocket)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    DeepLinks running(socketPath);
    QObject::connect(&running, &DeepLinks::opened, &running, [this](const ZezuzozLink& link) { opened.push_back(link); });
    ASSERT_TRUE(running.listen());
    const Launch stranger = launch(QStringLiteral("tarvofactory://task/ABC-12"), uid_t(65534));
    EXPECT_EQ(stranger.exitCode, 2) << stranger.output.toStdString();
    EXPECT_TRUE(opened.empty());
}

// Another user's program at the socket's path, as one could be put in a runtime folder that is not
// the person's: a later launch hands it nothing, and the instance starting names it.
TEST_F(HandOff, AnotherUsersListenerIsHandedNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const uid_t other = 65534;
    // The other user passes through the test's folder to one of theirs, as through /tmp.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
    const QString shared = folder.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), other, other), 0);
    const QString theirs = QDir(shared).filePath(QStringLiteral("tarvo-zezuzoz.links"));
    QProcess listener;
    listener.start(QStringLiteral(TARVO_HAND_OFF_PROGRAM), {QStringLiteral("--listen"), theirs, QString::number(other)});
    ASSERT_TRUE(listener.waitForStarted(10'000));
    QByteArray heard;
    ASSERT_TRUE(waitUntil([&] {
        heard += listener.readAllStandardOutput();
        return heard.contains("listening\n") || listener.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(heard.contains("listening\n")) << listener.readAllStandardError().toStdString();

    QString error;
    const auto answer = DeepLinks::handOff(theirs, LaunchRequest{QStringLiteral("tarvofactory://task/T-42"), {{"signInTo", "https://factory.example"}}},
                                           DeepLinks::handOffDeadline, &error);
    EXPECT_FALSE(answer) << answer->toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("is not this user's"))) << error.toStdString();
    EXPECT_TRUE(DeepLinks::isAnotherUsersProgram(error)) << "the launch would open its window without a word";
    DeepLinks starting(theirs);
    EXPECT_FALSE(starting.listen(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("is not this user's"))) << error.toStdString();

    listener.kill();
    listener.waitForFinished(5'000);
    heard += listener.readAllStandardOutput();
    EXPECT_FALSE(heard.contains("received")) << heard.toStdString();
}

TEST_F(HandOff, AConnectionThatSendsNoLineIsClosed)
{
    DeepLinks running(socketPath);
    QObject::connect(&running, &DeepLinks::opened, &running, [this](const ZezuzozLink& link) { opened.push_back(link); });
    ASSERT_TRUE(running.listen());
    QLocalSocket quiet;
    quiet.connectToServer(socketPath);
    ASSERT_TRUE(quiet.waitForConnected(5'000));
    quiet.write("tarvofactory://task/A-1");
    QByteArray said;
    EXPECT_TRUE(waitUntil([&] {
        said += quiet.readAll();
        return quiet.state() == QLocalSocket::UnconnectedState;
    }, std::chrono::seconds(30)));
    said += quiet.readAll();
    EXPECT_EQ(said, "no launch request came within 5 seconds\n");
    EXPECT_TRUE(opened.empty());
}

// XDG_RUNTIME_DIR is only a name in the environment: the socket goes there only when the folder is
// the user's alone, else to the private folder of the app's own.
TEST(DeepLinks, TheRuntimeFolderIsUsedOnlyWhenItIsTheUsersAlone)
{
    QTemporaryDir scratch;
    ScopedEnvironment environment;
    struct Row {
        const char* name;
        mode_t mode;
        bool othersOwn;
        bool link;
        bool used;
    };
    const Row rows[] = {
        {"the user's, 0700", 0700, false, false, true},
        {"the user's, open to read", 0755, false, false, false},
        {"open to all, sticky", 01777, false, false, false},
        {"a link to a folder of the user's", 0700, false, true, false},
        {"another user's, 0700", 0700, true, false, false},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.othersOwn && geteuid() != 0)
            continue;
        const QString real = scratch.filePath(QStringLiteral("runtime-%1").arg(index));
        ASSERT_TRUE(QDir().mkdir(real));
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), row.mode), 0);
        if (row.othersOwn)
            ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 65534, 65534), 0);
        QString given = real;
        if (row.link) {
            given = scratch.filePath(QStringLiteral("link-%1").arg(index));
            ASSERT_TRUE(QFile::link(real, given));
        }
        ++index;
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(given));
        const QString path = DeepLinks::defaultSocketPath();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).path() == given, row.used) << path.toStdString();
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(path).path()).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(info.st_mode & 0777, mode_t(0700));
    }
}

TEST(DeepLinks, TheSocketLivesInAFolderOnlyThisUserMayEnter)
{
    const QString path = DeepLinks::defaultSocketPath();
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo folder(QFileInfo(path).path());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.ownerId(), geteuid());
}

TEST(DeepLinks, TheDesktopFileRegistersTheScheme)
{
    QSettings entry(QStringLiteral(TARVO_APP_SOURCE_DIR "/Resources/dev.tarvo.zezuzoz.desktop"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    EXPECT_TRUE(entry.value(QStringLiteral("MimeType")).toString().split(QLatin1Char(';')).contains(
        QStringLiteral("x-scheme-handler/tarvofactory")));
    EXPECT_TRUE(entry.value(QStringLiteral("Exec")).toString().endsWith(QStringLiteral(" %u")));
}

} // namespace
