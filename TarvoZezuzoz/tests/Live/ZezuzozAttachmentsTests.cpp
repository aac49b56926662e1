#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fake = tarvo::fake;

namespace {

const std::string id = "0a1b2c3d-0000-4000-8000-00000000abcd";
std::string linkTo(const std::string& name)
{
    return "/attachments/" + id + "/" + name;
}

struct LinkRow {
    const char* name;
    std::string link;
    std::optional<ZezuzozAttachments::Link> parts;
};

TEST(ZezuzozAttachmentLinks, OnlyAnIdAndOneSafeNameMakeALink)
{
    const std::string longName = std::string(116, 'a') + ".png";
    const std::vector<LinkRow> rows = {
        {"plain", linkTo("shot.png"), ZezuzozAttachments::Link{id, "shot.png"}},
        {"120 characters", linkTo(longName), ZezuzozAttachments::Link{id, longName}},
        {"letters, digits, dots, hyphens, underscores", linkTo("a_b-c.1.txt"), ZezuzozAttachments::Link{id, "a_b-c.1.txt"}},
        {"unicode letters", linkTo("café_résumé.pdf"), ZezuzozAttachments::Link{id, "café_résumé.pdf"}},
        {"121 characters", linkTo("b" + longName), std::nullopt},
        {"uppercase id", "/attachments/0A1B2C3D-0000-4000-8000-00000000ABCD/shot.png", std::nullopt},
        {"slash in the name", linkTo("a/b.png"), std::nullopt},
        {"space in the name", linkTo("a b.png"), std::nullopt},
        {"starts with a dot", linkTo(".hidden"), std::nullopt},
        {"two dots", linkTo("a..png"), std::nullopt},
        {"only two dots", linkTo(".."), std::nullopt},
        {"full address", "https://f.example.com" + linkTo("shot.png"), std::nullopt},
        {"something after", linkTo("shot.png") + "?x=1", std::nullopt},
        {"empty name", linkTo(""), std::nullopt},
        {"short id", "/attachments/0a1b2c3d/shot.png", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZezuzozAttachments::attachmentLink(row.link), row.parts) << row.name;
}

using ZezuzozAttachmentsTest = LiveFixture;

TEST_F(ZezuzozAttachmentsTest, AnUploadDecodesTheAttachment)
{
    factory.route("POST", "/api/attachments",
                  fake::Reply::json(200, R"({"id":")" + id + R"(","name":"a.txt","mime":"text/plain","size":2,"path":")" +
                                             linkTo("a.txt") + R"("})"));
    const auto answer = awaitResult<ZezuzozAPI::Result<ZezuzozAttachment>>(
        [&](auto done) { attachments.upload("hi", "a.txt", "text/plain", done); });
    ASSERT_TRUE(answer && *answer) << failureText(answer);
    EXPECT_EQ((*answer)->id, id);
    EXPECT_EQ((*answer)->path, linkTo("a.txt"));
    EXPECT_EQ((*answer)->size, 2);
}

TEST_F(ZezuzozAttachmentsTest, UploadsUpTo25MBAreSentAndLargerOnesRefusedWithoutARequest)
{
    factory.route("POST", "/api/attachments", fake::Reply::json(200, R"({"id":"i","name":"n","mime":"m","size":0,"path":"p"})"));
    const QByteArray largest(ZezuzozAttachments::uploadLimit, 'x');
    const auto refused = awaitResult<ZezuzozAPI::Result<ZezuzozAttachment>>(
        [&](auto done) { attachments.upload(largest + "x", "big.bin", "application/octet-stream", done); });
    EXPECT_EQ(failureText(refused), "It's over 25 MB.");
    EXPECT_EQ(requestCount(factory, "POST", "/api/attachments"), 0);

    const auto sent = awaitResult<ZezuzozAPI::Result<ZezuzozAttachment>>(
        [&](auto done) { attachments.upload(largest, "big.bin", "application/octet-stream", done); });
    ASSERT_TRUE(sent && *sent) << failureText(sent);
    const auto received = receivedRequest(factory, "POST", "/api/attachments");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->body.size(), static_cast<std::size_t>(ZezuzozAttachments::uploadLimit));
}

