// Headless snapshot runs of the app's own program, in a folder of their own: the pictures they
// write, "done.json" and the exit status.

#include <TarvoZezuzoz/App/HeadlessInput.h>
#include <TarvoZezuzoz/App/Snapshotter.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/tests/Shell/HeadlessLaunch.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct SnapshotOutcome {
    int status = -1;
    QStringList errors;
    QStringList files;
    QString output;
    QString problems;
};

QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

// Runs the app headless in `folder` with these launch arguments and reads its record.
SnapshotOutcome runSnapshot(const QTemporaryDir& folder, const QStringList& arguments)
{
    QProcess app;
    shelltest::prepareHeadlessLaunch(app, folder.path());
    app.start(QStringLiteral(TARVO_APP_PROGRAM), arguments);
    SnapshotOutcome outcome;
    if (!app.waitForStarted(10000) || !app.waitForFinished(120000)) {
        app.kill();
        app.waitForFinished(10000);
        return outcome;
    }
    outcome.status = app.exitCode();
    outcome.output = QString::fromUtf8(app.readAllStandardOutput());
    outcome.problems = QString::fromUtf8(app.readAllStandardError()).left(4000);
    QFile done(QDir(folder.path()).filePath(QStringLiteral("shots/done.json")));
    if (done.open(QIODevice::ReadOnly)) {
        const QJsonObject record = QJsonDocument::fromJson(done.readAll()).object();
        outcome.errors = texts(record.value(QStringLiteral("errors")));
        outcome.files = texts(record.value(QStringLiteral("files")));
    }
    return outcome;
}

QString shot(const QTemporaryDir& folder, const char* name)
{
    return QFileInfo(QDir(folder.path()).filePath(QStringLiteral("shots/%1").arg(QLatin1String(name)))).absoluteFilePath();
}

TEST(SnapshotRun, ShotsFramesAndBothAppearancesAreListedAndOpen)
{
    QTemporaryDir folder;
    const SnapshotOutcome outcome = runSnapshot(folder,
        {"-snapshot", "shots", "-name", "board", "-appearance", "both", "-frames", "3", "-fps", "10", "-settle", "0.2",
         "-instance", "shots", "-actions", "toast:Hello: there;shot:toasted;click:300:200;key:esc;scroll:400:300:0:120;rightclick:450:400;shot:menu;"
         "menupick:No such item"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors.join(QStringLiteral("\n")).toStdString() << outcome.problems.toStdString();
    EXPECT_TRUE(outcome.errors.isEmpty());
    for (const char* name : {"toasted-light.png", "toasted-dark.png", "board-light.png", "board-dark.png", "frame-0001.png", "frame-0002.png",
                             "frame-0003.png"}) {
        EXPECT_TRUE(outcome.files.contains(shot(folder, name))) << name;
        QImage picture(shot(folder, name));
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_GT(picture.width(), 100) << name;
    }
    EXPECT_LT(outcome.files.indexOf(shot(folder, "board-light.png")), outcome.files.indexOf(shot(folder, "board-dark.png")));
    QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
    for (const char* name : {"toasted-light.png", "board-dark.png", "frame-0001.png", "menu-light.png"}) {
        const QString copy = QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-%1").arg(QLatin1String(name));
        QFile::remove(copy);
        QFile::copy(shot(folder, name), copy);
    }
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("headless: click at (300.0, 200.0) focused "))) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("headless: scroll at (400.0, 300.0) by (0.0, 120.0)"))) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("headless: context menu at (450.0, 400.0): [\""))) << outcome.output.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("config/Tarvo/TarvoZezuzoz/headless.shots.ini"))))
        << "a run's settings go with it unless kept";
    for (const QString& file : outcome.files)
        EXPECT_TRUE(file.startsWith(QFileInfo(shot(folder, "")).absoluteFilePath())) << file.toStdString();
}

