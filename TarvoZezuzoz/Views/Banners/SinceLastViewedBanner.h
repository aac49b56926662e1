#pragma once

// The tinted box at the top of a task's page and of the task inspector: how many things happened
// on the task since the person last marked it seen, the newest of them, and "Mark as seen". It
// takes no space while nothing is new. It follows the task's own updates and the seen records,
// and is drawn again only when one of those concerns its task.

#include <QString>
#include <QWidget>

#include <string>

class AppState;
class QVBoxLayout;
struct ActivityItem;

class SinceLastViewedBanner final : public QWidget {
    Q_OBJECT

public:
    // `compact` is the inspector's narrow form: one row and a "+n more" line.
    SinceLastViewedBanner(AppState& state, std::string taskID, bool compact, QWidget* parent = nullptr);

    // What the title says, for tests and the accessibility tree.
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QWidget* header(std::size_t changes);
    QWidget* row(const ActivityItem& entry);

    AppState& m_state;
    std::string m_taskID;
    bool m_compact;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_content = nullptr;
};