TEST_F(ZezuzozAttachmentsTest, DownloadFailuresSayWhatHappened)
{
    struct Row {
        const char* name;
        std::string link;
        std::optional<fake::Reply> reply;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"gone", linkTo("gone.png"), fake::Reply::text(404, "missing"), "It isn't there anymore."},
        {"no content", linkTo("empty.png"), fake::Reply::empty(204), "The server answered 204."},
        {"server error", linkTo("broken.png"), fake::Reply::text(500, "boom"), "The server answered 500."},
        {"not a link", "/files/shot.png", std::nullopt, "Not an attachment."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.reply)
            factory.route("GET", row.link, *row.reply);
        const auto answer = awaitResult<ZezuzozAttachments::Bytes>([&](auto done) { attachments.attachment(row.link, done); });
        EXPECT_EQ(failureText(answer), row.text);
    }
    // A failed download leaves nothing in the cache: the next try asks again.
    factory.route("GET", linkTo("gone.png"), fake::Reply::bytes(200, "back"));
    const auto again = awaitResult<ZezuzozAttachments::Bytes>([&](auto done) { attachments.attachment(linkTo("gone.png"), done); });
    ASSERT_TRUE(again && *again) << failureText(again);
    EXPECT_EQ(**again, "back");
}

TEST_F(ZezuzozAttachmentsTest, ADownloadIsCachedUntilTheFactoryIsLeft)
{
    factory.route("GET", linkTo("shot.png"), fake::Reply::bytes(200, "bytes"));
    auto download = [this] {
        return awaitResult<ZezuzozAttachments::Bytes>([&](auto done) { attachments.attachment(linkTo("shot.png"), done); });
    };
    ASSERT_TRUE(download().value());
    const auto cached = download();
    ASSERT_TRUE(cached && *cached);
    EXPECT_EQ(**cached, "bytes");
    EXPECT_EQ(requestCount(factory, "GET", linkTo("shot.png")), 1);

    // Another factory never sees this one's files, even under the same link.
    fake::FakeFactory other;
    other.addMemberToken(TestClientLink::token_);
    other.route("GET", linkTo("shot.png"), fake::Reply::bytes(200, "other bytes"));
    link.signIn(other.baseUrl());
    attachments.reset();
    const auto fromOther = download();
    ASSERT_TRUE(fromOther && *fromOther) << failureText(fromOther);
    EXPECT_EQ(**fromOther, "other bytes");

    link.signOut();
    attachments.reset();
    EXPECT_EQ(failureText(download()), "Not signed in.");
}

TEST_F(ZezuzozAttachmentsTest, ADownloadForAFactoryThatIsGoneIsDropped)
{
    factory.route("GET", linkTo("shot.png"), fake::Reply::bytes(200, "old factory"));
    bool completed = false;
    attachments.attachment(linkTo("shot.png"), [&completed](ZezuzozAttachments::Bytes) { completed = true; });
    link.nextGeneration();
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 1; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_FALSE(completed);
}

