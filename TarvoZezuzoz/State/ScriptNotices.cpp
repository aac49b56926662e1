// Demo script verbs that only a view on screen can carry out: each posts that view's notice with
// what the step names. A view that is not on screen misses the notice. The notices that open
// something carry a claim that the view answering takes; in a headless run a step that nothing took
// says what it found missing, so that a picture without what the step asked for is never taken for
// one with it.

#include <TarvoZezuzoz/State/ScriptVerbs.h>

#include <TarvoZezuzoz/State/ScriptHost.h>

#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Platform/ScriptSecrets.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(scriptSecretsLog, "tarvo.script")

namespace ScriptVerbs {

namespace {

Verb withNothing(std::string name)
{
    return [name = std::move(name)](AppState& s, const Words&) { s.script().post(name); };
}

Verb withArguments(std::string name)
{
    return [name = std::move(name)](AppState& s, const Words& w) { s.script().post(name, arguments(w)); };
}

Verb withWord(std::string name)
{
    return [name = std::move(name)](AppState& s, const Words& w) { s.script().post(name, text(w[1])); };
}

// Named values taken from the step: each key with the word at its index, or the rest from it.
Verb withText(std::string name, QString key)
{
    return [name = std::move(name), key = std::move(key)](AppState& s, const Words& w) {
        s.script().post(name, {}, {{key, text(DemoScript::rest(w, 1))}});
    };
}

// Posts a notice that a view must answer; when none takes its claim, the headless run hears the
// step and what was missing.
void postClaimed(AppState& s, const Words& w, const std::string& name, const QVariant& object, const std::string& missing)
{
    const QVariant claim = DemoClaim::fresh();
    s.script().post(name, object, {{QLatin1String(DemoClaim::detailKey), claim}});
    if (ScriptHost* host = s.script().host(); host && !DemoClaim::of(claim)->taken)
        host->stepFailed(DemoScript::rest(w, 0) + ": " + missing);
}

// A notice with no object that a view must answer.
Verb withClaim(std::string name, std::string missing)
{
    return [name = std::move(name), missing = std::move(missing)](AppState& s, const Words& w) { postClaimed(s, w, name, {}, missing); };
}

// The word names the kind of proof: recordings ignore "image" and screenshots "video".
std::string missingProof(const std::string& kind)
{
    if (kind == "image")
        return "no loaded screenshot on screen to open in the lightbox";
    if (kind == "video")
        return "no loaded recording on screen to open in the lightbox";
    return "no loaded screenshot or recording on screen to open in the lightbox";
}

void lightbox(AppState& s, const Words& w)
{
    if (w[1] == "close")
        return s.closeLightbox();
    if (w[1] == "zoom" || w[1] == "pan")
        return s.script().post("ProofLightboxView.demoZoom", arguments(w));
    postClaimed(s, w, "ProofLightboxView.demoOpen", text(w[1]), missingProof(w[1]));
}

// The first view that shows a reference to the task takes the claim and opens its card; "none" ends
// the hover.
void hoverRef(AppState& s, const Words& w)
{
    const QVariant claim = DemoClaim::fresh();
    s.script().post("TaskRefHover.demoHover", claim, {{"id", text(w[1])}});
    if (ScriptHost* host = s.script().host(); host && w[1] != "none" && !DemoClaim::of(claim)->taken)
        host->stepFailed(DemoScript::rest(w, 0) + ": no reference to " + w[1] + " on screen to show its card");
}

void pageViewer(AppState& s, const Words& w)
{
    if (w[1] == "close")
        return s.closeLightbox();
    if (w[1] == "open")
        return s.script().post("PageViewerView.demoOpen");
    s.script().post("PageViewerView.demoPreset", text(w[1]));
}

void prompt(AppState& s, const Words& w)
{
    s.script().post("PermissionPromptCard.demoAnswer", {}, {{"task", text(w[1])}, {"choice", text(word(w, 2).value_or("yes"))}});
}

void pickerKey(AppState& s, const Words& w)
{
    if (w[1] == "up" || w[1] == "down" || w[1] == "pick" || w[1] == "close")
        s.script().post("MentionKey.demo", text(w[1]));
}

// "secret:save:NAME" saves the value waiting for NAME outside the script. A step that carries a value
// has put it where the process list shows it: it runs nothing, and what is told names only the secret.
void secret(AppState& s, const Words& w)
{
    if (w[1] != "save" || w.size() < 3)
        return s.script().post("SecretsSettings.demoAdd");
    const std::optional<std::string> variable = ScriptSecrets::variableFor(w[2]);
    const QString where = QString::fromStdString(variable.value_or(std::string(ScriptSecrets::variablePrefix) + "NAME"));
    if (w.size() > 3 || !variable) {
        qCWarning(scriptSecretsLog).noquote() << QStringLiteral("secret:save takes the secret's name only, its value from %1: step not run").arg(where);
        return;
    }
    std::optional<std::string> value = ScriptSecrets::take(w[2]);
    if (!value) {
        qCWarning(scriptSecretsLog).noquote() << QStringLiteral("secret:save:%1 has no value in %2: step not run").arg(QString::fromStdString(w[2]), where);
        return;
    }
    s.script().post("SecretsSettings.demoSave", {}, {{"name", text(w[2])}, {"value", QString::fromStdString(*value)}});
    std::fill(value->begin(), value->end(), '\0');
}

void admin(AppState& s, const Words& w)
{
    if (w.size() >= 3)
        s.script().post("ZezuzozAdminsCard.demo", {}, {{"action", text(w[1])}, {"login", text(w[2])}});
}

// A peer in the doc with a colour; with a fourth word, the peer's public avatar picture too. The
// login is one path segment of the picture's address, whatever it holds.
void docPeer(AppState& s, const Words& w)
{
    if (w.size() < 3)
        return;
    QString login = text(w[1]).toString();
    QString name = login;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    QString avatar;
    if (w.size() >= 4)
        avatar = QStringLiteral("https://github.com/") + QString::fromLatin1(QUrl::toPercentEncoding(login)) + QStringLiteral(".png");
    s.script().post("DocPage.demoPeer", {}, {{"login", login}, {"name", name}, {"color", QStringLiteral("#") + text(w[2]).toString()},
                                         {"avatar", avatar}});
}

void whatsNew(AppState& s, const Words& w)
{
    s.script().post("RunnerChangesSheet.demoOpen", text(w[1]), {{"all", word(w, 2) == "all"}});
}

} // namespace

const Table& notices()
{
    static const Table verbs{
        {"share", withClaim("SessionSharePopover.demoOpen", "no live session on screen to share")},
        {"native", withArguments("NativeSessionView.demo")},
        {"riskstep", withArguments("RiskPolicyEditor.demoStep")},
        {"recurring", withWord("RecurringSheet.demoOpen")},
        {"requests", withArguments("IntakeView.demo")},
        {"overview", withArguments("GoalOverview.demo")},
        {"findings", withArguments("AppState.demoFindings")},
        {"heat", withArguments("WhenWorkLands.demo")},
        {"calendar", withArguments("MergeCalendar.demo")},
        {"diff", withArguments("DiffView.demo")},
        {"tab", withWord("TaskFocusView.demoTab")},
        {"planchanges", withNothing("PlanSection.demoToggle")},
        {"jump", withWord("TaskFocusView.demoJump")},
        {"activity", withArguments("ActivityView.demo")},
        {"report", withWord("DayReportView.demo")},
        {"paste", withNothing("MarkdownEditor.demoPaste")},
        {"play", withNothing("VideoProof.demoPlay")},
        {"lightbox", lightbox},
        {"diagram", withClaim("DiagramsSection.demoOpen", "no task with a diagram on screen to open")},
        {"pageviewer", pageViewer},
        {"preview", withNothing("MarkdownEditor.demoPreview")},
        {"prompt", prompt},
        {"mention", withText("TaskComposer.demoType", "text")},
        {"type", withText("MarkdownEditor.demoType", "text")},
        {"pickerkey", pickerKey},
        {"post", withNothing("TaskComposer.demoSend")},
        {"openref", [](AppState& s, const Words& w) { s.script().post("TaskRefQuery.demoOpen", {}, {{"id", text(w[1])}}); }},
        {"hoverrail", [](AppState& s, const Words& w) { s.script().post("RailTooltip.demo", {}, {{"title", text(w[1])}}); }},
        {"hoverperson", [](AppState& s, const Words& w) { s.script().post("PersonHover.demoHover", {}, {{"name", text(w[1])}}); }},
        {"hoverref", hoverRef},
        {"goalfill", [](AppState& s, const Words& w) {
             s.script().post("GoalEditorView.demoFill", {}, {{"field", text(w[1])}, {"value", text(DemoScript::rest(w, 2))}});
         }},
        {"secret", secret},
        {"icon", [](AppState& s, const Words& w) { s.script().post("AppearanceSettings.demoPick", text(DemoScript::rest(w, 1))); }},
        {"name", [](AppState& s, const Words& w) { s.script().post("ZezuzozNameCard.demo", text(DemoScript::rest(w, 1))); }},
        {"admin", admin},
        {"whatsnew", whatsNew},
        {"docpeer", docPeer},
        // Opens the task as a click on its notification banner would.
        {"banner", [](AppState& s, const Words& w) { s.script().post("Notifier.demoOpen", text(w[1])); }},
    };
    return verbs;
}

} // namespace ScriptVerbs
