#pragma once

// What the task composer says and offers for a task in a mode, and how its two pickers take keys.
// Pure functions of their arguments; the composer view only renders these and forwards keys.

#include <TarvoZezuzoz/Models/MentionState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the composer sends: a steer for the task's agent or a comment for teammates.
enum class ComposerMode { steer, comment };

namespace TaskComposerRules {

// The task has an agent and stands where a steer can still change its work.
bool isSteerable(const ZezuzozTask& task);
// The steer-specific parts show only for a steerable task in steer mode.
bool isSteering(ComposerMode mode, const ZezuzozTask& task);
// The plan is waiting for a person, so a steer revises it.
bool revisesPlan(const ZezuzozTask& task);

std::string steerTabTitle(const ZezuzozTask& task);
std::string placeholder(ComposerMode mode, const ZezuzozTask& task);
// The title of the send command for the focused composer.
std::string submitLabel(ComposerMode mode, const ZezuzozTask& task);
// The ready-made steers are the sample's, so they show only while steering a demo task.
bool offersSuggestions(ComposerMode mode, const ZezuzozTask& task, bool live);
// The three ready-made steers for the task's state.
std::vector<std::string> suggestions(TaskState state);
// Whether the choice of when a steer reaches the agent is offered.
bool offersTiming(ComposerMode mode, const ZezuzozTask& task);
// When a steer takes effect, as the footer states it.
std::string steerHint(const ZezuzozTask& task, bool interruptNow);

// The text to send: the draft without white space and line breaks at either end.
QString sendableText(const QString& draft);

// The unsent text of a task; the empty text when there is none.
std::string draft(const std::map<std::string, std::string>& drafts, const std::string& taskID);
// The drafts with this task's text: an empty text removes the entry.
std::map<std::string, std::string> withDraft(std::map<std::string, std::string> drafts, const std::string& taskID,
                                             const std::string& text);
// The drafts with a text that did not reach the agent back in the task's composer, ahead of
// anything typed there since.
std::map<std::string, std::string> withTextBack(std::map<std::string, std::string> drafts, const std::string& taskID,
    const std::string& text);

} // namespace TaskComposerRules

// A key the composer's text box offers its pickers before taking it itself.
enum class ComposerKey { up, down, tab, enter, escape };

// What the composer does with a key once the pickers had it.
enum class ComposerKeyAction {
    // Neither picker took it: the text box's ordinary effect.
    ordinary,
    // A picker took it (highlight moved, picker dismissed).
    taken,
    // Insert the mention at `row` of the people matched.
    pickPerson,
    // Insert the task at `row` of the tasks matched.
    pickTask,
    // Return with no picker open.
    send,
    // Escape with no picker open: the text box gives up the keyboard.
    releaseFocus,
};

struct ComposerKeyResult {
    ComposerKeyAction action = ComposerKeyAction::ordinary;
    int row = 0;

    friend bool operator==(const ComposerKeyResult&, const ComposerKeyResult&) = default;
};

// The queries open at the end of the draft and how many rows each picker would show.
struct ComposerQueries {
    std::optional<MentionQuery> mention;
    int people = 0;
    std::optional<TaskRefQuery> task;
    int tasks = 0;

    bool mentionOpen() const { return mention && people > 0; }
    bool taskOpen() const { return task && tasks > 0; }
    bool pickerOpen() const { return mentionOpen() || taskOpen(); }
};

// The state of the "@" and "#" pickers of one composer. A dismissed trigger stays dismissed for the
// composer's life; the highlight goes back to the first row whenever a trigger moves, comes or goes.
class ComposerPickers {
public:
    // The queries the draft holds with the cursor at its end, dismissed triggers left out.
    std::optional<MentionQuery> mentionQuery(const QString& draft) const;
    std::optional<TaskRefQuery> taskQuery(const QString& draft) const;

    // Follows the triggers of the current queries, resetting a highlight whose trigger moved.
    void follow(const ComposerQueries& queries);
    // Offers the key to the "@" picker, then the "#" picker, then says what the text box does.
    ComposerKeyResult route(ComposerKey key, const ComposerQueries& queries);

    const MentionState& mention() const { return m_mention; }
    const MentionState& taskRef() const { return m_taskRef; }

private:
    MentionState m_mention;
    MentionState m_taskRef;
    std::optional<qsizetype> m_mentionAt;
    std::optional<qsizetype> m_taskAt;
};
