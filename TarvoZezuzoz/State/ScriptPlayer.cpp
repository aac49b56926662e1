// The demo script given at launch ("-actions"): one step a second, each a verb and its arguments,
// driving the state the way a person would. Steps that cannot run, and verbs this player does not
// know, are skipped; the script always runs to its end.

#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/ScriptVerbs.h>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <initializer_list>

#include <memory>

namespace {

// The text's user-perceived characters, in order.
std::vector<std::string> characters(const std::string& text)
{
    const QString string = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    std::vector<std::string> result;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        result.push_back(string.mid(start, end - start).toStdString());
        start = end;
    }
    return result;
}

} // namespace

ScriptPlayer::ScriptPlayer(AppState& state) : m_state(state) {}

void ScriptPlayer::start(const std::string& script)
{
    m_finished = false;
    play(script, [this] { m_finished = true; });
}

void ScriptPlayer::play(const std::string& script, std::function<void()> done)
{
    playFrom(std::make_shared<const std::vector<std::string>>(DemoScript::steps(script)), 0, std::move(done));
}

void ScriptPlayer::playFrom(std::shared_ptr<const std::vector<std::string>> steps, std::size_t index, std::function<void()> done)
{
    if (index >= steps->size())
        return done();
    m_state.clock().after(stepPause, this, [this, steps, index, done = std::move(done)]() mutable {
        afterWait(runStep((*steps)[index]), [this, steps, index, done = std::move(done)]() mutable {
            playFrom(std::move(steps), index + 1, std::move(done));
        });
    });
}

void ScriptPlayer::afterWait(ScriptVerbs::Wait wait, std::function<void()> next)
{
    auto finish = [this, then = std::move(wait.then), next = std::move(next)]() mutable {
        if (!then)
            return next();
        afterWait(then(), std::move(next));
    };
    if (wait.pause > std::chrono::milliseconds(0)) {
        m_state.clock().after(wait.pause, this, [this, wait = std::move(wait), finish = std::move(finish)]() mutable {
            wait.pause = std::chrono::milliseconds(0);
            afterWait(std::move(wait), std::move(finish));
        });
        return;
    }
    if (!wait.until || wait.until())
        return finish();
    if (wait.limit == 1)
        return finish();
    m_state.clock().after(poll, this, [this, wait = std::move(wait), finish = std::move(finish)]() mutable {
        if (wait.limit > 1)
            --wait.limit;
        afterWait(std::move(wait), std::move(finish));
    });
}

std::chrono::milliseconds ScriptPlayer::type(const std::string& text, std::chrono::milliseconds interval,
                                             void (TaskPopovers::*field)(std::string),
                                             const std::string& (TaskPopovers::*current)() const)
{
    const std::vector<std::string> typed = characters(text);
    for (std::size_t n = 0; n < typed.size(); ++n) {
        const auto append = [this, field, current, character = typed[n]] { (m_state.popovers().*field)((m_state.popovers().*current)() + character); };
        if (n == 0)
            append();
        else
            m_state.clock().after(interval * static_cast<long long>(n), this, append);
    }
    return interval * static_cast<long long>(typed.size());
}

bool ScriptPlayer::mayAct() const
{
    const auto snapshot = DefaultsStore::launchValue(m_state.appDefaults().arguments(), "snapshot");
    return !m_state.client().isSignedIn() || (snapshot && !snapshot->empty());
}

void ScriptPlayer::refuse()
{
    if (m_refused)
        return;
    m_refused = true;
    const std::string org = m_state.client().orgName();
    const std::string reason = "The demo script doesn't play while signed in to " + (org.empty() ? std::string("a factory") : org)
                               + ": it would act on the factory. Sign out, or play it in a snapshot run.";
    m_state.showToast(reason, "info.circle", Palette::textMuted);
    emit refused(QString::fromStdString(reason));
}

ScriptVerbs::Wait ScriptPlayer::runStep(const std::string& step)
{
    if (!mayAct()) {
        refuse();
        return {};
    }
    const auto words = DemoScript::demoAction(step);
    if (!words)
        return {};
    const std::string& verb = words->front();
    if (const auto typing = ScriptVerbs::typing().find(verb); typing != ScriptVerbs::typing().end())
        return {type(DemoScript::rest(*words, 1), typing->second.interval, typing->second.field, typing->second.current), {}};
    if (const auto waiting = ScriptVerbs::waiting().find(verb); waiting != ScriptVerbs::waiting().end())
        if (auto wait = waiting->second(m_state, *words))
            return std::move(*wait);
    for (const auto* verbs : {&ScriptVerbs::tasks(), &ScriptVerbs::board(), &ScriptVerbs::input(), &ScriptVerbs::screens(), &ScriptVerbs::notices()}) {
        if (const auto found = verbs->find(verb); found != verbs->end()) {
            found->second(m_state, *words);
            return {};
        }
    }
    return {};
}

std::vector<std::string> ScriptVerbs::unknownSteps(std::string_view script)
{
    const auto known = [](const std::string& verb) {
        return typing().contains(verb) || waiting().contains(verb)
               || std::ranges::any_of(std::initializer_list<const Table*>{&tasks(), &board(), &input(), &screens(), &notices()},
                                      [&](const Table* verbs) { return verbs->contains(verb); });
    };
    std::vector<std::string> unknown;
    // A step the player cannot split into a verb and its arguments ("diagram" for "diagram:open") would
    // be passed over without a word, like a verb it does not know.
    for (const std::string& step : DemoScript::steps(script))
        if (const auto words = DemoScript::demoAction(step); words ? !known(words->front()) : !DemoScript::blank(step))
            unknown.push_back(step);
    return unknown;
}

void ScriptPlayer::post(const std::string& name, const QVariant& object, const QVariantMap& details)
{
    emit posted(QString::fromStdString(name), object, details);
}