std::string originOf(const QString& file)
{
    char value[512] = {};
    const auto size = ::getxattr(QFile::encodeName(file).constData(), "user.xdg.origin.url", value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(ZezuzozAttachmentsTest, OpeningCopiesTheFileMarksItsOriginAndOpensOnlySafeKinds)
{
    struct Row {
        std::string name;
        bool opened;
    };
    const std::vector<Row> rows = {{"report.PDF", true}, {"shot.png", true}, {"tool.zip", false}, {"README", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        factory.route("GET", linkTo(row.name), fake::Reply::bytes(200, "content of " + row.name));
        opener.opened.clear();
        opener.revealed.clear();
        attachments.open(linkTo(row.name));
        ASSERT_TRUE(waitUntil([this] { return !opener.opened.empty() || !opener.revealed.empty(); }));
        const QString expected = temporary.filePath(QString::fromStdString("tarvo-attachments/" + id + "/" + row.name));
        EXPECT_EQ(opener.opened, row.opened ? std::vector<QString>{expected} : std::vector<QString>{});
        EXPECT_EQ(opener.revealed, row.opened ? std::vector<QString>{} : std::vector<QString>{expected});
        QFile copy(expected);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll().toStdString(), "content of " + row.name);
        EXPECT_EQ(originOf(expected), factory.baseUrl() + linkTo(row.name));
    }
    EXPECT_TRUE(link.notices.empty());
}

TEST_F(ZezuzozAttachmentsTest, OpeningTheSameAttachmentAgainWritesTheSameFile)
{
    factory.pushReply("GET", linkTo("notes.txt"), fake::Reply::bytes(200, "first"));
    attachments.open(linkTo("notes.txt"));
    ASSERT_TRUE(waitUntil([this] { return opener.opened.size() == 1; }));
    attachments.reset();
    factory.pushReply("GET", linkTo("notes.txt"), fake::Reply::bytes(200, "second"));
    attachments.open(linkTo("notes.txt"));
    ASSERT_TRUE(waitUntil([this] { return opener.opened.size() == 2; }));
    EXPECT_EQ(opener.opened[0], opener.opened[1]);
    QFile copy(opener.opened[1]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "second");
}

TEST_F(ZezuzozAttachmentsTest, AnOpenedCopyIsNeverExecutableEvenOverAnExecutableFile)
{
    const QString folder = temporary.filePath(QString::fromStdString("tarvo-attachments/" + id));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile planted(QDir(folder).filePath("shot.png"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("#!/bin/sh\n");
    planted.close();
    ASSERT_TRUE(planted.setPermissions(planted.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                       QFileDevice::ExeGroup | QFileDevice::ExeOther));
    factory.route("GET", linkTo("shot.png"), fake::Reply::bytes(200, "png"));
    attachments.open(linkTo("shot.png"));
    ASSERT_TRUE(waitUntil([this] { return !opener.opened.empty() || !opener.revealed.empty(); }));
    const auto permissions = QFile(QDir(folder).filePath("shot.png")).permissions();
    EXPECT_FALSE(permissions & (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_FALSE(permissions & (QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// A file of the person's that a link planted by someone else points at.
struct Victim {
    explicit Victim(const QString& path) : path(path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the person's own");
    }
    QByteArray contents() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    QString path;
};

bool makeFolder(const QString& path, mode_t mode, uid_t owner)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0 && ::chown(name.constData(), owner, owner) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

TEST_F(ZezuzozAttachmentsTest, ALinkAtTheCopysNameIsReplacedNeverWrittenThrough)
{
    const Victim victim(temporary.filePath("profile"));
    const QString folder = temporary.filePath(QString::fromStdString("tarvo-attachments/" + id));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath("notes.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(victim.path).constData(), QFile::encodeName(copy).constData()), 0);
    factory.route("GET", linkTo("notes.txt"), fake::Reply::bytes(200, "bytes from the factory"));
    attachments.open(linkTo("notes.txt"));
    ASSERT_TRUE(waitUntil([this] { return !opener.opened.empty() || !link.notices.empty(); }));
    EXPECT_TRUE(link.notices.empty()) << link.notices.front();
    EXPECT_EQ(victim.contents(), "the person's own");
    EXPECT_TRUE(S_ISREG(modeOf(copy))) << "the link is still at the copy's name";
    EXPECT_EQ(modeOf(copy) & 07777, mode_t(0600));
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "bytes from the factory");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"}) << "no new name is left behind";
}

// The folders on the way to the copy, as another account on the machine could have laid them out
// first: a folder of theirs is never used, one of the person's that others may enter is closed first.
TEST_F(ZezuzozAttachmentsTest, FoldersOfAnotherUserOrOpenToOthersAreNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder another user owns needs root";
    const uid_t other = 65534;
    const uid_t me = ::geteuid();
    struct Row {
        const char* name;
        // The modes and owners of the cache folder, "tarvo-attachments" and the id's folder.
        mode_t cacheMode;
        uid_t cacheOwner;
        mode_t attachmentsMode;
        uid_t attachmentsOwner;
        mode_t idMode;
        uid_t idOwner;
        bool copied;
    };
    const Row rows[] = {
        {"attachments folder another user's, open to all", 0700, me, 0777, other, 0777, other, false},
        {"id folder another user's in an attachments folder open to all", 0700, me, 0777, me, 0777, other, false},
        {"cache folder another user's", 0777, other, 0777, other, 0777, other, false},
        {"the person's folders, open to all", 0777, me, 0777, me, 0777, me, true},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString cache = temporary.filePath(QStringLiteral("cache-%1").arg(index++));
        const QString attachmentsFolder = QDir(cache).filePath("tarvo-attachments");
        const QString idFolder = QDir(attachmentsFolder).filePath(QString::fromStdString(id));
        ASSERT_TRUE(makeFolder(cache, row.cacheMode, row.cacheOwner));
        ASSERT_TRUE(makeFolder(attachmentsFolder, row.attachmentsMode, row.attachmentsOwner));
        ASSERT_TRUE(makeFolder(idFolder, row.idMode, row.idOwner));
        const Victim victim(QDir(cache).filePath("../victim-" + QString::number(index)));
        const QString copy = QDir(idFolder).filePath("notes.txt");
        ASSERT_EQ(::symlink(QFile::encodeName(victim.path).constData(), QFile::encodeName(copy).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(copy).constData(), row.idOwner, row.idOwner), 0);

        ZezuzozAttachments inCache{link, opener, cache};
        factory.route("GET", linkTo("notes.txt"), fake::Reply::bytes(200, "bytes from the factory"));
        opener.opened.clear();
        link.notices.clear();
        inCache.open(linkTo("notes.txt"));
        ASSERT_TRUE(waitUntil([this] { return !opener.opened.empty() || !link.notices.empty(); }));
        EXPECT_EQ(victim.contents(), "the person's own");
        if (row.copied) {
            EXPECT_EQ(opener.opened, std::vector<QString>{copy});
            for (const QString& folder : {cache, attachmentsFolder, idFolder})
                EXPECT_EQ(modeOf(folder) & 07777, mode_t(0700)) << folder.toStdString();
        } else {
            EXPECT_TRUE(opener.opened.empty());
            ASSERT_EQ(link.notices.size(), 1u);
            EXPECT_TRUE(link.notices.front().find("belongs to another user") != std::string::npos) << link.notices.front();
        }
    }
}

TEST_F(ZezuzozAttachmentsTest, OpeningFailuresBecomeTheNoticeAndOpenNothing)
{
    attachments.open("/files/shot.png");
    factory.route("GET", linkTo("gone.png"), fake::Reply::text(404, "missing"));
    attachments.open(linkTo("gone.png"));
    ASSERT_TRUE(waitUntil([this] { return link.notices.size() == 2; }));
    EXPECT_EQ(link.notices, (std::vector<std::string>{"Not an attachment.", "It isn't there anymore."}));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(opener.revealed.empty());
}

TEST_F(ZezuzozAttachmentsTest, AFolderThatCannotBeWrittenIsReported)
{
    // A file where the attachments folder should be.
    QFile blocker(temporary.filePath("tarvo-attachments"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    factory.route("GET", linkTo("shot.png"), fake::Reply::bytes(200, "png"));
    attachments.open(linkTo("shot.png"));
    ASSERT_TRUE(waitUntil([this] { return !link.notices.empty(); }));
    EXPECT_TRUE(link.notices.front().starts_with("Couldn't make a private folder for the copy at ")) << link.notices.front();
    EXPECT_TRUE(link.notices.front().ends_with("tarvo-attachments: it is not a folder.")) << link.notices.front();
    EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
