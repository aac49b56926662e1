#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>

namespace MachineCardRules {

namespace {

constexpr std::string_view middleDot = " \u00B7 ";

bool isOpen(TaskState state)
{
    return state != TaskState::merged && state != TaskState::cancelled && state != TaskState::closed;
}

bool isBusy(UpdateStage stage)
{
    return stage == UpdateStage::busy || stage == UpdateStage::restarting;
}

std::string slotsSuffix(const std::optional<Wire::MachineSettings>& settings)
{
    if (!settings || (settings->teamSlots == 0 && !settings->lendIdle))
        return {};
    if (settings->lendIdle)
        return std::string(middleDot) + "lends idle slots";
    return std::string(middleDot) + std::to_string(settings->teamSlots) + " for the team";
}

MenuItem item(MenuItem::Action action, std::string title, bool enabled = true)
{
    return {action, std::move(title), enabled, false};
}

void addWorkItems(std::vector<MenuItem>& items, const Wire::MachineSettings& settings, bool teammatesHere)
{
    using Action = MenuItem::Action;
    if (settings.paused) {
        items.push_back(item(Action::resume, "Resume Zezuzoz Work"));
        return;
    }
    items.push_back(teammatesHere ? item(Action::pauseInSettings, "Pause Zezuzoz Work\u2026") : item(Action::pause, "Pause Zezuzoz Work"));
    items.push_back(item(Action::pauseNew, "Pause New Work"));
}

bool isControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0x2028 || character == 0x2029;
}

} // namespace

std::string relative(std::uint64_t millis, std::chrono::system_clock::time_point now)
{
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const double ago = nowSeconds - double(millis) / 1000.0;
    if (!(ago >= 60))
        return "now";
    const auto whole = [ago](double unit) { return std::to_string(std::uint64_t(std::floor(ago / unit))); };
    if (ago < 3600)
        return whole(60) + "m";
    if (ago < 86400)
        return whole(3600) + "h";
    return whole(86400) + "d";
}

bool hasBattery(const Wire::Machine& machine)
{
    return machine.health && machine.health->battery;
}

std::string systemLabel(std::string_view os)
{
    if (os == "macos")
        return "macOS";
    QString label = QString::fromUtf8(os.data(), qsizetype(os.size()));
    bool wordStart = true;
    for (QChar& character : label) {
        character = wordStart ? character.toUpper() : character.toLower();
        wordStart = character.isSpace();
    }
    return label.toStdString();
}

std::string ownerLine(const std::optional<Wire::Member>& me, const Wire::Machine& machine)
{
    std::string line = ownsMachine(me, machine) ? "Yours" : machine.owner;
    if (machine.os)
        line += std::string(middleDot) + systemLabel(*machine.os);
    if (machine.version)
        line += std::string(middleDot) + "runner " + *machine.version;
    return line;
}

StatusChip statusChip(const Wire::Machine& machine, UpdateStage stage, std::chrono::system_clock::time_point now)
{
    using Tone = StatusChip::Tone;
    if (!machine.online && stage != UpdateStage::restarting) {
        std::string label = "Offline";
        if (machine.lastSeen)
            label += std::string(middleDot) + relative(*machine.lastSeen, now);
        return {std::move(label), Tone::offline};
    }
    if (!machine.online)
        return {"Restarting", Tone::restarting};
    if (hasBattery(machine) && !machine.health->battery->charging)
        return {"On battery", Tone::onBattery};
    return {"Online", Tone::online};
}

bool isFaded(const Wire::Machine& machine, UpdateStage stage)
{
    return !machine.online && !isBusy(stage);
}

bool showsHealth(const Wire::Machine& machine)
{
    return machine.online && machine.health.has_value();
}

std::uint64_t factorySessions(const Wire::Machine& machine)
{
    return std::uint64_t(std::count_if(machine.sessions.begin(), machine.sessions.end(),
                                       [](const Wire::LiveSession& live) { return live.session.taskId.has_value(); }));
}

FactorySlots factorySlots(const Wire::Machine& machine)
{
    const std::uint64_t sessions = factorySessions(machine);
    const std::uint64_t capacity = machine.capacity.value_or(0);
    const std::uint64_t teamSlots = machine.settings ? machine.settings->teamSlots : 0;
    const std::uint64_t firstTeamSlot = capacity > teamSlots ? capacity - teamSlots : 0;
    const std::uint64_t total = std::max(capacity, sessions);
    FactorySlots result;
    const std::uint64_t drawn = std::min(total, maximumPips);
    result.undrawn = total - drawn;
    for (std::uint64_t index = 0; index < drawn; ++index)
        result.pips.push_back({index < sessions, index < capacity && index >= firstTeamSlot});
    result.text = std::to_string(sessions) + " of " + std::to_string(capacity) + " factory slots" + slotsSuffix(machine.settings);
    return result;
}

std::uint64_t finishingTasks(const std::vector<ZezuzozTask>& tasks, const std::string& machineID)
{
    return std::uint64_t(std::count_if(tasks.begin(), tasks.end(), [&](const ZezuzozTask& task) {
        return task.machine && *task.machine == machineID && isOpen(task.state);
    }));
}

