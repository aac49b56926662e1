#pragma once

// The question the agent of a task put to the people: a header, the question, the latest reply
// that came from outside the app (or the note that an intake's question went to its thread), the
// suggested answers as chips or rows, and a free reply. Every answer goes out through
// `TaskOperations::answer`; a free reply stays in its field until the factory took it.
// The host builds it while the task has an open question and no raised hand.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <string>

class AppState;
class ComposerChip;
class QLineEdit;
class QVBoxLayout;

class QuestionBlock final : public QWidget {
    Q_OBJECT

public:
    QuestionBlock(AppState& state, std::string taskID, std::string question, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    bool isReplying() const { return m_replying; }
    QString reply() const;
    void setReply(const QString& text);
    // Sends the trimmed reply; the row closes and empties only once the answer went out.
    void sendReply();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void rebuildContent();
    QWidget* buildHeader();
    QWidget* buildContext();
    QWidget* buildAnswers();
    QWidget* buildReplyRow();
    QWidget* chip(const QString& label);
    QWidget* optionRow(const QString& text);
    void answer(const QString& label);

    AppState& m_state;
    std::string m_taskID;
    std::string m_question;
    bool m_replying = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    bool m_hiddenAsUnknown = false;
    // What the content was built from, so an unchanged task rebuilds nothing.
    std::string m_shownKey;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_replyRow = nullptr;
    QLineEdit* m_replyField = nullptr;
};
