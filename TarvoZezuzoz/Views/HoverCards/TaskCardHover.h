#pragma once

// What the task-id and the task-reference hovers share: the timing of their task card, its window
// under the target, a click on it that opens the task, the scripted demo's hover with its claim,
// and the headless record of where the card is anchored. The two differ only in how they find the
// target under the pointer and in the demo.
//
// A card opens only for a task that is in the app's task list when it is due: a place whose task
// is gone shows nothing, never an empty card, and an open card whose task leaves the list closes.

#include <TarvoZezuzoz/Views/HoverCards/HoverTiming.h>

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

class AppState;
class DueTimer;
class HoverPopover;
class QWidget;
struct ZezuzozTask;

class TaskCardHover : public QObject {
    Q_OBJECT

public:
    // The scripted demo's notice: "id" names the task to hover, "none" (or no id) ends the hover.
    static constexpr const char* demoHover = "TaskRefHover.demoHover";

    const HoverTiming& timing() const { return m_timing; }
    // The open card's window, if one is open.
    HoverPopover* popover() const;

protected:
    TaskCardHover(QWidget& anchor, AppState& state);

    // The pointer is now over this target (none: over nothing that stands for a task).
    void pointAt(std::optional<HoverTarget> target);
    // The anchor went away: nothing pending runs and the card closes.
    void stop();
    const ZezuzozTask* task(const std::string& id) const;

    // Where the demo's task is on the anchor, if it is there at all.
    virtual std::optional<HoverTarget> demoTarget(const std::string& id) const = 0;
    // The files the card lists.
    virtual std::vector<std::string> files() const { return {}; }

    QWidget& m_anchor;
    AppState& m_state;

private:
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    void settle();
    // Opens, moves or closes the card to match the timing and the task list.
    void apply();
    void open(const HoverTarget& target, const ZezuzozTask& task);
    void close();
    void openTask(const std::string& id);
    void follow();

    HoverTiming m_timing;
    DueTimer* m_timer;
    QPointer<HoverPopover> m_popover;
    std::optional<HoverTarget> m_open;
};