std::string pauseLabel(const Wire::MachineSettings& settings, std::uint64_t finishing, const std::optional<std::string>& until)
{
    const std::string untilPart = until ? " until " + *until : std::string();
    if (settings.pauseNew.value_or(false)) {
        std::string label = "Paused for new work" + untilPart;
        if (finishing > 0)
            label += std::string(middleDot) + std::to_string(finishing) + " finishing";
        return label;
    }
    return "Paused" + untilPart;
}

std::string shortTime(std::uint64_t millis)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(std::min<std::uint64_t>(millis, std::uint64_t(INT64_MAX))));
    return QLocale().toString(moment.time(), QLocale::ShortFormat).toStdString();
}

std::vector<TagChip> tagChips(const Wire::Machine& machine)
{
    std::vector<TagChip> chips;
    if (!machine.tags)
        return chips;
    const std::vector<std::string> none;
    const std::vector<std::string>& detected = machine.capabilities ? *machine.capabilities : none;
    for (const std::string& tag : *machine.tags)
        chips.push_back({tag, std::find(detected.begin(), detected.end(), tag) == detected.end()});
    return chips;
}

std::string tagHelp(bool added, bool hidden)
{
    if (added)
        return "Added by its owner";
    if (hidden)
        return "Detected, hidden by its owner";
    return "Detected by its runner";
}

bool teammatesWorkHere(const std::vector<ZezuzozTask>& tasks, const Wire::Machine& machine)
{
    return std::any_of(tasks.begin(), tasks.end(), [&](const ZezuzozTask& task) {
        return task.worker && task.worker->machine == machine.id && (!task.owner.github || *task.owner.github != machine.owner);
    });
}

bool runnerBehind(const Wire::Machine& machine, const std::optional<std::string>& latest)
{
    return machine.version && latest && FeedState::version(*machine.version, *latest);
}

std::vector<MenuItem> menuItems(const Wire::Machine& machine, const MenuInputs& inputs)
{
    using Action = MenuItem::Action;
    std::vector<MenuItem> items{item(Action::settings, "Zezuzoz Settings\u2026"), item(Action::rename, "Rename\u2026")};
    if (machine.settings)
        addWorkItems(items, *machine.settings, inputs.teammatesWorkHere);
    const bool busy = isBusy(inputs.stage);
    if (runnerBehind(machine, inputs.latest))
        items.push_back(item(Action::updateRunner, "Update Runner to " + *inputs.latest, machine.online && !busy));
    else
        items.push_back(item(Action::checkRunner, "Check for Runner Update", !busy));
    items.push_back(item(Action::whatsNew, "What's New in the Runner\u2026", inputs.hasReleases));
    items.push_back(item(Action::divider, {}));
    items.push_back(item(Action::copyID, "Copy Machine ID"));
    items.push_back(item(Action::divider, {}));
    items.push_back({Action::remove, "Remove from Zezuzoz\u2026", true, true});
    return items;
}

std::optional<Wire::ClientMessage> workMessage(const Wire::Machine& machine, MenuItem::Action action)
{
    if (!machine.settings)
        return std::nullopt;
    switch (action) {
    case MenuItem::Action::resume: return Wire::ClientMessage(Wire::setMachineWork(machine.id, *machine.settings, Wire::MachineWork::resume));
    case MenuItem::Action::pause: return Wire::ClientMessage(Wire::setMachineWork(machine.id, *machine.settings, Wire::MachineWork::pause));
    case MenuItem::Action::pauseNew:
        return Wire::ClientMessage(Wire::setMachineWork(machine.id, *machine.settings, Wire::MachineWork::pauseNew));
    default: return std::nullopt;
    }
}

std::string renameSeed(const Wire::Machine& machine)
{
    return machine.name == machine.id ? std::string() : machine.name;
}

std::optional<std::string> nicknameProblem(std::string_view typed)
{
    const QString text = QString::fromUtf8(typed.data(), qsizetype(typed.size()));
    const QList<uint> characters = text.toUcs4();
    if (std::size_t(characters.size()) > longestNickname)
        return "A nickname can be at most " + std::to_string(longestNickname) + " characters long.";
    if (std::any_of(characters.begin(), characters.end(), [](uint character) { return isControl(char32_t(character)); }))
        return "A nickname is one line of text, without tabs or control characters.";
    if (!text.isEmpty() && text.trimmed().isEmpty())
        return "A nickname of only spaces would show as a blank name. Leave it empty to go back to the machine's id.";
    return std::nullopt;
}

std::optional<Wire::ClientMessage> renameMessage(const Wire::Machine& machine, std::string_view typed)
{
    if (nicknameProblem(typed))
        return std::nullopt;
    return Wire::ClientMessage(Wire::ClientMessageMachineRename{machine.id, std::string(typed)});
}

std::string renameTitle(const Wire::Machine& machine)
{
    return "Rename " + machine.name;
}

std::string renameMessageText(const Wire::Machine& machine)
{
    return "A nickname everyone sees in place of " + machine.id + ". Leave it empty to go back to that.";
}

std::string removeTitle(const Wire::Machine& machine, std::string_view org)
{
    return "Remove " + machine.name + " from " + std::string(org) + "?";
}

} // namespace MachineCardRules
