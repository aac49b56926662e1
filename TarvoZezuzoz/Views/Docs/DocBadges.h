#pragma once

// The docs area's two count badges: open comment threads, and open decisions (which leads to the
// decisions screen). A badge without a count above 0 shows nothing and takes no room.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CapsuleBadge;

namespace DocBadges {

QString threadTooltip(int count);
QString decisionText(int count);

} // namespace DocBadges

class ThreadBadge final : public QWidget {
    Q_OBJECT
public:
    explicit ThreadBadge(QWidget* parent = nullptr);
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return m_count; }

private:
    std::optional<int> m_count;
    CapsuleBadge* m_capsule = nullptr;
};

class DecisionBadge final : public QWidget {
    Q_OBJECT
public:
    DecisionBadge(std::function<void()> open, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_open;
    int m_count = 0;
    CapsuleBadge* m_capsule = nullptr;
};
