#pragma once

// The task card over a small label that stands for one task (a task id in an origin line, an
// overlapping task in a merge row, a live session's task). The whole label is the target; the card
// hangs under it and may list files the caller passes. The label keeps its own clicks.

#include <TarvoZezuzoz/Views/HoverCards/TaskCardHover.h>

class TaskIDHover final : public TaskCardHover {
    Q_OBJECT

public:
    // Adds the card to `label`; the hover lives as long as the label.
    static TaskIDHover* attach(QWidget* label, AppState& state, std::string id, std::vector<std::string> files = {});

    const std::string& id() const { return m_id; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<HoverTarget> demoTarget(const std::string& id) const override;
    std::vector<std::string> files() const override { return m_files; }

private:
    TaskIDHover(QWidget& label, AppState& state, std::string id, std::vector<std::string> files);

    HoverTarget target() const;

    std::string m_id;
    std::vector<std::string> m_files;
};
