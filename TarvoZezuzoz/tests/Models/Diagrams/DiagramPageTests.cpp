// The diagram page's rules: the configuration written in where the library tag stands, with no way
// for a diagram's text to end its script block; the query sent only when given; the fallback's
// escaping; the template and library read once and looked for again while missing.

#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diagrampagetest {
namespace {

const QString libraryTag = QStringLiteral(R"(<script src="mermaid.min.js"></script>)");
const QString configurationStart = QStringLiteral("<script>window.TARVO_DIAGRAM = ");

DiagramPage::Bundle bundleWith(const QString& page)
{
    return DiagramPage::Bundle{page, QByteArray("globalThis.mermaid = {};")};
}

// The configuration as the page's script reads it: the JSON text between the assignment and the
// script's end, which holds no "<" of its own.
QJsonObject configurationIn(const QString& page)
{
    const qsizetype start = page.indexOf(configurationStart);
    EXPECT_GE(start, 0) << page.toStdString();
    const qsizetype from = start + configurationStart.size();
    const qsizetype end = page.indexOf(QStringLiteral(";</script>"), from);
    EXPECT_GT(end, from);
    const QString json = page.mid(from, end - from);
    EXPECT_FALSE(json.contains(QLatin1Char('<'))) << "the script block stays whole: " << json.toStdString();
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

TEST(DiagramPage, TheConfigurationTakesTheLibraryTagsPlace)
{
    struct Row {
        const char* name;
        std::string source;
        DiagramPage::Mode mode;
        bool dark;
        std::optional<std::string> query;
        QJsonObject expected;
    };
    const std::vector<Row> rows{
        {"a card, light, no query", "flowchart LR\n  a --> b", DiagramPage::Mode::inlined, false, std::nullopt,
         {{"source", "flowchart LR\n  a --> b"}, {"mode", "inline"}, {"theme", "light"}}},
        {"the viewer, dark, a query", "flowchart TD\n  x", DiagramPage::Mode::viewer, true, "limit",
         {{"source", "flowchart TD\n  x"}, {"mode", "viewer"}, {"theme", "dark"}, {"query", "limit"}}},
        {"an empty query is still sent", "graph TD", DiagramPage::Mode::viewer, false, "",
         {{"source", "graph TD"}, {"mode", "viewer"}, {"theme", "light"}, {"query", ""}}},
        {"a source that would end the script", "flowchart LR\n  a[\"</script><script>alert(1)</script>\"] --> b",
         DiagramPage::Mode::inlined, true, "</SCRIPT>",
         {{"source", "flowchart LR\n  a[\"</script><script>alert(1)</script>\"] --> b"}, {"mode", "inline"}, {"theme", "dark"},
          {"query", "</SCRIPT>"}}},
        {"a source that would make the rest of the script a comment", "flowchart LR\n  a[\"<!--<script>\"] --> b",
         DiagramPage::Mode::inlined, false, "<!--", {{"source", "flowchart LR\n  a[\"<!--<script>\"] --> b"}, {"mode", "inline"},
                                                     {"theme", "light"}, {"query", "<!--"}}},
        {"text beyond ASCII", "flowchart LR\n  a[Grüße · ✓] --> b[\"quote \\\" and \\\\\"]", DiagramPage::Mode::inlined, false,
         std::nullopt, {{"source", "flowchart LR\n  a[Grüße · ✓] --> b[\"quote \\\" and \\\\\"]"}, {"mode", "inline"}, {"theme", "light"}}},
    };
    const QString page = QStringLiteral("<html><head>") + libraryTag + QStringLiteral("</head><body></body></html>");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString built = DiagramPage::html(bundleWith(page), row.source, row.mode, row.dark, row.query);
        EXPECT_EQ(configurationIn(built), row.expected);
        EXPECT_TRUE(built.startsWith(QStringLiteral("<html><head><script>window.TARVO_DIAGRAM = {")));
        EXPECT_TRUE(built.endsWith(QStringLiteral(";</script>\n") + libraryTag + QStringLiteral("</head><body></body></html>")))
            << "the library is still loaded by its tag, served beside the page";
        EXPECT_FALSE(built.contains(QStringLiteral("globalThis.mermaid"))) << "the library is not written into the page";
        EXPECT_TRUE(DiagramPage::saysWhenDrawn(built)) << "its script names the page drawn";
    }
}

TEST(DiagramPage, OnlyTheExactTagIsReplacedEveryTimeItStands)
{
    struct Row {
        const char* name;
        QString page;
        int configurations;
    };
    const std::vector<Row> rows{
        {"no tag: unchanged", QStringLiteral("<html><script src=\"other.js\"></script></html>"), 0},
        {"another case: unchanged", QStringLiteral("<SCRIPT SRC=\"mermaid.min.js\"></SCRIPT>"), 0},
        {"other spacing: unchanged", QStringLiteral("<script  src=\"mermaid.min.js\"></script>"), 0},
        {"twice: both", libraryTag + QStringLiteral("<hr>") + libraryTag, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString built = DiagramPage::html(bundleWith(row.page), "graph TD", DiagramPage::Mode::inlined, false, std::nullopt);
        EXPECT_EQ(built.count(configurationStart), row.configurations);
        if (row.configurations == 0)
            EXPECT_EQ(built, row.page);
    }
}

TEST(DiagramPage, WithoutTheLibraryTheSourceShowsAsTextUnderTheReason)
{
    struct Row {
        const char* name;
        std::string source;
        QString shown;
    };
    const std::vector<Row> rows{
        {"markup characters", "a < b & c > d \"quoted\" 'single'", QStringLiteral("a &lt; b &amp; c &gt; d \"quoted\" 'single'")},
        {"an entity is shown as written", "&lt;b&gt;", QStringLiteral("&amp;lt;b&amp;gt;")},
        {"a closing tag", "x</pre><script>alert(1)</script>", QStringLiteral("x&lt;/pre&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
        {"empty", "", QString()},
    };
    qputenv(DiagramPage::libraryOverride, "/nowhere/mermaid.min.js");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const DiagramPage::Mode mode : {DiagramPage::Mode::inlined, DiagramPage::Mode::viewer}) {
            const QString page = DiagramPage::html(std::nullopt, row.source, mode, true, "query");
            EXPECT_EQ(page, QStringLiteral("<p style=\"font:13px sans-serif;color:#c92a2a\">"
                                           "The diagram viewer is missing from this build.</p><pre>")
                                + row.shown + QStringLiteral("</pre>"));
            EXPECT_FALSE(page.contains(QStringLiteral("/nowhere"))) << "the page tells nothing of this machine's folders";
            EXPECT_FALSE(DiagramPage::saysWhenDrawn(page)) << "no script names it drawn: it is once it has loaded";
        }
    }
    qunsetenv(DiagramPage::libraryOverride);
}

TEST(DiagramPage, TheLibraryIsLookedForUntilFoundThenKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString library = folder.filePath(QStringLiteral("mermaid.min.js"));
    qputenv(DiagramPage::libraryOverride, library.toUtf8());
    EXPECT_EQ(DiagramPage::libraryPath(), library);

    EXPECT_FALSE(DiagramPage::load().has_value()) << "nothing there yet";
    const auto write = [&](const QByteArray& bytes) {
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(QByteArray("\xff\xfe not text", 11));
    EXPECT_FALSE(DiagramPage::load().has_value()) << "a library that isn't UTF-8 text is not taken";
    const std::string source = "graph TD\n  a & b";
    EXPECT_TRUE(DiagramPage::html(source, DiagramPage::Mode::inlined, false, std::nullopt)
                    .contains(QStringLiteral("<pre>graph TD\n  a &amp; b</pre>")));

    write("globalThis.mermaid = {};");
    ASSERT_TRUE(DiagramPage::load().has_value()) << "found on a later look";
    EXPECT_EQ(DiagramPage::load()->mermaid, QByteArray("globalThis.mermaid = {};"));
    EXPECT_TRUE(DiagramPage::load()->page.contains(libraryTag)) << "our template carries the tag";
    const QString page = DiagramPage::html(source, DiagramPage::Mode::viewer, true, std::nullopt);
    EXPECT_EQ(configurationIn(page).value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));

    write("changed");
    QFile::remove(library);
    EXPECT_EQ(DiagramPage::load()->mermaid, QByteArray("globalThis.mermaid = {};")) << "kept for the life of the process";
    qunsetenv(DiagramPage::libraryOverride);
}

} // namespace
} // namespace diagrampagetest