TEST(SnapshotRun, ProblemsAreRecordedAndTheRunEndsWithStatusOne)
{
    QTemporaryDir folder;
    QDir().mkpath(QDir(folder.path()).filePath(QStringLiteral("shots")));
    QFile stale(QDir(folder.path()).filePath(QStringLiteral("shots/done.json")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("{\"errors\": [], \"files\": [\"old\"]}");
    stale.close();
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-settle", "soon", "-keep", "yes", "-instance", "kept",
                                                         "-actions", "shot:..;shot:../escaped;shot:a/b"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(outcome.files.contains(QStringLiteral("old"))) << "the record is this run's";
    const QStringList expected{QStringLiteral("...png: not a file name of the output folder; nothing written"),
                               QStringLiteral("../escaped.png: not a file name of the output folder; nothing written"),
                               QStringLiteral("a/b.png: not a file name of the output folder; nothing written"),
                               QStringLiteral("settle: \"soon\" is not a number; used 1.5")};
    EXPECT_EQ(outcome.errors, expected);
    EXPECT_EQ(outcome.files, QStringList{shot(folder, "window.png")});
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("escaped.png"))));
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("config/Tarvo/TarvoZezuzoz/headless.kept.ini"))));
}

TEST(SnapshotRun, TheWindowSettingPicturesThatWindow)
{
    for (const char* window : {"about", "settings", "riskpolicy"}) {
        QTemporaryDir folder;
        const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-window", window, "-name", "pane", "-settle", "0.2"});
        ASSERT_EQ(outcome.status, 0) << window << ": " << outcome.errors.join(QStringLiteral("\n")).toStdString()
                                     << outcome.problems.toStdString();
        ASSERT_EQ(outcome.files, QStringList{shot(folder, "pane.png")}) << window;
        const QImage picture(outcome.files.front());
        EXPECT_FALSE(picture.isNull()) << window;
        QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
        QFile::remove(QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-%1.png").arg(QLatin1String(window)));
        QFile::copy(outcome.files.front(), QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-%1.png").arg(QLatin1String(window)));
    }
}

// "-window native" pictures the chat of the fixture session, its events read from "-native-fixture".
TEST(SnapshotRun, TheNativeWindowPicturesTheFixtureSessionsChat)
{
    QTemporaryDir folder;
    QFile fixture(QDir(folder.path()).filePath(QStringLiteral("fixture.json")));
    ASSERT_TRUE(fixture.open(QIODevice::WriteOnly));
    fixture.write(R"([{"type":"user","id":"u1","session":"fixture","seq":1,"at":0,"agent":"claude","text":"Why does the parser test fail?"},
                      {"type":"assistant","id":"a1","session":"fixture","seq":2,"at":0,"agent":"claude","markdown":"Fixed in `parse()`; the suite passes."}])");
    fixture.close();
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-window", "native", "-native-fixture", fixture.fileName(),
                                                         "-name", "native", "-settle", "0.2"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors.join(QStringLiteral("\n")).toStdString() << outcome.problems.toStdString();
    ASSERT_EQ(outcome.files, QStringList{shot(folder, "native.png")});
    const QImage picture(outcome.files.front());
    EXPECT_EQ(picture.size(), QSize(760, 620)) << "the native window's own size, not the main window's";
    QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
    QFile::remove(QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-native.png"));
    QFile::copy(outcome.files.front(), QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-native.png"));
}

TEST(SnapshotRun, ASheetThatIsNotOpenIsNoPicture)
{
    QTemporaryDir folder;
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-window", "sheet", "-name", "goal", "-settle", "0"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, QStringList{QStringLiteral("goal: no window to render")});
    EXPECT_TRUE(outcome.files.isEmpty());
}

// A sheet that is a window-modal dialog of the main window is pictured on its own.
TEST(SnapshotRun, TheSheetSettingPicturesADialogSheet)
{
    QTemporaryDir folder;
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-window", "sheet", "-name", "log", "-settle", "0.5",
                                                         "-actions", "checklog:ATL-144:unit tests"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors.join(QStringLiteral("\n")).toStdString() << outcome.problems.toStdString();
    ASSERT_EQ(outcome.files, QStringList{shot(folder, "log.png")});
    const QImage picture(outcome.files.front());
    EXPECT_FALSE(picture.isNull());
    EXPECT_LT(picture.width(), 1600) << "the sheet, not the whole window";
    QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
    QFile::remove(QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-sheet.png"));
    QFile::copy(outcome.files.front(), QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-sheet.png"));
}

// A shot in the dark scheme waits for the diagram cards to draw their dark pictures.
TEST(SnapshotRun, ADarkShotShowsTheDiagramsInTheDarkTheme)
{
    QTemporaryDir folder;
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-appearance", "dark", "-name", "task", "-settle", "0.2",
                                                         "-focus", "ATL-152", "-height", "1600"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors.join(QStringLiteral("\n")).toStdString() << outcome.problems.toStdString();
    const QImage picture = QImage(shot(folder, "task.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const auto count = [&](QRgb colour) {
        int found = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                found += picture.pixel(x, y) == colour ? 1 : 0;
        return found;
    };
    EXPECT_EQ(count(qRgb(0xEC, 0xEC, 0xFF)), 0) << "no node in the diagram library's light fill";
    EXPECT_GT(count(qRgb(0x1F, 0x20, 0x20)), 100) << "the nodes in its dark fill";
    QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
    QFile::remove(QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-diagram-dark.png"));
    QFile::copy(shot(folder, "task.png"), QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-diagram-dark.png"));
}

// A step that opens a view over the page pictures it when the page has what it names, and otherwise
// says what it did not find, as every other problem of the run is said, and the run ends with status 1.
TEST(SnapshotRun, StepsThatOpenAViewPictureItOrSayWhatWasNotThere)
{
    // Where each view shows in the 1600 by 1000 window: the card hangs under "Split from PRF-12", and
    // the diagram viewer's veil darkens all of the window, the sidebar too.
    const QRect underTheOrigin(480, 250, 270, 70);
    const QRect sidebar(0, 100, 240, 600);
    struct Row {
        const char* name;
        const char* task;
        const char* step;
        QStringList errors;
        std::vector<QRect> opened;
        // Drawn in the diagram library's light node fill, not an empty frame.
        bool showsDiagram = false;
    };
    const Row rows[] = {
        {"hover", "PRF-15", "hoverref:PRF-12", {}, {underTheOrigin}, false},
        {"diagram", "ATL-152", "diagram:first", {}, {underTheOrigin, sidebar}, true},
        {"missing", "PRF-15", "diagram:first;hoverref:ATL-149;hoverref:none;lightbox:screenshot;lightbox:video;share:session",
         {QStringLiteral("diagram:first: no task with a diagram on screen to open"),
          QStringLiteral("hoverref:ATL-149: no reference to ATL-149 on screen to show its card"),
          QStringLiteral("lightbox:screenshot: no loaded screenshot or recording on screen to open in the lightbox"),
          QStringLiteral("lightbox:video: no loaded recording on screen to open in the lightbox"),
          QStringLiteral("share:session: no live session on screen to share")},
         {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-focus", row.task, "-name", "after", "-settle", "0",
                                                             "-actions", QStringLiteral("shot:before;") + QLatin1String(row.step)});
        EXPECT_EQ(outcome.status, row.errors.isEmpty() ? 0 : 1) << outcome.problems.toStdString();
        EXPECT_EQ(outcome.errors, row.errors);
        for (const QString& error : row.errors)
            EXPECT_TRUE(outcome.problems.contains(QStringLiteral("tarvo-zezuzoz: ") + error)) << error.toStdString();
        const QImage before(shot(folder, "before.png"));
        const QImage after(shot(folder, "after.png"));
        ASSERT_FALSE(after.isNull());
        ASSERT_EQ(after.size(), before.size());
        for (const QRect& area : {underTheOrigin, sidebar}) {
            const bool opened = std::ranges::find(row.opened, area) != row.opened.end();
            EXPECT_EQ(before.copy(area) != after.copy(area), opened) << "what the step opened is in the picture";
        }
        const QImage pixels = after.convertToFormat(QImage::Format_RGB32);
        int nodeFill = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                nodeFill += pixels.pixel(x, y) == qRgb(0xEC, 0xEC, 0xFF) ? 1 : 0;
        EXPECT_EQ(nodeFill > 1000, row.showsDiagram) << "the viewer's diagram, drawn before the shot";
        QDir().mkpath(QStringLiteral(TARVO_RENDER_DIR));
        const QString copy = QStringLiteral(TARVO_RENDER_DIR "/snapshot-run-step-%1.png").arg(QLatin1String(row.name));
        QFile::remove(copy);
        QFile::copy(shot(folder, "after.png"), copy);
    }
}

TEST(SnapshotRun, TheWatchdogEndsARunThatTakesTooLongWithAPicture)
{
    QTemporaryDir folder;
    const SnapshotOutcome outcome = runSnapshot(folder, {"-snapshot", "shots", "-timeout", "2.9", "-actions", "wait:30"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, QStringList{QStringLiteral("timed out after 2s; timeout.png is where it got to")});
    ASSERT_EQ(outcome.files, QStringList{shot(folder, "timeout.png")});
    EXPECT_FALSE(QImage(outcome.files.front()).isNull());
}

// A frame that cannot be written is a problem of the run, whether the recording ends by itself or the
// watchdog ends it while frames are still being written; every frame listed is a whole picture.
TEST(SnapshotRun, AFrameThatCannotBeWrittenIsRecordedAsAProblem)
{
    struct Row {
        const char* name;
        QStringList arguments;
        const char* broken;
        QStringList errors;
    };
    const Row rows[] = {
        {"the recording ends by itself", {"-frames", "3", "-fps", "10", "-settle", "0.2"}, "frame-0002.png",
         {QStringLiteral("frame-0002.png: the frame could not be written")}},
        {"the watchdog ends the run", {"-frames", "1000", "-fps", "10", "-timeout", "2", "-actions", "wait:30"}, "frame-0001.png",
         {QStringLiteral("timed out after 2s; timeout.png is where it got to"), QStringLiteral("frame-0001.png: the frame could not be written")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // A folder where the frame's file would go: nothing can be written under that name.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("shots/%1").arg(QLatin1String(row.broken))));
        const SnapshotOutcome outcome = runSnapshot(folder, QStringList{"-snapshot", "shots"} + row.arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors, row.errors);
        EXPECT_FALSE(outcome.files.contains(shot(folder, row.broken)));
        EXPECT_GE(outcome.files.size(), 2);
        for (const QString& file : outcome.files)
            EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
    }
}

TEST(SnapshotRun, OnlyPlainNamesAreWrittenIntoTheOutputFolder)
{
    for (const char* name : {"board", "board-light", "frame-0001", "a.b_c"})
        EXPECT_TRUE(Snapshotter::isPictureName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "/tmp/x", ".hidden", "a\\b", "na\xc3\xafve"})
        EXPECT_FALSE(Snapshotter::isPictureName(QString::fromUtf8(name))) << name;
}

TEST(SnapshotRun, KeyStrokesNameTheirKeyAndModifiers)
{
    struct Row {
        const char* text;
        HeadlessInput::KeyStroke stroke;
    };
    const Row rows[] = {
        {"Cmd+Shift+K", {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "k"}},
        {"ctrl+esc", {Qt::Key_Escape, Qt::MetaModifier, "\x1b"}},
        {"0", {Qt::Key_0, {}, "0"}},
        {"cmd+", {0, {}, "cmd"}},
        {"meta+b", {Qt::Key_B, {}, "b"}},
        {"return", {Qt::Key_Return, {}, "\r"}},
        {"alt+down", {Qt::Key_Down, Qt::AltModifier, ""}},
        {"", {0, {}, ""}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HeadlessInput::keyStroke(row.text), row.stroke) << row.text;
}

// The log lines write a point's numbers with the fewest digits that read back the same, in plain
// decimal notation and with a digit after the point.
TEST(SnapshotRun, PointsAreWrittenInTheirShortestDecimalForm)
{
    struct Row {
        QPointF point;
        const char* text;
    };
    const Row rows[] = {
        {{120, 40.5}, "(120.0, 40.5)"},
        {{100.1, 200}, "(100.1, 200.0)"},
        {{0.1 + 0.2, 0}, "(0.30000000000000004, 0.0)"},
        {{-12.75, 1e-7}, "(-12.75, 0.0000001)"},
        {{1e21, 0}, "(1000000000000000000000.0, 0.0)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HeadlessInput::pointText(row.point), row.text) << row.text;
}

// A scripted scroll moves the scroll area under the point, however deep the widget under it, and an
// inner list that cannot move that way hands it on to the page around it, as a wheel does.
TEST(SnapshotRun, AScrollStepMovesTheScrollAreaUnderThePoint)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* page = new QScrollArea(&window);
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* label = new QLabel(QStringLiteral("A card's text"), content);
    label->setMinimumHeight(200);
    column->addWidget(label);
    auto* list = new QListWidget(content);
    list->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    list->setFixedHeight(120);
    column->addWidget(list);
    auto* rest = new QWidget(content);
    rest->setMinimumHeight(2000);
    column->addWidget(rest);
    page->setWidget(content);
    layout->addWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar& bar = *page->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    HeadlessInput input(window);
    struct Case {
        const char* what;
        std::function<QPointF()> at;
    };
    const Case cases[] = {
        {"over a label in the page", [&] { return QPointF(label->mapTo(&window, label->rect().center())); }},
        {"over a list that cannot move", [&] { return QPointF(list->viewport()->mapTo(&window, list->viewport()->rect().center())); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        bar.setValue(0);
        const QPointF at = row.at();
        input.scroll(at, QPointF(0, -480), false);
        EXPECT_GT(bar.value(), 0) << "the page moved down";
        const int down = bar.value();
        input.scroll(at, QPointF(0, 240), false);
        EXPECT_LT(bar.value(), down) << "and back up";
    }
}

// A popover records its anchor in the window while it shows, so that a picture draws it there; a
// popover that hides leaves alone a record another one took since.
TEST(SnapshotRun, APopoverRecordsItsAnchorWhileItShows)
{
    HeadlessAnchor::setRecording(true);
    QWidget window;
    window.resize(400, 300);
    auto* first = new QPushButton(QStringLiteral("Share"), &window);
    first->setGeometry(50, 20, 60, 24);
    auto* second = new QPushButton(QStringLiteral("Owner"), &window);
    second->setGeometry(200, 100, 80, 30);
    window.show();
    QWidget sharing(&window, Qt::Popup);
    QWidget owner(&window, Qt::Popup);
    HeadlessAnchor::follow(sharing, *first);
    HeadlessAnchor::follow(owner, *second);
    EXPECT_EQ(HeadlessAnchor::current(), std::nullopt);
    sharing.show();
    EXPECT_EQ(HeadlessAnchor::current(), QRect(50, 20, 60, 24));
    sharing.hide();
    EXPECT_EQ(HeadlessAnchor::current(), std::nullopt);
    sharing.show();
    owner.show();
    sharing.hide();
    EXPECT_EQ(HeadlessAnchor::current(), QRect(200, 100, 80, 30));
    owner.hide();
    EXPECT_EQ(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
}

} // namespace
