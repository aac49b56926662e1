#include "AttachmentsFixture.h"

#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>
#include <TarvoZezuzoz/Models/AttachmentLinks.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace attachtest {
namespace {

using tarvo::fake::HttpRequest;
using tarvo::fake::Reply;

// The factory's answer to an upload: the file under its own name, or a failure for "broken" files.
Reply uploadAnswer(const HttpRequest& request)
{
    const std::string name = request.query("name").value_or("");
    if (name.starts_with("broken"))
        return Reply::text(500, "disk full");
    const std::string mime = request.header("Content-Type").value_or("");
    return Reply::json(200, R"({"id":")" + attachmentId + R"(","name":")" + name + R"(","mime":")" + mime +
                                R"(","size":1,"path":")" + attachmentLink(name) + R"("})");
}

QRegularExpression placeholderPattern()
{
    return QRegularExpression(QStringLiteral("!\\[Uploading [^\\n]*\u2026\\]\\(#uploading-[0-9a-z]+\\)"));
}

class MarkdownTextViewTest : public AttachmentsFixture {
protected:
    MarkdownTextViewTest()
    {
        view.resize(500, 300);
        connect();
    }

    void connect()
    {
        QObject::connect(&view, &MarkdownTextView::textEdited, &view, [this](const QString& text) { boundText = text; });
        QObject::connect(&view, &MarkdownTextView::selectionEdited, &view, [this](TextRange range) { boundSelection = range; });
    }

    // Uploads through the client signed in to the fake factory.
    MarkdownTextView::Upload factoryUpload()
    {
        return [this](const PastedFile& file, std::function<void(MarkdownTextView::UploadResult)> done) {
            client().attachments().upload(file.data, file.name.toStdString(), file.mime.toStdString(), std::move(done));
        };
    }

    // Uploads the test finishes itself, in the order it chooses.
    MarkdownTextView::Upload heldUpload()
    {
        return [this](const PastedFile& file, std::function<void(MarkdownTextView::UploadResult)> done) {
            held.push_back({file, std::move(done)});
        };
    }

    static ZezuzozAttachment stored(const std::string& name, const std::string& path)
    {
        return ZezuzozAttachment{"i", name, "image/png", 1, path};
    }

    void placeCursorAtEnd() { view.setSelection({view.text().size(), 0}); }

    QStringList placeholders() const
    {
        QStringList found;
        auto matches = placeholderPattern().globalMatch(view.text());
        while (matches.hasNext())
            found.push_back(matches.next().captured());
        return found;
    }

    struct Held {
        PastedFile file;
        std::function<void(MarkdownTextView::UploadResult)> done;
    };

    MarkdownTextView view;
    QString boundText;
    TextRange boundSelection;
    std::vector<Held> held;
    QTemporaryDir files;
};

TEST_F(MarkdownTextViewTest, UploadsRunTogetherAndEachEndsInItsOwnPlace)
{
    signIn();
    factory.route("POST", "/api/attachments", uploadAnswer);
    view.setUpload(factoryUpload());
    view.setText(QStringLiteral("Intro"));
    placeCursorAtEnd();
    view.attach({{"png", QStringLiteral("shot.png"), QStringLiteral("image/png"), {}},
                 {"pdf", QStringLiteral("report.pdf"), QStringLiteral("application/pdf"), {}},
                 {"txt", QStringLiteral("broken.txt"), QStringLiteral("text/plain"), {}}});
    EXPECT_EQ(placeholders().size(), 3);
    EXPECT_EQ(boundText, view.text());
    ASSERT_TRUE(waitUntil([this] { return placeholders().isEmpty(); }));
    const QStringList lines = view.text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << view.text().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Intro"));
    EXPECT_EQ(lines[1].toStdString(), "![shot.png](" + attachmentLink("shot.png") + ")");
    EXPECT_EQ(lines[2].toStdString(), "[report.pdf](" + attachmentLink("report.pdf") + ")");
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("_Couldn't upload broken.txt: "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QLatin1Char('_')));
    EXPECT_EQ(boundText, view.text());
    int uploads = 0;
    for (const auto& request : factory.requests())
        uploads += request.method == "POST" && request.path == "/api/attachments" ? 1 : 0;
    EXPECT_EQ(uploads, 3);
}

