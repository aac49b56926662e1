// Peeks and the discussion: the row's hover and click band, hairlines only between rows, which
// pull-request links may reach the browser, which comments a peek shows, who reads as "You", and
// that links in comments stay live only as https addresses and task links.

#include "TaskBlocksFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace taskblockstest {
namespace {

// Collects what would have gone to the desktop's URL opener.
class OpenedLinks final : public QObject {
    Q_OBJECT

public:
    static inline const QStringList schemes{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                                            QStringLiteral("javascript"), QStringLiteral("mailto"),
                                            QStringLiteral("ftp")};

    OpenedLinks()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedLinks() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};


class TaskPeeksTest : public TaskBlocksFixture {
protected:
    static PeekRow* row(const QString& title, std::optional<QString> detail = std::nullopt)
    {
        return new PeekRow("list.number"_symbol, title, std::move(detail));
    }

    static PullRequest pullRequest(std::optional<std::string> link, std::optional<std::string> branch = std::nullopt)
    {
        PullRequest pr;
        pr.number = 42;
        pr.state = PullRequest::State::open;
        pr.link = std::move(link);
        pr.branch = std::move(branch);
        return pr;
    }

    std::vector<Comment> fiveComments()
    {
        const Agent oskar = ZezuzozData::oskar();
        return {comment(oskar, "First thought.", "2h"), comment(state().taskSource().me(), "Second.", "1h"),
            comment(oskar, "Third one.", "40m"), comment(oskar, "Fourth, with a line note.", "20m", "auth.ts:12"),
            comment(state().taskSource().me(), "Fifth and newest.", "2m")};
    }
};

TEST_F(TaskPeeksTest, APeekRowIsA36PixelBandThatHighlightsOnHoverAndClicksAnywhere)
{
    PeekRow* peek = row(QStringLiteral("Plan"), QStringLiteral("5 steps, 2 done"));
    std::unique_ptr<QWidget> holder = column({peek}, 320);
    showAt(*holder, holder->size());
    EXPECT_EQ(peek->height(), PeekRow::rowHeight);
    EXPECT_EQ(peek->shownDetail(), QStringLiteral("\u00B7 5 steps, 2 done"));
    EXPECT_FALSE(peek->isHovered());
    hover(*peek, true);
    EXPECT_TRUE(peek->isHovered());
    hover(*peek, false);
    EXPECT_FALSE(peek->isHovered());
    int activations = 0;
    QObject::connect(peek, &PeekRow::activated, [&activations] { ++activations; });
    for (const int x : {2, peek->width() / 2, peek->width() - 2})
        QTest::mouseClick(peek, Qt::LeftButton, {}, QPoint(x, PeekRow::rowHeight - 2));
    EXPECT_EQ(activations, 3);
}

TEST_F(TaskPeeksTest, APeekRowWithoutDetailShowsNoDotAndALongDetailStaysOnOneLine)
{
    PeekRow* plain = row(QStringLiteral("Done when"));
    PeekRow* longer = row(QStringLiteral("Review"),
                          QStringLiteral("three findings in the session store, two in the cookie parser and more"));
    std::unique_ptr<QWidget> holder = column({plain, longer}, 260);
    showAt(*holder, holder->size());
    EXPECT_TRUE(plain->shownDetail().isEmpty());
    EXPECT_EQ(plain->detailLabel(), nullptr);
    ASSERT_NE(longer->detailLabel(), nullptr);
    EXPECT_TRUE(longer->detailLabel()->elidedAtEnd());
    EXPECT_LE(longer->detailLabel()->geometry().right(), longer->width());
    EXPECT_EQ(longer->height(), PeekRow::rowHeight);
}

TEST_F(TaskPeeksTest, HairlinesSeparateRowsOnly)
{
    struct Case {
        const char* name;
        std::vector<bool> present;
        int hairlines;
    };
    const Case cases[] = {
        {"one row", {true}, 0},
        {"two rows", {true, true}, 1},
        {"four rows", {true, true, true, true}, 3},
        {"rows left out", {true, false, true, false}, 1},
        {"none", {false, false}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PeekGroup group;
        std::vector<QWidget*> rows;
        for (const bool present : row.present)
            rows.push_back(present ? TaskPeeksTest::row(QStringLiteral("Row")) : nullptr);
        group.setRows(rows);
        EXPECT_EQ(group.hairlineCount(), row.hairlines);
        EXPECT_EQ(int(group.rows().size()), row.hairlines + (row.hairlines > 0 || row.present[0] ? 1 : 0));
    }
}

TEST_F(TaskPeeksTest, HairlinesStartUnderTheTitles)
{
    PeekGroup group;
    group.setRows({row(QStringLiteral("Plan")), row(QStringLiteral("Done when"))});
    showAt(group, {300, 80});
    const auto lines = group.findChildren<Hairline*>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front()->x(), PeekGroup::hairlineIndent);
}

TEST_F(TaskPeeksTest, APullRequestOpensOnlyAWebPageAndOtherwiseTheFullView)
{
    struct Case {
        const char* name;
        PullRequest pr;
        std::optional<QUrl> opened;
        QString help;
    };
    const Case cases[] = {
        {"https link", pullRequest("https://github.com/acme/app/pull/42"),
         QUrl(QStringLiteral("https://github.com/acme/app/pull/42")),
         QStringLiteral("https://github.com/acme/app/pull/42")},
        {"http link", pullRequest("http://git.example.org/acme/app/pull/42"),
         QUrl(QStringLiteral("http://git.example.org/acme/app/pull/42")),
         QStringLiteral("http://git.example.org/acme/app/pull/42")},
        {"javascript link", pullRequest("javascript:alert(1)"), std::nullopt,
         QString::fromLatin1(PullRequestRow::fullViewHelp)},
        {"file link", pullRequest("file:///etc/passwd"), std::nullopt, QString::fromLatin1(PullRequestRow::fullViewHelp)},
        {"local branch", pullRequest(std::nullopt, "feature/login"), std::nullopt,
         QStringLiteral("A local repo: open the full view for its branch")},
        {"neither link nor branch", pullRequest(std::nullopt), std::nullopt,
         QString::fromLatin1(PullRequestRow::fullViewHelp)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        OpenedLinks links;
        PullRequestRow peek(row.pr);
        showAt(peek, {320, PeekRow::rowHeight});
        int fullViews = 0;
        QList<QUrl> requested;
        QObject::connect(&peek, &PullRequestRow::openFull, [&fullViews] { ++fullViews; });
        QObject::connect(&peek, &PullRequestRow::pageRequested, [&requested](const QUrl& page) { requested.append(page); });
        QTest::mouseClick(&peek, Qt::LeftButton, {}, QPoint(160, 18));
        EXPECT_TRUE(links.opened.isEmpty()) << "pages go through the app's link opener, never straight to the desktop";
        if (row.opened) {
            EXPECT_EQ(requested, QList<QUrl>{*row.opened});
            EXPECT_EQ(fullViews, 0);
        } else {
            EXPECT_TRUE(requested.isEmpty()) << "nothing reaches the browser";
            EXPECT_EQ(fullViews, 1);
        }
        EXPECT_EQ(peek.toolTip(), row.help);
        EXPECT_EQ(peek.title(), QStringLiteral("#42"));
    }
}

TEST_F(TaskPeeksTest, APullRequestRowSumsUpItsChecks)
{
    using S = CICheck::Status;
    PullRequest none = pullRequest("https://github.com/acme/app/pull/42");
    PullRequest five = none;
    for (const S status : {S::passed, S::passed, S::passed, S::failed, S::running})
        five.checks.push_back({.name = "check", .status = status});
    EXPECT_TRUE(PullRequestRow(none).shownDetail().isEmpty());
    EXPECT_EQ(PullRequestRow(five).shownDetail(), QStringLiteral("\u00B7 3 of 5 checks"));
}

TEST_F(TaskPeeksTest, ThePeekShowsTheLatestCommentsNewestLastAndCountsTheRest)
{
    struct Case {
        const char* name;
        std::size_t comments;
        int shown;
        std::vector<std::string> texts;
        QString more;
    };
    const Case cases[] = {
        {"five, two shown", 5, 2, {"Fourth, with a line note.", "Fifth and newest."}, QStringLiteral("3 more")},
        {"two, two shown", 2, 2, {"First thought.", "Second."}, QString()},
        {"five, none shown", 5, 0, {}, QStringLiteral("5 more")},
        {"one, three shown", 1, 3, {"First thought."}, QString()},
        {"none", 0, 2, {}, QString()},
        {"a negative count shows none", 2, -1, {}, QStringLiteral("2 more")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<Comment> comments = fiveComments();
        comments.resize(row.comments);
        DiscussionPeek peek(state(), comments, row.shown);
        showAt(peek, {360, 400});
        std::vector<std::string> texts;
        for (const Comment& shown : peek.list()->comments())
            texts.push_back(shown.text);
        EXPECT_EQ(texts, row.texts);
        EXPECT_EQ(peek.moreText(), row.more);
        EXPECT_EQ(peek.moreLink()->isVisible(), !row.more.isEmpty());
    }
}

TEST_F(TaskPeeksTest, TheMoreLinkOpensTheFullViewAndNamesTheShortcut)
{
    DiscussionPeek peek(state(), fiveComments(), 2);
    showAt(peek, {360, 400});
    int opened = 0;
    QObject::connect(&peek, &DiscussionPeek::openFull, [&opened] { ++opened; });
    QTest::mouseClick(peek.moreLink(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    const QString shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    EXPECT_EQ(peek.moreLink()->toolTip(), QStringLiteral("Open full view (%1)").arg(shortcut));
    EXPECT_FALSE(shortcut.contains(QStringLiteral("⌘")));
}

TEST_F(TaskPeeksTest, ACommentIsYoursByMemberAndOthersGoByFirstName)
{
    const Agent me = state().taskSource().me();
    Agent namesake = person(me.name, "someone-else");
    Agent renamedMe = person("L. Dorvan", me.github);
    Agent caseOnly = person(QString::fromStdString(me.name).toUpper().toStdString(), "other-login");
    const std::vector<Comment> comments = {
        comment(me, "Mine."), comment(renamedMe, "Mine under another name."), comment(namesake, "A namesake's."),
        comment(caseOnly, "Differs in case."), comment(ZezuzozData::oskar(), "Oskar's."),
        comment(person("Sam Okafor", std::nullopt), "No login."),
    };
    DiscussionList list(state(), comments, 24);
    EXPECT_EQ(list.shownNames(), (QStringList{QStringLiteral("You"), QStringLiteral("You"), QStringLiteral("Linnea"),
                                              QStringLiteral("LINNEA"), QStringLiteral("Oskar"), QStringLiteral("Sam")}));
}

TEST_F(TaskPeeksTest, AnAnchorShowsAsAPillAndTheTimeStaysAtTheEnd)
{
    DiscussionList list(state(), {comment(ZezuzozData::oskar(), "Line note.", "3m", "auth.ts:12"),
                                  comment(ZezuzozData::oskar(), "Plain.", "1m")},
                        24);
    showAt(list, {360, 200});
    ASSERT_EQ(list.rows().size(), 2u);
    const QWidget* withAnchor = list.rows()[0];
    const QWidget* without = list.rows()[1];
    ASSERT_NE(withAnchor->findChild<QWidget*>(QStringLiteral("commentAnchor")), nullptr);
    EXPECT_EQ(withAnchor->findChild<QWidget*>(QStringLiteral("commentAnchor"))->accessibleName(),
              QStringLiteral("auth.ts:12"));
    EXPECT_EQ(without->findChild<QWidget*>(QStringLiteral("commentAnchor")), nullptr);
    const auto* firstWhen = withAnchor->findChild<ThemedLabel*>(QStringLiteral("commentWhen"));
    const auto* secondWhen = without->findChild<ThemedLabel*>(QStringLiteral("commentWhen"));
    EXPECT_EQ(firstWhen->text(), QStringLiteral("3m"));
    EXPECT_EQ(firstWhen->mapTo(&list, firstWhen->rect().topRight()).x(),
              secondWhen->mapTo(&list, secondWhen->rect().topRight()).x());
}

TEST_F(TaskPeeksTest, LinksInCommentsStayLiveOnlyAsHttpsAndTaskLinks)
{
    struct Case {
        const char* name;
        QString words;
        std::string link;
        bool live;
    };
    const Case cases[] = {
        {"https", QStringLiteral("the docs"), "https://example.org/docs", true},
        {"plain http", QStringLiteral("old page"), "http://example.org/old", false},
        {"mail", QStringLiteral("write us"), "mailto:team@example.org", false},
        {"script", QStringLiteral("click me"), "javascript:alert(1)", false},
        {"file", QStringLiteral("the key"), "file:///home/me/.ssh/id_ed25519", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        OpenedLinks links;
        const std::string text = "See [" + row.words.toStdString() + "](" + row.link + ") now.";
        DiscussionList list(state(), {comment(ZezuzozData::oskar(), text)}, 24);
        showAt(list, {400, 200});
        auto* preview = list.rows().front()->findChild<MarkdownPreview*>(QStringLiteral("commentText"));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(waitUntil([&] { return preview->isComplete(); }));
        EXPECT_EQ(isLinkAt(*preview, row.words), row.live);
        ASSERT_TRUE(clickOnText(*preview, row.words));
        EXPECT_EQ(links.opened.size(), row.live ? 1 : 0);
        preview->open(QString::fromStdString(row.link));
        EXPECT_EQ(links.opened.size(), row.live ? 2 : 0) << "not even asked for directly";
        EXPECT_EQ(DiscussionList::isFollowedLink(QString::fromStdString(row.link)), row.live);
    }
}

TEST_F(TaskPeeksTest, ATaskReferenceInACommentOpensTheTask)
{
    ASSERT_GE(state().taskSource().tasks().size(), 2u);
    const std::string other = state().taskSource().tasks()[1].id;
    ASSERT_NE(state().navigation().selectedTask(), other);
    DiscussionList list(state(), {comment(ZezuzozData::oskar(), "Blocked by " + other + " for now.")}, 24);
    showAt(list, {400, 200});
    auto* preview = list.rows().front()->findChild<MarkdownPreview*>(QStringLiteral("commentText"));
    ASSERT_TRUE(waitUntil([&] { return preview->isComplete(); }));
    EXPECT_TRUE(isLinkAt(*preview, QString::fromStdString(other)));
    ASSERT_TRUE(clickOnText(*preview, QString::fromStdString(other)));
    EXPECT_EQ(state().navigation().selectedTask(), other);
}

TEST_F(TaskPeeksTest, RendersPeeksAndTheDiscussion)
{
    const bool written = renderBothSchemes(QStringLiteral("taskblocks-peeks"), [this] {
        using S = CICheck::Status;
        PullRequest pr = pullRequest("https://github.com/acme/app/pull/42");
        for (const S status : {S::passed, S::passed, S::passed, S::failed, S::running})
            pr.checks.push_back({.name = "check", .status = status});
        auto* group = new PeekGroup;
        auto* hovered = new PeekRow("checkmark.seal"_symbol, QStringLiteral("Done when"), QStringLiteral("2 of 4 met"));
        group->setRows({new PeekRow("list.number"_symbol, QStringLiteral("Plan"), QStringLiteral("v2 · 5 steps, 2 done")),
                        hovered, new PeekRow("eye"_symbol, QStringLiteral("Review"), std::nullopt),
                        new PullRequestRow(pr), new PullRequestRow(pullRequest(std::nullopt, "feature/login"))});
        hover(*hovered, true);
        std::vector<Comment> comments = fiveComments();
        comments[4].text = "Looks good. See [the checklist](https://example.org/list) and ATL-147, not "
                           "[this](http://example.org).";
        return column({group, new DiscussionPeek(state(), comments, 2)}, 360, 20);
    });
    EXPECT_TRUE(written);
}

} // namespace
} // namespace taskblockstest

#include "TaskPeeksTests.moc"
