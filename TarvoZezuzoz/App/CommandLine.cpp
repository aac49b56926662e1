#include "CommandLine.h"

#include "AppDefaults.h"

#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/ScriptVerbs.h>
#include <TarvoZezuzoz/Live/OnboardingFlow.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QDir>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace CommandLine {

namespace {

template <std::size_t N>
bool isOneOf(const std::string& value, const char* const (&allowed)[N])
{
    return std::ranges::any_of(allowed, [&](const char* word) { return value == word; });
}

template <std::size_t N>
std::string listed(const char* const (&words)[N])
{
    std::string text;
    for (std::size_t index = 0; index < N; ++index) {
        if (index > 0)
            text += index + 1 == N ? " or " : ", ";
        text += words[index];
    }
    return text;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Why no picture can be written in the folder, made first when missing; none when one can.
std::optional<std::string> unwritable(const std::string& folder)
{
    const QString path = QDir(QString::fromStdString(folder)).absolutePath();
    if (!QDir().mkpath(path))
        return std::string("the folder cannot be made");
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".write-probe-XXXXXX")));
    if (!probe.open())
        return probe.errorString().toStdString();
    return std::nullopt;
}

bool isKey(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-' && !DemoScript::number(argument);
}

bool isLink(const std::string& argument)
{
    const std::string prefix = std::string(DeepLinks::scheme) + ":";
    return QString::fromStdString(argument).startsWith(QString::fromStdString(prefix), Qt::CaseInsensitive);
}

std::optional<std::string> destinationProblem(const std::string& value)
{
    // A goal's or a doc's id is held to the rule a link's ids are: it travels on as one.
    if (const auto destination = Destination::fromEncoded(value)) {
        const bool named = destination->kind() == Destination::Kind::goal || destination->kind() == Destination::Kind::doc;
        if (!named || DeepLinks::isValidId(destination->payload()))
            return std::nullopt;
        return "-destination " + quoted(value.substr(0, 80)) + ": the id is not 1 to 128 letters, digits, '.', '_', ':' or '-'";
    }
    std::string pages;
    for (const std::string_view word : Destination::pageWords()) {
        pages += pages.empty() ? "" : ", ";
        pages += word;
    }
    return "-destination " + quoted(value) + ": not a page (" + pages + "), goal:<id> or doc:<id>";
}

// The sign-in's own rule for an address, so that a launch asking for one it would refuse ends at
// once with the reason, rather than after the running app has refused it out of sight.
std::optional<std::string> signInProblem(const std::string& value)
{
    if (ZezuzozAPI::serverURL(value))
        return std::nullopt;
    const std::string why = OnboardingRules::addressProblem(value).value_or(value.empty() ? "no address is given" : "not a factory's address");
    return "-signInTo " + quoted(value.substr(0, 200)) + ": " + why;
}

} // namespace

std::vector<std::string> launchProblems(const std::vector<std::string>& arguments)
{
    std::vector<std::string> problems;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.starts_with("--") && argument != "--help" && argument != "--version") {
            problems.push_back(quoted(argument) + ": not a flag this app knows (see --help)");
            continue;
        }
        if (!isKey(argument)) {
            if (!isLink(argument))
                problems.push_back(quoted(argument) + ": neither a tarvofactory: link nor the value of a -key");
            continue;
        }
        if (argument == "-h" || argument == "-V")
            continue;
        if (index + 1 == arguments.size() || isKey(arguments[index + 1])) {
            problems.push_back(argument + ": needs a value after it");
            continue;
        }
        const std::string& value = arguments[++index];
        if (argument == "-destination")
            if (auto problem = destinationProblem(value))
                problems.push_back(std::move(*problem));
        if (argument == "-signInTo")
            if (auto problem = signInProblem(value))
                problems.push_back(std::move(*problem));
    }
    return problems;
}

std::optional<std::string> displayProblem(const std::vector<std::string>& arguments, const DisplaySettings& display)
{
    if (AppDefaults::isHeadless(arguments) || !display.platform.empty() || !display.x11.empty() || !display.wayland.empty()
        || std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end())
        return std::nullopt;
    return "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
           "-snapshot <folder> takes pictures without one";
}

