#include <TarvoZezuzoz/Models/AttachmentLinks.h>

#include <TarvoKit/Client/MarkdownBlock.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using AttachmentLinks::ImageSource;

TEST(AttachmentLinks, OnlyAttachmentsLoadByThemselvesAndOnlyHttpsOnRequest)
{
    struct Row {
        const char* name;
        QString path;
        ImageSource expected;
    };
    const std::vector<Row> rows = {
        {"empty: an upload", QString(), ImageSource::uploading},
        {"upload marker", QStringLiteral("#uploading-0f3c"), ImageSource::uploading},
        {"attachment", QStringLiteral("/attachments/x/shot.png"), ImageSource::attachment},
        {"https", QStringLiteral("https://images.example.com/a.png"), ImageSource::web},
        {"http", QStringLiteral("http://images.example.com/a.png"), ImageSource::refused},
        {"HTTPS upper case is still https", QStringLiteral("HTTPS://images.example.com/a.png"), ImageSource::web},
        {"https without a host", QStringLiteral("https:///a.png"), ImageSource::refused},
        {"file", QStringLiteral("file:///etc/passwd"), ImageSource::refused},
        {"data", QStringLiteral("data:image/png;base64,AAAA"), ImageSource::refused},
        {"relative", QStringLiteral("attachments/x/shot.png"), ImageSource::refused},
        {"other fragment", QStringLiteral("#top"), ImageSource::refused},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AttachmentLinks::imageSourceOf(row.path), row.expected) << row.name;
}

TEST(AttachmentLinks, NamesAreEscapedAndPathsEncodedSoTheyCannotBreakOrAddLinks)
{
    struct Row {
        const char* name;
        QString fileName;
        QString mime;
        QString path;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"plain image", QStringLiteral("shot.png"), QStringLiteral("image/png"), QStringLiteral("/attachments/i/shot.png"),
         QStringLiteral("![shot.png](/attachments/i/shot.png)")},
        {"plain file", QStringLiteral("report.pdf"), QStringLiteral("application/pdf"), QStringLiteral("/attachments/i/report.pdf"),
         QStringLiteral("[report.pdf](/attachments/i/report.pdf)")},
        {"brackets and parentheses", QStringLiteral("a](https://evil.example)[b"), QStringLiteral("text/plain"),
         QStringLiteral("/attachments/i/a.txt"), QStringLiteral("[a\\]\\(https://evil.example\\)\\[b](/attachments/i/a.txt)")},
        {"underscores and stars", QStringLiteral("my_file*1*.log"), QStringLiteral("text/plain"),
         QStringLiteral("/attachments/i/my_file.log"), QStringLiteral("[my\\_file\\*1\\*.log](/attachments/i/my_file.log)")},
        {"line break in a name", QStringLiteral("a\nb.txt"), QStringLiteral("text/plain"), QStringLiteral("/attachments/i/ab.txt"),
         QStringLiteral("[a b.txt](/attachments/i/ab.txt)")},
        {"space, parenthesis and accent in the path", QStringLiteral("café (1).png"), QStringLiteral("image/png"),
         QStringLiteral("/attachments/i/café (1).png"),
         QStringLiteral("![café \\(1\\).png](/attachments/i/caf%C3%A9%20%281%29.png)")},
        {"html", QStringLiteral("<img src=x>.txt"), QStringLiteral("text/plain"), QStringLiteral("/attachments/i/x.txt"),
         QStringLiteral("[\\<img src=x\\>.txt](/attachments/i/x.txt)")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AttachmentLinks::attachmentMarkdown(row.fileName, row.mime, row.path), row.expected) << row.name;
}

TEST(AttachmentLinks, AnEncodedPathReadsBackAsTheFactorysPath)
{
    const QString path = QStringLiteral("/attachments/i/café (1).png");
    EXPECT_EQ(AttachmentLinks::attachmentPath(AttachmentLinks::encodedPath(path)), path);
}

TEST(AttachmentLinks, PlaceholdersAndFailureNotesEscapeTheName)
{
    EXPECT_EQ(AttachmentLinks::uploadPlaceholder(QStringLiteral("a_b].png"), QStringLiteral("7f")),
              QStringLiteral("![Uploading a\\_b\\].png\u2026](#uploading-7f)"));
    EXPECT_EQ(AttachmentLinks::failureNote(QStringLiteral("big_file.bin"), QStringLiteral("It's over 25 MB.")),
              QStringLiteral("_Couldn't upload big\\_file.bin: It's over 25 MB._"));
}

// What the app writes for a file is read back as that file's block with the name as the person
// named it: the escapes that keep the name literal never show.
TEST(AttachmentLinks, WrittenNamesReadBackAsTheyWere)
{
    for (const char* name : {"my_file.pdf", "a]b.png", "[draft] notes.txt", "back\\slash*.md", "x)(y.png", "<b>&amp;~`!.gif"}) {
        const QString given = QString::fromUtf8(name);
        const bool image = given.endsWith(QLatin1String(".png")) || given.endsWith(QLatin1String(".gif"));
        const QString markdown = AttachmentLinks::attachmentMarkdown(given, image ? QStringLiteral("image/png") : QStringLiteral("text/plain"),
                                                                     QStringLiteral("/attachments/a1/") + given);
        const auto blocks = MarkdownBlock::parse(markdown.toStdString());
        ASSERT_EQ(blocks.size(), 1u) << name;
        if (image) {
            ASSERT_NE(blocks[0].get<MarkdownBlock::Image>(), nullptr) << name;
            EXPECT_EQ(blocks[0].get<MarkdownBlock::Image>()->alt, name);
        } else {
            ASSERT_NE(blocks[0].get<MarkdownBlock::File>(), nullptr) << name;
            EXPECT_EQ(blocks[0].get<MarkdownBlock::File>()->name, name);
        }
    }
    const auto placeholder = MarkdownBlock::parse(AttachmentLinks::uploadPlaceholder(QStringLiteral("a_b].png"), QStringLiteral("7f")).toStdString());
    ASSERT_EQ(placeholder.size(), 1u);
    ASSERT_NE(placeholder[0].get<MarkdownBlock::Image>(), nullptr);
    EXPECT_EQ(placeholder[0].get<MarkdownBlock::Image>()->alt, "Uploading a_b].png\u2026");
}

}  // namespace
