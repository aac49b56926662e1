#include "AttachmentsFixture.h"

#include <TarvoZezuzoz/Components/FoldingToolbar.h>
#include <TarvoZezuzoz/Components/Text/MarkdownEditor.h>
#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>
#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace attachtest {
namespace {

// The Preview tab's content in these tests: the source as plain text.
class SourcePane final : public QLabel, public MarkdownPreviewPane {
public:
    explicit SourcePane(QWidget* parent) : QLabel(parent) { setObjectName(QStringLiteral("SourcePane")); }
    void setSource(const QString& source) override
    {
        setText(source);
        ++updates;
    }
    int updates = 0;
};

// The toolbar's commands by their tooltips, in their order.
QStringList toolbarCommands()
{
    return {QStringLiteral("Heading"), QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Code"),
        QStringLiteral("Link"), QStringLiteral("Bulleted list"), QStringLiteral("Numbered list"), QStringLiteral("Task list"),
        QStringLiteral("Quote"), QStringLiteral("Mention")};
}

class MarkdownEditorTest : public AttachmentsFixture {
protected:
    MarkdownEditor& editor(bool withClient = false)
    {
        if (!m_editor) {
            m_window = std::make_unique<QWidget>();
            m_window->resize(720, 640);
            auto* column = new QVBoxLayout(m_window.get());
            column->setContentsMargins(20, 20, 20, 20);
            MarkdownEditor::Services services{&state(), withClient ? &state().factory() : nullptr,
                [](QWidget* parent) { return new SourcePane(parent); }};
            m_editor = new MarkdownEditor(QStringLiteral("Describe the change"), 220, [this] { ++backtabs; }, services,
                                          m_window.get());
            column->addWidget(m_editor);
            column->addStretch();
            QObject::connect(m_editor, &MarkdownEditor::textEdited, m_editor, [this](const QString& text) { owned = text; });
            m_window->show();
            m_editor->textView()->setFocus();
        }
        return *m_editor;
    }

