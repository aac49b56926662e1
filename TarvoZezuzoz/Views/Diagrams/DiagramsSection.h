#pragma once

// The task page's "Diagrams" section: a card per diagram of the task, in its order, with the
// diagram's title and id, a button that opens it large, a preview of the diagram rendered by the
// Mermaid library (a click on it opens it large too) and its numbered notes. A card is made again
// only when its diagram changes; a change of theme draws the previews again in the other theme.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class CoalescedCall;
class DiagramPreviews;

namespace Wire {
struct Diagram;
}

class DiagramsSection final : public QWidget {
    Q_OBJECT

public:
    // The scripted demo's notice that opens the task's first diagram, searching for the
    // "diagramquery" default when one is stored.
    static constexpr const char* demoOpen = "DiagramsSection.demoOpen";
    DiagramsSection(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~DiagramsSection() override;

    void refresh();
    // Shows the diagram in the viewer over the workspace, in place of any proof shown there.
    void open(const Wire::Diagram& diagram, const std::optional<std::string>& query);

private:
    QWidget* card(const Wire::Diagram& diagram);
    // Whether the task had a diagram to open.
    bool openFirst();

    AppState& m_state;
    std::string m_taskID;
    std::optional<KeyedWidgets> m_cards;
    std::unique_ptr<CoalescedCall> m_later;
    std::shared_ptr<DiagramPreviews> m_previews;
};
