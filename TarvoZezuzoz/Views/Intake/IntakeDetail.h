#pragma once

// One intake request read in full: where it came from and who asked, the conversation, how the
// system reads it (goal, related task, tickets, what is still missing) and the actions: reply in
// the thread, decline, add to the related task, or turn it into a task. Made for one request id;
// a change to that request updates it in place and keeps the typed reply.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
struct Goal;
class QAbstractButton;
class QBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class StatusPill;
class ThemedLabel;

class IntakeDetail final : public QWidget {
    Q_OBJECT

public:
    IntakeDetail(AppState& state, const IntakeRequest& request, QWidget* parent = nullptr);
    ~IntakeDetail() override;

    const std::string& requestID() const { return m_request.id; }
    void showRequest(const IntakeRequest& request);
    // Lays the conversation and the reading column side by side, or one under the other.
    void setNarrow(bool narrow);
    QLineEdit& reply() const { return *m_reply; }
    // Asks the trimmed reply in the thread; the field empties only once the question went out.
    void send();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The least width the reply field keeps beside the buttons.
    static constexpr int replyLeast = 240;
    static constexpr int actionBarInset = 13;
    // The reading column's width and the margins around the scrolled page, narrower where the
    // detail (its vertical scroll bar included, `barRoom`) has less room than they take.
    static constexpr int readingWidth = 320;
    static constexpr int wideInset = 32;
    static constexpr int narrowInset = 16;
    static constexpr int barRoom = 16;

    // The page's parts, top to bottom; showRequest then sets their values.
    QLayout* buildHeader(QWidget& content);
    QLayout* buildConversation(QWidget& content);
    QWidget* buildReading(QWidget& content);
    QWidget* buildActionBar();
    void fitActions();
    void showHeader();
    void showThread();
    void showReading();
    void showActions();
    QWidget* makeMessage(const ThreadMessage& message);
    QWidget* makeGoal(const Goal& goal, const std::optional<std::string>& relatedTitle);
    QWidget* makeTickets();
    QWidget* makeGaps();

    AppState& m_state;
    IntakeRequest m_request;
    ThemedLabel* m_title;
    ThemedLabel* m_source;
    ThemedLabel* m_asker;
    StatusPill* m_pill;
    QPushButton* m_openTask;
    ThemedLabel* m_threadHeading;
    QBoxLayout* m_main;
    QLayout* m_column;
    QWidget* m_reading;
    std::unique_ptr<KeyedWidgets> m_messages;
    std::unique_ptr<KeyedWidgets> m_cards;
    QWidget* m_actionBar;
    QBoxLayout* m_bar;
    QBoxLayout* m_buttons;
    QLineEdit* m_reply;
    QAbstractButton* m_attach;
};
