#pragma once

// The new-task composer: a title, a Markdown brief and the reading panel beside (or, when the window
// leaves too little room, under) the editor, over an action bar. It edits the app state's one draft
// in place, writing every change through the draft's setter, and calls one app-state operation per
// button; those check, send or store the draft and close the composer. It keeps no copy of the draft
// and checks nothing itself. Ctrl+Return is the window's command, which sends the draft to planning
// while the composer is open.

#include <QWidget>

#include <functional>
#include <optional>

class AIDraftCard;
class AppState;
class ClientFollow;
class ColorDot;
class ComposeButton;
class MarkdownEditor;
class QBoxLayout;
class QScrollArea;
class QTextEdit;
class QHBoxLayout;
class QVBoxLayout;
class ThemedLabel;
class ZezuzozReadingPanel;

class ComposeView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double briefMinHeight = 420;
    static constexpr auto titlePlaceholder = "What needs to happen?";
    static constexpr auto aiHelp = "Write the idea in a line or two; an agent on your machine picks the goal, reads its code and fills "
                                   "in the title, brief and Done when. It can't change anything.";

    ComposeView(AppState& state, double editorWidth, double panelWidth, QWidget* parent = nullptr);

    bool isStacked() const { return m_stacked; }
    QTextEdit* titleField() const { return m_title; }
    MarkdownEditor* briefEditor() const { return m_editor; }
    // The AI draft's card, shown between the starting points and the brief while a draft is asked for.
    AIDraftCard* aiDraftCard() const { return m_aiCard; }
    ZezuzozReadingPanel* readingPanel() const { return m_panel; }
    // Rebuilds now what changed since the last rebuild.
    void flush();
    // Focuses the title with the caret after its text, one and two turns of the event loop later,
    // so the focus has settled before the caret moves.
    void focusTitle();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildEditorColumn(QWidget* parent);
    QWidget* buildHeader(QWidget* parent);
    void buildTitle(QWidget* parent);
    void buildEditor(QWidget* parent);
    void refresh();
    void refreshHeader();
    void refreshTitle();
    void refreshTemplates();
    void refreshAIDraftCard();
    void refreshActionBar();
    void applyLayout();
    ComposeButton* chip(const QString& title, const char* icon, std::function<void()> action, QWidget* parent);
    void writeTitle(const QString& title);
    void writeBody(const QString& body);

    AppState& m_state;
    double m_editorWidth;
    double m_panelWidth;
    ClientFollow* m_refresh = nullptr;
    int m_seenFocusRequest = 0;
    bool m_stacked = false;
    std::optional<QString> m_templatesKey;
    std::optional<QString> m_actionBarKey;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_block = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_editorColumn = nullptr;
    ThemedLabel* m_goalName = nullptr;
    ColorDot* m_goalDot = nullptr;
    QTextEdit* m_title = nullptr;
    QWidget* m_templates = nullptr;
    QVBoxLayout* m_templatesHost = nullptr;
    QVBoxLayout* m_aiCardHost = nullptr;
    AIDraftCard* m_aiCard = nullptr;
    MarkdownEditor* m_editor = nullptr;
    ZezuzozReadingPanel* m_panel = nullptr;
    QWidget* m_actionBar = nullptr;
    QVBoxLayout* m_actionBarHost = nullptr;
};