    MarkdownTextView& view() { return *editor().textView(); }
    void type(const QString& text) { QTest::keyClicks(&view(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view(), key, modifiers); }

    QAbstractButton* toolbarButton(const QString& tooltip)
    {
        for (auto* button : editor().findChildren<QAbstractButton*>())
            if (button->toolTip() == tooltip)
                return button;
        return nullptr;
    }

    QString owned;
    int backtabs = 0;

private:
    // The factory as the editor reads it: the fixture's client, apart from the state's own.
    std::unique_ptr<QWidget> m_window;
    MarkdownEditor* m_editor = nullptr;
};

TEST_F(MarkdownEditorTest, TheMentionPickerTakesItsKeysOnlyWhileItIsOpen)
{
    type(QStringLiteral("Ask @o"));
    MentionPicker* picker = editor().mentionPicker();
    ASSERT_TRUE(picker);
    const int rows = picker->rowCount();
    ASSERT_GE(rows, 1);
    EXPECT_EQ(picker->highlighted(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(editor().mentionPicker()->highlighted(), rows - 1);
    press(Qt::Key_Down);
    EXPECT_EQ(editor().mentionPicker()->highlighted(), 0);
    EXPECT_EQ(editor().text(), QStringLiteral("Ask @o"));

    const std::string login = *editor().mentionPicker()->people().front().github;
    press(Qt::Key_Return);
    EXPECT_EQ(editor().text().toStdString(), "Ask @" + login + " ");
    EXPECT_EQ(owned, editor().text());
    EXPECT_EQ(editor().selection(), (TextRange{editor().text().size(), 0}));
    EXPECT_FALSE(editor().mentionPicker());

    press(Qt::Key_Return);
    EXPECT_EQ(editor().text().toStdString(), "Ask @" + login + " \n");
}

TEST_F(MarkdownEditorTest, EscapeClosesThePickerForThatTriggerOnly)
{
    type(QStringLiteral("@o"));
    ASSERT_TRUE(editor().mentionPicker());
    press(Qt::Key_Escape);
    EXPECT_FALSE(editor().mentionPicker());
    EXPECT_EQ(editor().mentionState().dismissedAt, 0);
    type(QStringLiteral("s"));
    EXPECT_FALSE(editor().mentionPicker());
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    type(QStringLiteral("@o"));
    EXPECT_FALSE(editor().mentionPicker()) << "the same position stays dismissed";
    type(QStringLiteral(" @o"));
    EXPECT_TRUE(editor().mentionPicker());
    // With no picker open Escape is the text view's own again.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    EXPECT_EQ(editor().text(), QStringLiteral("@o @o"));
}

TEST_F(MarkdownEditorTest, TheTaskPickerListsTheStatesTasksAndTabPicksOne)
{
    type(QStringLiteral("See #ATL-16"));
    EXPECT_FALSE(editor().mentionPicker());
    TaskRefPicker* picker = editor().taskPicker();
    ASSERT_TRUE(picker);
    const std::string first = picker->tasks().front().id;
    press(Qt::Key_Tab);
    EXPECT_EQ(editor().text().toStdString(), "See " + first + " ");
    EXPECT_FALSE(editor().taskPicker());
    press(Qt::Key_Tab);
    EXPECT_EQ(editor().text().toStdString(), "See " + first + " \t");
}

TEST_F(MarkdownEditorTest, NoPickerForASelectionOrInPreview)
{
    type(QStringLiteral("@o"));
    ASSERT_TRUE(editor().mentionPicker());
    editor().setSelection({0, 2});
    EXPECT_FALSE(editor().mentionPicker());
    editor().setSelection({2, 0});
    ASSERT_TRUE(editor().mentionPicker());
    editor().findChild<QAbstractButton*>(QStringLiteral("MarkdownEditorPreviewTab"))->click();
    EXPECT_TRUE(editor().isPreviewing());
    EXPECT_FALSE(editor().mentionPicker());
    EXPECT_FALSE(editor().findChild<QWidget*>(QStringLiteral("MarkdownEditorToolbar"))->isVisible());
    EXPECT_TRUE(editor().findChild<QWidget*>(QStringLiteral("MarkdownEditorFooter"))->isVisible());
    editor().findChild<QAbstractButton*>(QStringLiteral("MarkdownEditorWriteTab"))->click();
    EXPECT_TRUE(editor().mentionPicker());
}

TEST_F(MarkdownEditorTest, APickerHangsFromJustAboveTheEditorsBottomEdge)
{
    type(QStringLiteral("#ATL"));
    TaskRefPicker* picker = editor().taskPicker();
    ASSERT_TRUE(picker);
    const int rows = picker->rowCount();
    EXPECT_EQ(rows, MarkdownEditor::pickerRows);
    const QPoint editorBottomLeft = editor().mapTo(editor().window(), QPoint(0, editor().height()));
    EXPECT_EQ(picker->geometry().topLeft(), editorBottomLeft + QPoint(12, -34));
    EXPECT_EQ(picker->height(), 31 * rows - 1 + 8);
    EXPECT_EQ(picker->geometry().top() + picker->height() - editorBottomLeft.y(), 159);
    EXPECT_EQ(picker->width(), TaskRefPicker::cardWidth);
}

TEST_F(MarkdownEditorTest, AClickOnAPickerRowPicksItsPerson)
{
    type(QStringLiteral("@"));
    MentionPicker* picker = editor().mentionPicker();
    ASSERT_TRUE(picker);
    ASSERT_GE(picker->rowCount(), 2);
    const std::string second = *picker->people()[1].github;
    // The empty space between the name and the login belongs to the row.
    MentionPickerRow* row = picker->row(1);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2 + 20, row->height() / 2));
    EXPECT_EQ(editor().text().toStdString(), "@" + second + " ");
}

TEST_F(MarkdownEditorTest, ToolbarCommandsWriteThroughTheTextViewAndPlaceTheCursor)
{
    editor();
    QAbstractButton* bold = toolbarButton(QStringLiteral("Bold"));
    ASSERT_TRUE(bold);
    bold->click();
    EXPECT_EQ(editor().text(), QStringLiteral("**bold**"));
    EXPECT_EQ(owned, editor().text());
    EXPECT_EQ(editor().selection(), (TextRange{8, 0}));
    EXPECT_EQ(view().selection(), (TextRange{8, 0}));
    view().undo();
    EXPECT_EQ(editor().text(), QString());

    editor().setText(QStringLiteral("see"));
    editor().setSelection({3, 0});
    toolbarButton(QStringLiteral("Mention"))->click();
    EXPECT_EQ(editor().text(), QStringLiteral("see@"));
    EXPECT_FALSE(editor().mentionPicker()) << "an @ right after a letter is no mention";
    toolbarButton(QStringLiteral("Bulleted list"))->click();
    EXPECT_EQ(editor().text(), QStringLiteral("see@\n- "));

    for (const QString& tooltip : toolbarCommands())
        EXPECT_TRUE(toolbarButton(tooltip)) << tooltip.toStdString();
}

TEST_F(MarkdownEditorTest, ANarrowToolbarFoldsItsLastCommandsIntoAMenuReachedByMouseAndKeyboard)
{
    auto* toolbar = editor().findChild<FoldingToolbar*>(QStringLiteral("MarkdownEditorToolbar"));
    ASSERT_TRUE(toolbar);
    QAbstractButton* more = toolbar->moreButton();
    EXPECT_FALSE(more->isVisible()) << "with room every command shows";
    editor().window()->resize(340, 640);
    ASSERT_TRUE(waitUntil([&] { return more->isVisible(); }));
    auto* header = editor().findChild<QWidget*>(QStringLiteral("MarkdownEditorHeader"));
    EXPECT_LE(more->mapTo(header, QPoint(more->width(), 0)).x(), header->width());

    QStringList shown;
    for (const QString& name : toolbarCommands())
        if (toolbarButton(name)->isVisible())
            shown.append(name);
    QTest::mouseClick(more, Qt::LeftButton);
    QMenu* menu = toolbar->moreMenu();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QStringList folded;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            folded.append(action->text());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown + folded, toolbarCommands()) << "the first commands show, the rest are in the menu in their order";
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));

    editor().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor().window()));
    auto* previewTab = editor().findChild<QAbstractButton*>(QStringLiteral("MarkdownEditorPreviewTab"));
    previewTab->setFocus(Qt::TabFocusReason);
    QTest::keyClick(previewTab, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return more->hasFocus(); })) << "Tab reaches the More button";
    QTest::keyClick(more, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    for (qsizetype step = 0; step < folded.size(); ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(editor().text(), QStringLiteral("@")) << "the last command, Mention, ran";
}

TEST_F(MarkdownEditorTest, ThePlaceholderShowsOnlyOverEmptyText)
{
    auto* placeholder = editor().findChild<ThemedLabel*>(QStringLiteral("MarkdownEditorPlaceholder"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), QStringLiteral("Describe the change"));
    EXPECT_TRUE(placeholder->isVisible());
    type(QStringLiteral("x"));
    EXPECT_FALSE(placeholder->isVisible());
    editor().setText(QString());
    EXPECT_TRUE(placeholder->isVisible());
}

TEST_F(MarkdownEditorTest, ThePreviewPaneGetsTheSourceWhenShown)
{
    type(QStringLiteral("# Title"));
    auto* pane = editor().findChild<SourcePane*>(QStringLiteral("SourcePane"));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->updates, 0);
    editor().findChild<QAbstractButton*>(QStringLiteral("MarkdownEditorPreviewTab"))->click();
    EXPECT_EQ(pane->text(), QStringLiteral("# Title"));
    EXPECT_TRUE(pane->isVisible());
}

