#pragma once

// The compact card about one task that hovering a task reference or a task id opens: id and state,
// title, goal, agent and age, and optionally the files it shares with another task. The card has
// no actions of its own; the hover that presents it decides what a click does.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

class TaskHovercard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 300;
    static constexpr int padding = 12;
    static constexpr std::size_t fileLimit = 5;

    // The files a card lists, and the line that counts the rest when there are more than `limit`.
    struct FilesSummary {
        std::vector<std::string> shown;
        std::optional<std::string> more;

        friend bool operator==(const FilesSummary&, const FilesSummary&) = default;
    };
    static FilesSummary filesSummary(const std::vector<std::string>& files, std::size_t limit);

    TaskHovercard(const ZezuzozTask& task, const std::vector<std::string>& files, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addHeader(const ZezuzozTask& task);
    void addTitle(const ZezuzozTask& task);
    void addMeta(const ZezuzozTask& task);
    void addFiles(const std::vector<std::string>& files);

    std::string m_taskID;
    QVBoxLayout* m_column = nullptr;
};
