#pragma once

// Edits of tasks sent to the factory and shown at once, kept until the factory's own version of the
// task carries them. Task updates may arrive from the factory before it has taken an edit, and would
// show the old values again: a waiting edit is shown over them. The factory's refusals do not say
// which message they answer, so a refusal undoes every waiting edit to the values the factory has.

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace Wire {
struct Task;
}
struct ZezuzozTask;

class PendingTaskEdits {
public:
    // What an edit changes: two edits of one task wait side by side, a second of one field replaces
    // the first.
    enum class Field { agent, after };

    struct Edit {
        // Whether the factory's version of the task carries the edit.
        std::function<bool(const Wire::Task&)> carried;
        // Whether the task on screen shows it.
        std::function<bool(const ZezuzozTask&)> shown;
        std::function<void(ZezuzozTask&)> show;
        // Puts the factory's values of the edited field back on the task on screen.
        std::function<void(ZezuzozTask&, const Wire::Task&)> restore;
    };

    // The factory's version of a task and the one on screen; none for an id either has not.
    using FactoryTask = std::function<const Wire::Task*(const std::string&)>;
    using ShownTask = std::function<const ZezuzozTask*(const std::string&)>;
    // Shows a change over a task on screen until the factory's next version of it.
    using Expect = std::function<void(const std::string&, std::function<void(ZezuzozTask&)>)>;

    void add(const std::string& taskID, Field field, Edit edit);
    void forget(const std::string& taskID, Field field);
    void clear() { m_edits.clear(); }
    bool empty() const { return m_edits.empty(); }
    bool waiting(const std::string& taskID) const;

    // After the factory's tasks changed: carried edits, and those of tasks the factory no longer
    // has, are done; the others are shown again where an update hid them.
    void settle(const FactoryTask& factory, const ShownTask& shown, const Expect& expect);
    // After a refusal: every waiting edit is undone and forgotten.
    void refuse(const FactoryTask& factory, const Expect& expect);

private:
    std::map<std::pair<std::string, Field>, Edit> m_edits;
};
