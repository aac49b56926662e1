#pragma once

// Two small read-only badges of a task. `ViewerPill`: another person looking at the same task, as
// their avatar with its presence dot and "<first name> is here" on a capsule in their colour.
// `PriorityChip`: the task's priority as its code ("P0" to "P3") in a tinted box, with a tooltip
// that spells it out; no priority shows nothing and takes no room.

#include <TarvoZezuzoz/Models/Agent.h>

#include <QWidget>

#include <optional>
#include <string>

class ThemedLabel;

class ViewerPill final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 22;

    explicit ViewerPill(Agent viewer, QWidget* parent = nullptr);

    const Agent& viewer() const { return m_viewer; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agent m_viewer;
    ThemedLabel* m_label = nullptr;
};

class PriorityChip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 16;

    explicit PriorityChip(std::optional<std::string> priority, QWidget* parent = nullptr);

    void setPriority(std::optional<std::string> priority);
    const std::optional<std::string>& priority() const { return m_priority; }
    QString text() const;
    // The colours the chip is drawn in now.
    QColor textColor() const;
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> m_priority;
};
