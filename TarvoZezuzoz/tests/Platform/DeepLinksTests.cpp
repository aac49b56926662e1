#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