TEST_F(MarkdownTextViewTest, FilesOfTheSameNameKeepTheirOwnLinksWhateverOrderTheyFinish)
{
    view.setUpload(heldUpload());
    view.attach({{"1", QStringLiteral("a.png"), QStringLiteral("image/png"), {}},
                 {"2", QStringLiteral("a.png"), QStringLiteral("image/png"), {}}});
    ASSERT_EQ(held.size(), 2U);
    const QStringList waiting = placeholders();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_NE(waiting[0], waiting[1]);

    held[1].done(stored("a.png", "/attachments/i/second.png"));
    EXPECT_EQ(view.text(), waiting[0] + QStringLiteral("\n![a.png](/attachments/i/second.png)"));
    held[0].done(stored("a.png", "/attachments/i/first.png"));
    EXPECT_EQ(view.text(), QStringLiteral("![a.png](/attachments/i/first.png)\n![a.png](/attachments/i/second.png)"));
}

TEST_F(MarkdownTextViewTest, APlaceholderThePersonRemovedStaysRemoved)
{
    view.setUpload(heldUpload());
    view.attach({{"1", QStringLiteral("a.png"), QStringLiteral("image/png"), {}}});
    ASSERT_EQ(held.size(), 1U);
    view.selectAll();
    QTest::keyClicks(&view, QStringLiteral("typed instead"));
    held[0].done(stored("a.png", "/attachments/i/a.png"));
    EXPECT_EQ(view.text(), QStringLiteral("typed instead"));
}

TEST_F(MarkdownTextViewTest, AFileOverTheLimitEndsAsItsNoteWithoutAnUpload)
{
    view.setUpload(heldUpload());
    view.attach({{{}, QStringLiteral("huge_video.mov"), QStringLiteral("video/quicktime"), QStringLiteral("It's over 25 MB.")}});
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(view.text(), QStringLiteral("_Couldn't upload huge\\_video.mov: It's over 25 MB._"));
    EXPECT_EQ(boundText, view.text());
}

TEST_F(MarkdownTextViewTest, PasteTakesFilesOnlyWithAnUpload)
{
    const QString log = files.filePath(QStringLiteral("build.log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("lines");
    file.close();

    struct Row {
        const char* name;
        bool withUpload;
        std::function<QMimeData*()> clipboard;
        std::size_t uploads;
        QString pastedText;
    };
    const std::vector<Row> rows = {
        {"text with an upload", true,
         [] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral("plain words"));
             return data;
         },
         0, QStringLiteral("plain words")},
        {"a file with an upload", true,
         [&] {
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(log)});
             return data;
         },
         1, QString()},
        {"a screenshot with an upload", true,
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(pngOfSize({3, 3})));
             return data;
         },
         1, QString()},
        {"a file without an upload", false,
         [&] {
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(log)});
             data->setText(QStringLiteral("the file's address"));
             return data;
         },
         0, QStringLiteral("the file's address")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        held.clear();
        MarkdownTextView pasting;
        if (row.withUpload)
            pasting.setUpload(heldUpload());
        QGuiApplication::clipboard()->setMimeData(row.clipboard());
        pasting.paste();
        EXPECT_EQ(held.size(), row.uploads);
        if (row.uploads == 0)
            EXPECT_EQ(pasting.text(), row.pastedText);
        else
            EXPECT_TRUE(pasting.text().contains(QStringLiteral("![Uploading "))) << pasting.text().toStdString();
    }
}

TEST_F(MarkdownTextViewTest, ADropOfTwoFilesPlacesBothAtTheDropPoint)
{
    const QString first = files.filePath(QStringLiteral("one.txt"));
    const QString second = files.filePath(QStringLiteral("two.txt"));
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    view.setUpload(heldUpload());
    view.setText(QStringLiteral("first line\nsecond line"));
    view.show();
    const QRect lineTwo = view.cursorRect([this] {
        QTextCursor cursor(view.document());
        cursor.setPosition(11);
        return cursor;
    }());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    const QPointF at = lineTwo.center() + QPoint(1, 0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    ASSERT_EQ(held.size(), 2U);
    const QStringList lines = view.text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << view.text().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("first line"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("![Uploading one.txt")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("![Uploading two.txt")));
    EXPECT_EQ(lines[3], QStringLiteral("second line"));
}

