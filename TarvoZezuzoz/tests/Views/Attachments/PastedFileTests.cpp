#include "AttachmentsFixture.h"

#include <TarvoZezuzoz/Components/Text/PastedFile.h>
#include <TarvoZezuzoz/Models/PastedFiles.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

namespace attachtest {
namespace {

class PastedFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray png()
    {
        const std::string bytes = pngOfSize({4, 3});
        return QByteArray::fromStdString(bytes);
    }

    QTemporaryDir folder;
    const QDateTime now{QDate(2026, 5, 6), QTime(7, 8, 9)};
};

TEST_F(PastedFileTest, FilesComeFirstThenTextThenAPicture)
{
    const QString log = write(QStringLiteral("build.log"), "log lines");
    const QString shot = write(QStringLiteral("shot.png"), png());
    QDir(folder.path()).mkdir(QStringLiteral("folder"));
    const QString subfolder = folder.filePath(QStringLiteral("folder"));

    struct Row {
        const char* name;
        std::function<void(QMimeData&)> fill;
        std::vector<QString> names;
    };
    const std::vector<Row> rows = {
        {"two files in order, text and picture ignored",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(shot), QUrl::fromLocalFile(log)});
             data.setText(QStringLiteral("words"));
             data.setData(QStringLiteral("image/png"), png());
         },
         {QStringLiteral("shot.png"), QStringLiteral("build.log")}},
        {"a folder and a missing file are left out",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(subfolder), QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.txt"))),
                           QUrl::fromLocalFile(log)});
         },
         {QStringLiteral("build.log")}},
        {"only a folder: nothing, and no picture is looked for",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(subfolder)});
             data.setData(QStringLiteral("image/png"), png());
         },
         {}},
        {"text with a picture pastes the text",
         [&](QMimeData& data) {
             data.setText(QStringLiteral("copied from a page"));
             data.setData(QStringLiteral("image/png"), png());
         },
         {}},
        {"web addresses are no files", [&](QMimeData& data) { data.setUrls({QUrl(QStringLiteral("https://example.com/a.png"))}); }, {}},
        {"a PNG alone is a screenshot", [&](QMimeData& data) { data.setData(QStringLiteral("image/png"), png()); },
         {QStringLiteral("screenshot-2026-05-06-070809.png")}},
        {"another picture kind is made a PNG screenshot",
         [&](QMimeData& data) { data.setImageData(QImage(QSize(5, 5), QImage::Format_RGB32)); },
         {QStringLiteral("screenshot-2026-05-06-070809.png")}},
        {"nothing", [](QMimeData&) {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        row.fill(data);
        std::vector<QString> names;
        for (const PastedFile& file : PastedFile::read(data, now)) {
            names.push_back(file.name);
            EXPECT_TRUE(file.refusal.isEmpty());
            EXPECT_FALSE(file.data.isEmpty());
        }
        EXPECT_EQ(names, row.names);
    }
}

TEST_F(PastedFileTest, FilesCarryTheirBytesAndTypes)
{
    const QString log = write(QStringLiteral("build.log"), "log lines");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(log)});
    const auto files = PastedFile::read(data, now);
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0], (PastedFile{"log lines", QStringLiteral("build.log"), QStringLiteral("text/x-log"), {}}));

    QMimeData screenshot;
    screenshot.setImageData(QImage(QSize(5, 5), QImage::Format_RGB32));
    const auto shots = PastedFile::read(screenshot, now);
    ASSERT_EQ(shots.size(), 1U);
    EXPECT_EQ(shots[0].mime, QStringLiteral("image/png"));
    EXPECT_EQ(QImage::fromData(shots[0].data, "PNG").size(), QSize(5, 5));
}

// Whether anything opened the file since the watch began, as the kernel saw it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool opened() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

TEST_F(PastedFileTest, AFileOverTheLimitIsRefusedFromItsSizeWithoutBeingOpened)
{
    QFile big(folder.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(PastedFiles::sizeLimit + 1));
    big.close();
    QFile largest(folder.filePath(QStringLiteral("largest.bin")));
    ASSERT_TRUE(largest.open(QIODevice::WriteOnly));
    ASSERT_TRUE(largest.resize(PastedFiles::sizeLimit));
    largest.close();

    const OpenWatch bigWatch(big.fileName());
    const OpenWatch largestWatch(largest.fileName());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(big.fileName()), QUrl::fromLocalFile(largest.fileName())});
    const auto files = PastedFile::read(data, now);
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].name, QStringLiteral("big.bin"));
    EXPECT_EQ(files[0].refusal, QStringLiteral("It's over 25 MB."));
    EXPECT_TRUE(files[0].data.isEmpty());
    EXPECT_FALSE(bigWatch.opened());
    EXPECT_EQ(files[1].refusal, QString());
    EXPECT_EQ(files[1].data.size(), PastedFiles::sizeLimit);
    EXPECT_TRUE(largestWatch.opened());
}

}  // namespace
}  // namespace attachtest
