#pragma once

// The task page's "Artifacts" section: a wrapping row of chips, one per artifact the task's agents
// shared, and the chosen one below them in the artifact viewer. The choice is kept by id while the
// task changes; with none made, or the chosen one gone, the last artifact shows.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <TarvoKit/Wire/Artifacts.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppState;
class ArtifactViewer;
class CoalescedCall;

class ArtifactsSection final : public QWidget {
    Q_OBJECT

public:
    ArtifactsSection(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~ArtifactsSection() override;

    void refresh();
    void choose(const std::string& artifactID);
    // The artifact on show: the chosen one while the task has it, else the last one.
    static std::optional<Wire::Artifact> shown(const std::vector<Wire::Artifact>& artifacts, const std::optional<std::string>& selected);
    // The first artifact whose title is `title`, in any letter case.
    static std::optional<std::string> titled(const std::vector<Wire::Artifact>& artifacts, const std::string& title);
    ArtifactViewer* viewer() const;
    const std::optional<std::string>& selected() const { return m_selected; }

private:
    AppState& m_state;
    std::string m_taskID;
    std::optional<std::string> m_selected;
    std::optional<KeyedWidgets> m_chips;
    std::optional<KeyedWidgets> m_viewer;
    std::unique_ptr<CoalescedCall> m_later;
};