TEST_F(MarkdownTextViewTest, PickerKeysGoToTheHostAndAreTakenOnlyWhenItSaysSo)
{
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool hostTakes;
        std::optional<MentionKey> told;
        QString textAfter;
    };
    const std::vector<Row> rows = {
        {"up taken", Qt::Key_Up, Qt::NoModifier, true, MentionKey::up, QStringLiteral("ab")},
        {"down taken", Qt::Key_Down, Qt::NoModifier, true, MentionKey::down, QStringLiteral("ab")},
        {"return taken", Qt::Key_Return, Qt::NoModifier, true, MentionKey::pick, QStringLiteral("ab")},
        {"enter taken", Qt::Key_Enter, Qt::KeypadModifier, true, MentionKey::pick, QStringLiteral("ab")},
        {"tab taken", Qt::Key_Tab, Qt::NoModifier, true, MentionKey::pick, QStringLiteral("ab")},
        {"escape taken", Qt::Key_Escape, Qt::NoModifier, true, MentionKey::close, QStringLiteral("ab")},
        {"return left inserts a line break", Qt::Key_Return, Qt::NoModifier, false, MentionKey::pick, QStringLiteral("a\nb")},
        {"tab left inserts a tab", Qt::Key_Tab, Qt::NoModifier, false, MentionKey::pick, QStringLiteral("a\tb")},
        {"a letter is never told", Qt::Key_X, Qt::NoModifier, true, std::nullopt, QStringLiteral("axb")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MarkdownTextView keys;
        keys.setText(QStringLiteral("ab"));
        keys.setSelection({1, 0});
        std::optional<MentionKey> told;
        keys.setOnKey([&](MentionKey key) {
            told = key;
            return row.hostTakes;
        });
        QTest::keyClick(&keys, row.key, row.modifiers);
        EXPECT_EQ(told, row.told);
        EXPECT_EQ(keys.text().toStdString(), row.textAfter.toStdString());
    }
}

TEST_F(MarkdownTextViewTest, ShiftTabRunsTheBacktabActionBeforeTheHostsKeys)
{
    int backtabs = 0;
    std::vector<MentionKey> told;
    view.setOnKey([&](MentionKey key) {
        told.push_back(key);
        return true;
    });
    view.setText(QStringLiteral("ab"));
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(told.empty());
    view.setOnBacktab([&] { ++backtabs; });
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(backtabs, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(view.text(), QStringLiteral("ab"));
}

TEST_F(MarkdownTextViewTest, TheHostsTextAndSelectionGoInWithoutComingBack)
{
    QSignalSpy edits(&view, &MarkdownTextView::textEdited);
    QSignalSpy selections(&view, &MarkdownTextView::selectionEdited);
    view.setText(QStringLiteral("hello world"));
    view.setSelection({6, 5});
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(view.selection(), (TextRange{6, 5}));

    QTest::keyClicks(&view, QStringLiteral("there"));
    EXPECT_EQ(boundText, QStringLiteral("hello there"));
    EXPECT_EQ(boundSelection, (TextRange{11, 0}));

    // An outside change that shortens the text keeps the bound selection inside it.
    view.setSelection({20, 4});
    EXPECT_EQ(view.selection(), (TextRange{11, 0}));
    view.setSelection({3, 40});
    view.setText(QStringLiteral("hey"));
    EXPECT_EQ(view.selection(), (TextRange{3, 0}));
    view.setSelection({1, 5});
    EXPECT_EQ(view.selection(), (TextRange{1, 2}));
    EXPECT_EQ(edits.count(), 5);
}

TEST_F(MarkdownTextViewTest, TheDemoPastesOnlyIntoAViewOnScreen)
{
    view.setUpload(heldUpload());
    view.followDemo(state());
    auto* data = new QMimeData;
    data->setText(QStringLiteral("from the demo"));
    QGuiApplication::clipboard()->setMimeData(data);
    state().script().post(MarkdownTextView::demoPaste);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.text(), QString());

    view.show();
    state().script().post(MarkdownTextView::demoPaste);
    EXPECT_TRUE(waitUntil([this] { return view.text() == QStringLiteral("from the demo"); })) << view.text().toStdString();
    state().script().post("MarkdownEditor.demoPreview");
    QCoreApplication::processEvents();
    EXPECT_EQ(view.text(), QStringLiteral("from the demo"));
}

}  // namespace
}  // namespace attachtest