std::vector<std::pair<std::string, std::string>> launchSettings(const std::vector<std::string>& arguments)
{
    std::vector<std::pair<std::string, std::string>> settings;
    for (std::size_t index = 1; index + 1 < arguments.size(); ++index)
        if (isKey(arguments[index]) && !arguments[index].starts_with("--") && !isKey(arguments[index + 1])) {
            settings.emplace_back(arguments[index].substr(1), arguments[index + 1]);
            ++index;
        }
    return settings;
}

bool isHandedOn(const std::string& key)
{
    return std::ranges::any_of(handedOnKeys, [&](const char* handed) { return key == handed; });
}

std::optional<std::string> handedOnProblem(const std::string& key, const std::string& value)
{
    if (!isHandedOn(key))
        return "-" + key.substr(0, 40) + ": not a setting the running app takes from another launch";
    if (key == "destination")
        return destinationProblem(value);
    if (key == "signInTo")
        return signInProblem(value);
    return std::nullopt;
}

Request request(const std::vector<std::string>& arguments)
{
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (arguments[index] == "--help" || arguments[index] == "-h")
            return Request::help;
        if (arguments[index] == "--version" || arguments[index] == "-V")
            return Request::version;
    }
    return Request::run;
}

std::string usage()
{
    return "Usage: TarvoZezuzoz [tarvofactory:link] [-key value ...]\n"
           "\n"
           "Opens Tarvo Zezuzoz; a tarvofactory: link goes to the window already open.\n"
           "\n"
           "  --help, -h           show this text and end\n"
           "  --version, -V        show the version and end\n"
           "  -mock YES            the sample organisation instead of a factory\n"
           "  -actions <script>    play a demo script (steps \"verb:argument\" separated by \";\")\n"
           "  -destination <page>  open on this page\n"
           "  -signInTo <address>  sign in to the factory at this address\n"
           "\n"
           "Headless pictures:\n"
           "  -snapshot <folder>   run offscreen and write the pictures and done.json there\n"
           "  -window <window>     picture " + listed(windows) + "\n"
           "  -appearance <which>  " + listed(appearances) + "\n"
           "  -name <name>         the picture's file name, without .png\n"
           "  -timeout <seconds>   end the run after this long (60)\n"
           "  -settle <seconds>    wait this long before the picture (1.5)\n"
           "  -frames <n>, -fps <n>  record frames while the script plays\n"
           "  -instance <name>, -keep yes  the run's own settings file, kept for the next run\n"
           "\n"
           "Any setting can be given as -key value for this launch.\n";
}

std::string versionLine(const std::string& version)
{
    return "TarvoZezuzoz " + version + "\n";
}

std::vector<std::string> headlessProblems(const DefaultsStore& settings)
{
    std::vector<std::string> problems;
    if (const auto script = settings.string("actions"))
        for (const std::string& step : ScriptVerbs::unknownSteps(*script))
            problems.push_back("-actions: the step " + quoted(step)
                               + (DemoScript::demoAction(step) ? " has a verb the player does not know"
                                                               : " is no verb:argument, so the player would pass it over"));
    if (const auto appearance = settings.string("appearance"); appearance && !isOneOf(*appearance, appearances))
        problems.push_back("-appearance " + quoted(*appearance) + ": not " + listed(appearances));
    if (const auto window = settings.string("window"); window && !isOneOf(*window, windows))
        problems.push_back("-window " + quoted(*window) + ": not " + listed(windows));
    if (const auto timeout = settings.string("timeout")) {
        const std::optional<double> seconds = DemoScript::number(QString::fromStdString(*timeout).trimmed().toStdString());
        if (!seconds || *seconds <= 0)
            problems.push_back("-timeout " + quoted(*timeout) + ": not a number of seconds above 0");
    }
    const std::string folder = settings.string("snapshot").value_or(".");
    if (const auto why = unwritable(folder))
        problems.push_back("-snapshot " + quoted(folder) + ": no pictures can be written there: " + *why);
    return problems;
}

} // namespace CommandLine
