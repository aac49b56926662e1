#pragma once

// The text box of one task through which a person comments for teammates or steers the task's
// agent: mode tabs when the task can be steered, ready-made steers, when a steer reaches a building
// agent, and the "@" and "#" pickers. The unsent text lives in the app state under the task's id, so
// every composer of one task shares it. The host owns the mode and the focus flag and passes them in.
// While the text box has focus the window's Ctrl+Return command shows `submit()`'s label and runs it.

#include <TarvoZezuzoz/Components/RoundedDropShadow.h>
#include <TarvoZezuzoz/Components/Text/EditorPickers.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <string>

class AppState;
class ComposerTextBox;
class FlowLayout;
class QAbstractButton;
class QToolButton;
class ThemedLabel;

class TaskComposer final : public QWidget, public ComposerSubmitSource {
    Q_OBJECT

public:
    static constexpr auto demoType = "TaskComposer.demoType";
    static constexpr auto demoSend = "TaskComposer.demoSend";
    static constexpr int pickerRows = 6;
    // Its rounded outline, filled in its raised colour at this opacity (what its shadow is cast by).
    static constexpr double cornerRadius = 12;
    static constexpr double fillOpacity = 0.7;
    // The shadow the task page's composer casts on the page under it.
    static constexpr RoundedDropShadow::Look shadow{cornerRadius, fillOpacity, QColor(0, 0, 0, 31), 32, QPointF(0, 4)};

    TaskComposer(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }

    ComposerMode mode() const { return m_mode; }
    void setMode(ComposerMode mode);
    // Whether the text box has the keyboard; setting it true takes the keyboard, false gives it up.
    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);

    bool interruptNow() const { return m_interruptNow; }
    void setInterruptNow(bool interruptNow);

    // What the window's Ctrl+Return command offers: this mode's title, and a send only when the
    // draft has text and no picker is open.
    ComposerSubmit submit() const;
    ComposerSubmit composerSubmit() const override { return submit(); }
    // Sends the trimmed draft as a steer or a comment; the draft goes once the send was accepted.
    void send();

    QString draft() const;
    void setDraft(const QString& text);

    const ComposerPickers& pickers() const { return m_pickers; }
    ComposerQueries queries() const;
    MentionPicker* mentionPicker() const { return m_pickerCards.mention(); }
    TaskRefPicker* taskPicker() const { return m_pickerCards.task(); }

    // The key handling of the text box: the pickers first, then sending or giving up the keyboard.
    // True when the text box must not take the key itself.
    bool handleKey(ComposerKey key);

signals:
    void modeChanged(ComposerMode mode);
    void focusedChanged(bool focused);
    // The submit's label or whether it can send changed.
    void submitChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildModeRow();
    QWidget* buildSuggestionRow();
    QWidget* buildFooter();
    QAbstractButton* modeTab(ComposerMode mode);
    void followDemo();
    void scheduleRefresh();
    void refresh();
    void refreshModeRow(const ZezuzozTask& task);
    void refreshSuggestions(const ZezuzozTask& task);
    void refreshFooter(const ZezuzozTask& task);
    void refreshPickers();
    void placePickers();
    void followSteerable(const ZezuzozTask& task);
    void draftChangedInState();
    void pickPerson(const Agent& person);
    void pickTask(const ZezuzozTask& task);
    void pickSuggestion(const QString& text);
    std::vector<Agent> mentionMatches(const std::optional<MentionQuery>& query) const;
    std::vector<ZezuzozTask> taskMatches(const std::optional<TaskRefQuery>& query) const;
    const ZezuzozTask* shownTask() const;

    AppState& m_state;
    std::string m_taskID;
    ComposerMode m_mode = ComposerMode::comment;
    bool m_focused = false;
    bool m_interruptNow = false;
    bool m_wasSteerable = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    // Hidden because the id named no task, so it shows again once the task is there.
    bool m_hiddenAsUnknown = false;
    ComposerPickers m_pickers;

    QWidget* m_modeRow = nullptr;
    QAbstractButton* m_steerTab = nullptr;
    QAbstractButton* m_commentTab = nullptr;
    QToolButton* m_timing = nullptr;
    QWidget* m_suggestionRow = nullptr;
    FlowLayout* m_suggestionLayout = nullptr;
    std::vector<QAbstractButton*> m_suggestions;
    ComposerTextBox* m_textBox = nullptr;
    ThemedLabel* m_hint = nullptr;
    QAbstractButton* m_sendButton = nullptr;
    EditorPickers m_pickerCards{*this, {QStringLiteral("composerMentionPicker"), QStringLiteral("composerTaskPicker")}};
};
