// A review thread's card: its header texts, the fold each state starts in and a click flips, the
// comments with their authors and times, and the outside text's links and pictures kept harmless.

#include <TarvoZezuzoz/Components/Text/LinkedImage.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffNotesFixture.h>

#include <QDesktopServices>
#include <QVBoxLayout>

namespace diffnotestest {
namespace {

using namespace std::chrono_literals;

Wire::ReviewThread reviewThread(bool resolved, bool outdated, std::vector<Wire::ReviewThreadComment> comments)
{
    Wire::ReviewThread thread;
    thread.id = "th-1";
    thread.path = "src/a.ts";
    thread.line = 42;
    thread.startLine = 40;
    thread.resolved = resolved;
    thread.outdated = outdated;
    thread.comments = std::move(comments);
    return thread;
}

const std::vector<Wire::ReviewThreadComment> twoComments{{"mira", "Could this\nbe shorter?", 0}, {"ada", "Done", 0}};

class ThreadCards : public DiffNotesFixture {
protected:
    std::unique_ptr<ReviewThreadCard> card(Wire::ReviewThread thread)
    {
        auto made = std::make_unique<ReviewThreadCard>(state(), taskID, std::move(thread));
        made->resize(640, made->sizeHint().height());
        made->show();
        return made;
    }

    static void clickHeader(ReviewThreadCard& card)
    {
        QWidget* header = child(card, "ThreadHeader");
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 40, header->height() / 2));
    }

    static bool showsComments(const ReviewThreadCard& card)
    {
        return child(card, "ThreadComments")->isVisibleTo(&card);
    }
};

TEST_F(ThreadCards, EachStateStartsInItsFoldAndAClickFlipsIt)
{
    useReviewTask();
    struct Row {
        const char* name;
        bool resolved;
        bool outdated;
        bool startsExpanded;
        double foldedOpacity;
        QStringList tags;
    };
    const Row rows[] = {
        {"open", false, false, true, 1, {}},
        {"resolved", true, false, false, 0.75, {QStringLiteral("Resolved")}},
        {"outdated", false, true, false, 1, {QStringLiteral("Outdated")}},
        {"both", true, true, false, 0.75, {QStringLiteral("Resolved"), QStringLiteral("Outdated")}},
    };
    for (const Row& row : rows) {
        const auto made = card(reviewThread(row.resolved, row.outdated, twoComments));
        EXPECT_EQ(made->tags(), row.tags) << row.name;
        EXPECT_EQ(made->isExpanded(), row.startsExpanded) << row.name;
        EXPECT_EQ(showsComments(*made), row.startsExpanded) << row.name;
        EXPECT_EQ(made->cardOpacity(), row.startsExpanded ? 1.0 : row.foldedOpacity) << row.name;
        EXPECT_EQ(made->previewText(), row.startsExpanded ? QString() : QStringLiteral("mira: Could this be shorter?")) << row.name;

        clickHeader(*made);
        EXPECT_EQ(made->isExpanded(), !row.startsExpanded) << row.name;
        EXPECT_EQ(showsComments(*made), !row.startsExpanded) << row.name;
        EXPECT_EQ(made->cardOpacity(), row.startsExpanded ? row.foldedOpacity : 1.0) << row.name;
        clickHeader(*made);
        EXPECT_EQ(made->isExpanded(), row.startsExpanded) << row.name;
    }
}

TEST_F(ThreadCards, HeaderTexts)
{
    useReviewTask();
    const auto ranged = card(reviewThread(false, false, twoComments));
    EXPECT_EQ(ranged->lineLabel(), QString::fromUtf8("L40\u201342"));
    EXPECT_EQ(ranged->countText(), QStringLiteral("2 comments"));

    auto old = reviewThread(false, false, {twoComments.front()});
    old.startLine.reset();
    old.side = Wire::DiffSide::old;
    const auto oldCard = card(old);
    EXPECT_EQ(oldCard->lineLabel(), QStringLiteral("L42 (old)"));
    EXPECT_EQ(oldCard->countText(), QStringLiteral("1 comment"));

    auto nowhere = reviewThread(false, false, {});
    nowhere.line.reset();
    const auto empty = card(nowhere);
    EXPECT_EQ(empty->lineLabel(), QString());
    EXPECT_EQ(empty->countText(), QStringLiteral("0 comments"));
    EXPECT_TRUE(empty->isExpanded());
    EXPECT_TRUE(empty->bodies().empty());
    clickHeader(*empty);
    EXPECT_EQ(empty->previewText(), QString());
}

