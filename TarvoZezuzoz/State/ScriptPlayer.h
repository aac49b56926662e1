#pragma once

// The demo script given at launch ("-actions") and the notices its steps post to views. One step a
// second, each a verb and its arguments, driving the state the way a person would.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppState;
class TaskPopovers;
class ScriptHost;
namespace ScriptVerbs {
struct Wait;
}

class ScriptPlayer final : public QObject {
    Q_OBJECT

public:
    explicit ScriptPlayer(AppState& state);

    // The pause before every step of a script.
    static constexpr std::chrono::milliseconds stepPause{1000};
    // How often a step that waits for the factory looks again.
    static constexpr std::chrono::milliseconds poll{100};
    // The longest a step waits for the factory to come live: no script waits for ever.
    static constexpr std::chrono::milliseconds readyLimit{std::chrono::minutes(10)};

    // False while the script given at launch plays; plain storage.
    bool finished() const { return m_finished; }
    // Plays the launch's script; `finished` says when it is done.
    void start(const std::string& script);
    // Plays the steps one after another, then calls `done`; nothing stops a script early.
    void play(const std::string& script, std::function<void()> done);
    // A notice for the view named in `name` ("InboxView.demo"), which acts on it while it is on
    // screen; views not on screen miss it. `object` is a word or the step's words, `details` named
    // values.
    void post(const std::string& name, const QVariant& object = {}, const QVariantMap& details = {});
    // Synthetic input and shots for the script, from a headless run; none elsewhere.
    ScriptHost* host() const { return m_host; }
    void setHost(ScriptHost* host) { m_host = host; }

signals:
    void posted(const QString& name, const QVariant& object, const QVariantMap& details);
    // The launch's demo script does not play, and why; told once, as its first step is skipped.
    void refused(const QString& reason);

private:
    void playFrom(std::shared_ptr<const std::vector<std::string>> steps, std::size_t index, std::function<void()> done);
    void afterWait(ScriptVerbs::Wait wait, std::function<void()> next);
    // Runs one step and says how it ends.
    ScriptVerbs::Wait runStep(const std::string& step);
    // A step may act on a factory only in a headless run, whose settings hold no factory but one it
    // signed in to itself: a script never drives the person's own factory.
    bool mayAct() const;
    // Says once, in a toast and to `refused`, that the script does not play here.
    void refuse();
    // Appends one character at a time, each followed by `interval`; the time the typing takes.
    std::chrono::milliseconds type(const std::string& text, std::chrono::milliseconds interval,
                                   void (TaskPopovers::*field)(std::string),
                                   const std::string& (TaskPopovers::*current)() const);

    AppState& m_state;
    bool m_refused = false;
    bool m_finished = true;
    ScriptHost* m_host = nullptr;
};
