// The page an artifact becomes: the policy right after a leading doctype (any case, after a byte
// order mark and spaces), in front of everything else, an SVG wrapped whatever it starts with; the
// kinds' symbols, the size cap, and the sample files matching their records.

#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace {

TEST(ArtifactFiles, PolicyGoesRightAfterALeadingDoctypeElseInFront)
{
    const QString meta = ArtifactFiles::policyElement();
    struct Row {
        const char* name;
        QString text;
        QString page;
    };
    const std::vector<Row> rows{
        {"a plain doctype", QStringLiteral("<!doctype html><p>x"), QStringLiteral("<!doctype html>") + meta + QStringLiteral("<p>x")},
        {"upper case", QStringLiteral("<!DOCTYPE HTML><p>x"), QStringLiteral("<!DOCTYPE HTML>") + meta + QStringLiteral("<p>x")},
        {"a byte order mark and spaces stay in front", QStringLiteral("\uFEFF \n<!DocType html>x"),
         QStringLiteral("\uFEFF \n<!DocType html>") + meta + QStringLiteral("x")},
        {"no doctype", QStringLiteral("<p>hello</p>"), meta + QStringLiteral("<p>hello</p>")},
        {"a doctype further down does not count", QStringLiteral("<p>a</p><!doctype html>"), meta + QStringLiteral("<p>a</p><!doctype html>")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArtifactFiles::page(row.text.toUtf8(), Wire::ArtifactKind::html), row.page) << row.name;
    EXPECT_TRUE(meta.contains(QStringLiteral("default-src 'none'")));
}

TEST(ArtifactFiles, AnSvgIsWrappedNotSearched)
{
    const QString page = ArtifactFiles::page(QByteArray("<?xml version=\"1.0\"?><!doctype svg><svg/>"), Wire::ArtifactKind::svg);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html><html><head>") + ArtifactFiles::policyElement()));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<?xml version=\"1.0\"?><!doctype svg><svg/></body></html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("background:#fff")));
}

TEST(ArtifactFiles, InvalidUtf8BecomesReplacementCharacters)
{
    EXPECT_TRUE(ArtifactFiles::page(QByteArray("<p>\xff</p>"), Wire::ArtifactKind::html).contains(QChar(0xFFFD)));
}

TEST(ArtifactFiles, KindsAndTheirSymbols)
{
    EXPECT_EQ(ArtifactFiles::symbolName(Wire::ArtifactKind::html), "chart.bar.doc.horizontal");
    EXPECT_EQ(ArtifactFiles::symbolName(Wire::ArtifactKind::fromRaw("notebook")), "doc");
    EXPECT_TRUE(ArtifactFiles::isPageKind(Wire::ArtifactKind::svg));
    EXPECT_FALSE(ArtifactFiles::isPageKind(Wire::ArtifactKind::pdf));
}

TEST(ArtifactFiles, TheSizeCapRefusesWithAReason)
{
    EXPECT_FALSE(ArtifactFiles::refusal(ArtifactFiles::sizeCap));
    const auto refused = ArtifactFiles::refusal(ArtifactFiles::sizeCap + 1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "It's over 16 MB.");
}

TEST(ArtifactFiles, SampleFilesMatchTheirRecords)
{
    std::size_t seen = 0;
    for (const auto& [task, artifacts] : ZezuzozData::seedArtifacts())
        for (const Wire::Artifact& artifact : artifacts) {
            const auto file = ArtifactFiles::demoFiles().find(artifact.file);
            ASSERT_NE(file, ArtifactFiles::demoFiles().end()) << artifact.id;
            EXPECT_EQ(std::uint64_t(file->second.size()), artifact.bytes) << artifact.id;
            EXPECT_TRUE(ArtifactFiles::demoNames().contains(artifact.file)) << artifact.id;
            ++seen;
        }
    EXPECT_EQ(seen, 3u);
}

} // namespace

namespace {

TEST(ArtifactFiles, TheBrowserCopyRunsNoScriptsAndDoesNotRedirect)
{
    const QString copy = ArtifactFiles::externalPage(
        QByteArray("<!doctype html><META HTTP-EQUIV=\"refresh\" content=\"0;url=https://example.com/?q\"><script>x()</script>"),
        Wire::ArtifactKind::html);
    EXPECT_TRUE(copy.contains(QStringLiteral("script-src 'none'")));
    EXPECT_FALSE(copy.contains(QStringLiteral("unsafe-inline'; style"))) << "the in-app policy's scripts are not in the copy";
    EXPECT_FALSE(copy.contains(QStringLiteral("refresh"), Qt::CaseInsensitive));
}

TEST(ArtifactFiles, NamesFromTheFactoryBecomeOneSafeComponent)
{
    struct Row {
        std::string name;
        QString component;
    };
    const std::vector<Row> rows{
        {"art-chart", QStringLiteral("art-chart")},
        {"../../etc/passwd", QStringLiteral("_.._etc_passwd")},
        {"..", QStringLiteral("artifact")},
        {".hidden", QStringLiteral("hidden")},
        {"a/b\\c d", QStringLiteral("a_b_c_d")},
        {"", QStringLiteral("artifact")},
        {std::string(300, 'x'), QString(100, QLatin1Char('x'))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArtifactFiles::safeComponent(row.name), row.component) << row.name;
}

} // namespace