TEST_F(ThreadCards, CommentsShowAuthorTimeAndTheWholeBody)
{
    useReviewTask();
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch());
    const auto threeHoursAgo = std::uint64_t((now - 3h).count());
    const auto made = card(reviewThread(false, false, {{"mira", "First\n\nSecond paragraph", threeHoursAgo}, {"ada", "Done", 0}}));
    EXPECT_EQ(made->commentHeads(), (QStringList{QStringLiteral("mira 3 hours ago"), QStringLiteral("ada")}));
    ASSERT_EQ(made->bodies().size(), 2u);
    EXPECT_EQ(made->bodies()[0]->source(), QStringLiteral("First\n\nSecond paragraph"));
    EXPECT_EQ(made->bodies()[0]->baseSize(), 13);
}

// The card asks for exactly the room of its header and comments once their text is written: no
// gap under a comment, whatever width the text was first laid out at.
TEST_F(ThreadCards, TheCardAsksForTheHeightOfItsWrittenComments)
{
    useReviewTask();
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch());
    auto* made = new ReviewThreadCard(state(), taskID,
                                      reviewThread(false, false, {{"mira", "See [the guide](https://example.com/guide).", std::uint64_t((now - 3h).count())},
                                                                  {"ada", "Done.", 0}}),
                                      &column);
    layout->addWidget(made);
    layout->addWidget(new ReviewThreadCard(state(), taskID, reviewThread(true, false, twoComments), &column));
    column.resize(720, column.sizeHint().height());
    column.setPalette(Theme::palette(Scheme::dark));
    column.show();
    const auto fits = [&] {
        const int author = QFontMetrics(Theme::font(12, QFont::DemiBold)).height();
        int wanted = 32 + 1 + 12 + 12 + DiffCardFrame::shadowRoom - 12;
        for (const MarkdownPreview* body : made->bodies()) {
            if (!body->isComplete())
                return false;
            wanted += author + 4 + body->sizeHint().height() + 12;
        }
        return made->sizeHint().height() == wanted;
    };
    EXPECT_TRUE(waitUntil(fits)) << made->sizeHint().height();
}

// Records what would go to the desktop instead of opening it.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString()); }
};

// Comments are written by outside people: only secure web links and the app's own task links stay
// live, and no picture loads without the person asking.
TEST_F(ThreadCards, OutsideTextKeepsOnlySafeLinksAndLoadsNoPicture)
{
    useReviewTask();
    const auto made = card(reviewThread(false, false, {{"mallory", "See this:\n\n![pic](https://evil.example/pixel.png)\n\nhere", 0}}));
    MarkdownPreview& body = *made->bodies().front();
    EXPECT_TRUE(body.secureLinksOnly());

    OpenedLinks links;
    for (const char* scheme : {"http", "https", "javascript", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &links, "open");
    for (const char* link : {"https://github.com/acme/web/pull/42", "http://plain.example/", "javascript:alert(1)",
                             "file:///etc/passwd", "mailto:a@b.c"})
        body.open(QString::fromLatin1(link));
    for (const char* scheme : {"http", "https", "javascript", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    EXPECT_EQ(links.opened, QStringList{QStringLiteral("https://github.com/acme/web/pull/42")});

    ASSERT_TRUE(waitUntil([&] { return made->findChild<LinkedImage*>() != nullptr; }));
    const LinkedImage* picture = made->findChild<LinkedImage*>();
    EXPECT_TRUE(picture->waitsForPermission());
    EXPECT_TRUE(picture->picture().isNull());
}

} // namespace
} // namespace diffnotestest

#include "DiffNotesThreadTests.moc"
