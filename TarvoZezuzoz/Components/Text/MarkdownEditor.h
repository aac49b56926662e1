#pragma once

// The app's Markdown editing box: Write and Preview tabs, a formatting toolbar, the "@" mention
// and "#" task pickers, pasted and dropped attachments while a factory is signed in, and a hint
// footer. The text view does the editing; the editor holds the text and selection it is given,
// finds the query at the cursor, routes the picker keys and rewrites text for toolbar commands.
// Everything the editor writes goes through the text view's editing path, so it reads like typing
// to the text's owner and can be undone.

#include <TarvoZezuzoz/Components/Text/EditorPickers.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewPane.h>
#include <TarvoZezuzoz/Models/MarkdownFormatting.h>
#include <TarvoZezuzoz/Models/MentionState.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class MarkdownTextView;
class QAbstractButton;
class QStackedWidget;
class ThemedLabel;
class ZezuzozRecords;

class MarkdownEditor final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto demoPaste = "MarkdownEditor.demoPaste";
    static constexpr auto demoPreview = "MarkdownEditor.demoPreview";
    static constexpr auto demoType = "MarkdownEditor.demoType";
    static constexpr int pickerRows = 6;

    struct Services {
        // Tasks for "#" and the demo's notices; none: no task picker.
        AppState* state = nullptr;
        // Uploads while signed in; none: files are not attached.
        ZezuzozRecords* factory = nullptr;
        // The Preview tab's content; none: the tab shows nothing.
        MarkdownPreviewFactory makePreview;
    };

    MarkdownEditor(QString placeholder, double minHeight, std::function<void()> onBacktab, Services services,
        QWidget* parent = nullptr);

    // The text from its owner; not told back.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    TextRange selection() const { return m_selection; }
    void setSelection(TextRange selection);

    bool isPreviewing() const { return m_previewing; }
    void setPreviewing(bool previewing);

    void apply(MarkdownFormat format);
    // The text view's key handler: the mention picker first, then the task picker.
    bool handleKey(MentionKey key);

    std::optional<MentionQuery> mentionQuery() const;
    std::optional<TaskRefQuery> taskQuery() const;
    std::vector<Agent> mentionMatches() const;
    std::vector<ZezuzozTask> taskCandidates() const;
    const MentionState& mentionState() const { return m_mention; }
    const MentionState& taskState() const { return m_taskRef; }

    MarkdownTextView* textView() const { return m_textView; }
    MentionPicker* mentionPicker() const { return m_pickers.mention(); }
    TaskRefPicker* taskPicker() const { return m_pickers.task(); }
    // Where a picker's top-left corner sits, in the editor's coordinates: its top edge over the
    // footer, the rest hanging below the editor.
    static QPoint pickerOffset(int editorHeight);

signals:
    // The person's edits and everything the editor wrote, as the whole new text.
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // The writing page is laid out after the editor: the placeholder follows the page's own size.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildToolbar();
    QWidget* buildWritingArea(const QString& placeholder, double minHeight);
    QWidget* buildFooter();
    QAbstractButton* tab(const QString& title, bool previewTab);

    void followDemo(AppState& state);
    void followSignIn(ZezuzozRecords& factory);
    void updateUpload();
    void edited(const QString& text);
    void selectionMoved(TextRange selection);
    // Rewrites the text through the text view's editing path and puts the cursor at `cursor`.
    void write(const QString& text, qsizetype cursor);
    bool mentionKey(MentionKey key);
    bool taskKey(MentionKey key);
    void pickMention(const Agent& person);
    void pickTask(const ZezuzozTask& task);
    void refresh();
    void refreshMentionPicker();
    void refreshTaskPicker();
    void placePickers();
    void fitPlaceholder();
    void showTab();

    Services m_services;
    std::function<void()> m_onBacktab;
    QString m_text;
    TextRange m_selection;
    bool m_previewing = false;
    MentionState m_mention;
    MentionState m_taskRef;
    std::optional<qsizetype> m_mentionAt;
    std::optional<qsizetype> m_taskAt;

    MarkdownTextView* m_textView = nullptr;
    ThemedLabel* m_placeholder = nullptr;
    QWidget* m_toolbar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_previewWidget = nullptr;
    std::vector<QAbstractButton*> m_tabs;
    EditorPickers m_pickers{*this};
};
