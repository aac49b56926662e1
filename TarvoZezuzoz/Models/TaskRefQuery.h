#pragma once

// The "#" task reference being typed at the cursor, the tasks that match it, the text once one is
// picked, and the known task ids written in finished text (for task links and their hover cards).
// Pure functions of their arguments.

#include <TarvoZezuzoz/Models/TextQuery.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A known task id written in text; `range` includes a leading "#" when there is one.
struct TaskReference {
    TextRange range;
    QString id;

    friend bool operator==(const TaskReference&, const TaskReference&) = default;
};

struct TaskRefQuery {
    // The link scheme of the app's own task links, "tarvo-task://" followed by the id.
    static constexpr auto linkPrefix = u"tarvo-task://";
    // The scripted demo's notice asking every preview that shows a reference to open it.
    static constexpr auto demoOpen = "TaskRefQuery.demoOpen";

    // From the "#" up to the cursor.
    TextRange range;
    // What was typed after the "#": up to 39 ASCII letters, digits and "-".
    QString term;

    // The query that ends at `cursor`; none when there is none or its "#" stands at `dismissedAt`.
    static std::optional<TaskRefQuery> find(const QString& text, qsizetype cursor,
        std::optional<qsizetype> dismissedAt = std::nullopt);
    // The tasks that match `query`, best first, then higher task numbers, at most `limit`.
    static std::vector<ZezuzozTask> matches(const std::vector<ZezuzozTask>& tasks, const QString& query,
        std::size_t limit);
    // How well a task matches: 0 same id, 1 id prefix, 2 title word prefix, 3 contained; none otherwise.
    static std::optional<int> score(const ZezuzozTask& task, const QString& query);
    // The number after an id's last "-", 0 when there is none.
    static std::int64_t taskNumber(const QString& id);

    // Every known task id in the text, in text order.
    static std::vector<TaskReference> references(const QString& text, const QSet<QString>& known);
    // The known reference whose range holds `offset`.
    static std::optional<TaskReference> reference(qsizetype offset, const QString& text, const QSet<QString>& known);
    // The link to a task, and the task id read back from a link; none for any other link.
    static QString link(const QString& id);
    static std::optional<QString> id(const QString& link);

    // The text with the query replaced by the bare task id and a space, the cursor after the space.
    TextInsertion inserting(const ZezuzozTask& task, const QString& text) const;

    friend bool operator==(const TaskRefQuery&, const TaskRefQuery&) = default;
};
