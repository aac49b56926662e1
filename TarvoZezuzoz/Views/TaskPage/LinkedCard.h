#pragma once

// The task page's card of the Linear and Jira tickets linked to a task, which of them its agent is
// given as context, and the intake request the task came from, which a click opens on the
// Requests page. It follows the task and the request list by itself.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>
#include <string>

class AppState;
class QVBoxLayout;
class ThemedLabel;

class LinkedCard final : public QWidget {
    Q_OBJECT

public:
    LinkedCard(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~LinkedCard() override;

    void flush() { m_refresh.flush(); }

private:
    void refresh();
    QWidget* originRow(QWidget* parent);

    AppState& m_state;
    std::string m_taskID;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_rows = nullptr;
    ThemedLabel* m_footer = nullptr;
    // What the rows were made from, so they are made again only when it changes.
    std::string m_shownKey;
    CoalescedCall m_refresh;
};