TEST_F(MarkdownEditorTest, DemoNoticesSwitchTabsTypeAndFeedKeys)
{
    editor();
    state().script().post(MarkdownEditor::demoPreview);
    EXPECT_TRUE(editor().isPreviewing());
    state().script().post(MarkdownEditor::demoType, {}, {{QStringLiteral("text"), QStringLiteral("Hi @o")}});
    EXPECT_FALSE(editor().isPreviewing());
    EXPECT_EQ(editor().text(), QStringLiteral("Hi @o"));
    EXPECT_EQ(owned, editor().text());
    EXPECT_EQ(editor().selection(), (TextRange{5, 0}));
    ASSERT_TRUE(editor().mentionPicker());
    state().script().post(MentionState::demo, QStringLiteral("close"));
    EXPECT_FALSE(editor().mentionPicker());
    state().script().post(MentionState::demo, QStringLiteral("sideways"));
    state().script().post(MarkdownEditor::demoType, {}, {{QStringLiteral("text"), 42}});
    EXPECT_EQ(editor().text(), QStringLiteral("Hi @o"));
}

TEST_F(MarkdownEditorTest, ShiftTabRunsTheEditorsBacktab)
{
    type(QStringLiteral("@o"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(backtabs, 1);
    EXPECT_EQ(editor().text(), QStringLiteral("@o"));
}

TEST_F(MarkdownEditorTest, FilesAreAttachedOnlyWhileSignedIn)
{
    editor(true);
    EXPECT_FALSE(view().hasUpload());
    signIn();
    EXPECT_TRUE(waitUntil([this] { return view().hasUpload(); }));

    factory.route("POST", "/api/attachments",
                  tarvo::fake::Reply::json(200, R"({"id":")" + attachmentId + R"(","name":"notes.txt","mime":"text/plain","size":5,"path":")" +
                                                    attachmentLink("notes.txt") + R"("})"));
    QTemporaryDir folder;
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes");
    notes.close();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(notes.fileName())});
    QGuiApplication::clipboard()->setMimeData(data);
    type(QStringLiteral("Logs:"));
    view().paste();
    ASSERT_TRUE(waitUntil([this] { return !editor().text().contains(QStringLiteral("Uploading")); }));
    EXPECT_EQ(editor().text().toStdString(), "Logs:\n[notes.txt](" + attachmentLink("notes.txt") + ")");
    EXPECT_EQ(owned, editor().text());
    const auto request = factory.waitForRequest("POST", "/api/attachments");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->body, "notes");
    EXPECT_EQ(request->header("Content-Type"), "text/plain");
}

TEST_F(MarkdownEditorTest, TheEditorWithAPickerOpenRendersInBothSchemes)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QWidget window;
        window.resize(720, 520);
        window.setPalette(Theme::palette(scheme));
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        auto* mentionEditor = new MarkdownEditor(QStringLiteral("Describe the change"), 180, {},
                                                 {&state(), nullptr, [](QWidget* parent) { return new SourcePane(parent); }}, &window);
        column->addWidget(mentionEditor);
        column->addStretch();
        window.show();
        mentionEditor->setText(QStringLiteral("Make the login page remember the last org.\n\nAsk @"));
        mentionEditor->setSelection({mentionEditor->text().size(), 0});
        ASSERT_TRUE(mentionEditor->mentionPicker());
        mentionEditor->handleKey(MentionKey::down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().toImage().save(renderPath(QStringLiteral("markdown-editor-mention-") + schemeName(scheme))));

        mentionEditor->setText(QStringLiteral("Follows up on #ATL-1"));
        mentionEditor->setSelection({mentionEditor->text().size(), 0});
        ASSERT_TRUE(mentionEditor->taskPicker());
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().toImage().save(renderPath(QStringLiteral("markdown-editor-tasks-") + schemeName(scheme))));
    }
}

}  // namespace
}  // namespace attachtest
