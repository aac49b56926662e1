#include <TarvoZezuzoz/Models/GoalEditor/GoalEditorForm.h>

#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>
#include <TarvoZezuzoz/Models/ListText.h>

#include <QCollator>
#include <QRegularExpression>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace GoalEditor {
namespace {

constexpr std::array<SectionText, 5> sectionTexts{{
    {"basics", "Basics", "What the goal is called, and the prefix its task ids start with."},
    {"code", "Code", "Where its tasks change code. Each task gets its own branch and worktree."},
    {"team", "Lead, team & due date", "Who it's for, who follows it, and when it should be done."},
    {"look", "Look", "Its color in the sidebar, on the board and on the timeline."},
    {"prompts", "Agent instructions", "Optional. Extra instructions for this goal's planner, builder and reviewer."},
}};

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The user-perceived characters of a text, each with the marks that go with it.
std::vector<QString> graphemes(const QString& text)
{
    std::vector<QString> found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        found.push_back(text.mid(start, end - start));
        start = end;
    }
    return found;
}

bool startsWith(const QString& character, bool (*test)(char32_t))
{
    return !character.isEmpty() && test(character.toUcs4().front());
}

bool letterOrNumber(char32_t code)
{
    return QChar::isLetterOrNumber(code);
}

bool letter(char32_t code)
{
    return QChar::isLetter(code);
}

std::optional<std::string> nonEmpty(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

std::vector<std::string> without(const std::vector<std::string>& entries, std::string_view repoName)
{
    std::vector<std::string> kept;
    for (const std::string& entry : entries)
        if (!sameRepo(entry, repoName))
            kept.push_back(entry);
    return kept;
}

const QRegularExpression& prefixPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9]{0,9}$"));
    return pattern;
}

const QRegularExpression& repoPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[\\w.-]+/[\\w.-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

std::optional<std::string> codeProblem(const Form& form)
{
    if (form.source == Source::folder)
        return trimmedText(form.folder).empty() ? std::optional<std::string>("Say which folder its code is in.") : std::nullopt;
    const std::vector<std::string> entries = parseRepos(form.repo);
    if (entries.empty())
        return "Pick at least one repo.";
    for (const std::string& entry : entries)
        if (!repoPattern().match(qtext(entry)).hasMatch())
            return entry + " isn't owner/name, like acme/api.";
    return std::nullopt;
}

std::optional<std::string> prefixProblem(const std::string& prefix)
{
    if (prefix.empty())
        return "Needs a prefix, like ATL.";
    if (characterCount(qtext(prefix)) > 10)
        return "At most 10 letters or digits.";
    if (!prefixPattern().match(qtext(prefix)).hasMatch())
        return "Letters and digits, starting with a letter.";
    return std::nullopt;
}

std::string memberShownName(const Wire::Member& member)
{
    return member.name.value_or(member.login);
}

} // namespace

const SectionText& sectionText(Section section)
{
    return sectionTexts[std::size_t(section) - 1];
}

std::optional<Section> sectionNumbered(int number)
{
    if (number < 1 || number > int(sections.size()))
        return std::nullopt;
    return Section(number);
}

std::optional<Section> sectionNamed(std::string_view name)
{
    for (const Section section : sections)
        if (sectionText(section).name == name)
            return section;
    return std::nullopt;
}

std::string_view sourceLabel(Source source)
{
    return source == Source::folder ? "A folder on my machines" : "A GitHub repo";
}

Form filled(const Wire::Goal* editing, const std::optional<Wire::NewGoalIdea>& prefill, const QTimeZone& zone)
{
    Form form;
    if (!editing) {
        if (prefill) {
            form.name = prefill->name;
            form.prefix = derivedPrefix(prefill->name);
            form.summary = prefill->summary;
            form.source = prefill->repos.empty() ? Source::folder : Source::repo;
            form.repo = commaJoined(prefill->repos);
        }
        return form;
    }
    form.name = editing->name;
    form.prefix = editing->prefix;
    form.summary = editing->summary;
    form.prefixEdited = true;
    form.source = editing->repo ? Source::repo : Source::folder;
    form.folder = editing->folder.value_or(std::string());
    form.repo = !editing->repos.empty() ? commaJoined(editing->repos) : editing->repo.value_or(std::string());
    form.base = editing->base.value_or(std::string());
    form.team = editing->team.value_or(std::string());
    form.lead = editing->lead;
    if (editing->due)
        form.due = QDateTime::fromMSecsSinceEpoch(qint64(*editing->due), zone).date();
    form.prompts = editing->prompts.value_or(Wire::PromptAdditions{});
    form.color = GoalColors::choice(editing->color);
    if (const auto* custom = std::get_if<GoalColors::CustomChoice>(&form.color))
        form.customColor = readHex(custom->color).value_or(form.customColor);
    return form;
}

std::string derivedPrefix(std::string_view name)
{
    std::vector<std::vector<QString>> words(1);
    for (QString& character : graphemes(qtext(name).toUpper())) {
        if (startsWith(character, letterOrNumber))
            words.back().push_back(std::move(character));
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    std::vector<QString> prefix;
    if (words.size() == 1)
        prefix.assign(words.front().begin(), words.front().begin() + std::ptrdiff_t(std::min<std::size_t>(3, words.front().size())));
    for (std::size_t i = 0; words.size() > 1 && i < std::min<std::size_t>(4, words.size()); ++i)
        prefix.push_back(words[i].front());
    const auto first = std::ranges::find_if(prefix, [](const QString& character) { return startsWith(character, letter); });
    QString joined;
    for (auto each = first; each != prefix.end(); ++each)
        joined += *each;
    return joined.toStdString();
}

std::vector<std::string> parseRepos(std::string_view text)
{
    std::vector<std::string> entries;
    std::string piece;
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\n') {
            if (!piece.empty())
                entries.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        entries.push_back(std::move(piece));
    return entries;
}

bool sameRepo(std::string_view one, std::string_view other)
{
    return qtext(one).compare(qtext(other), Qt::CaseInsensitive) == 0;
}

void setName(Form& form, std::string name)
{
    form.name = std::move(name);
    form.touched.insert(Field::name);
    if (!form.prefixEdited)
        form.prefix = derivedPrefix(form.name);
}

void setPrefix(Form& form, std::string_view typed)
{
    form.prefix = qtext(typed).toUpper().toStdString();
    form.prefixEdited = true;
    form.touched.insert(Field::prefix);
}

void setFolder(Form& form, std::string folder)
{
    form.folder = std::move(folder);
    form.touched.insert(Field::code);
}

void setRepo(Form& form, std::string repo)
{
    form.repo = std::move(repo);
    form.touched.insert(Field::code);
}

void setDue(Form& form, std::optional<QDate> due)
{
    form.due = due;
    form.touched.insert(Field::due);
}

QDate earliestDue()
{
    return {1970, 1, 2};
}

std::map<Field, std::string> problems(const Form& form)
{
    std::map<Field, std::string> found;
    if (trimmedText(form.name).empty())
        found[Field::name] = "Give the goal a name.";
    if (std::optional<std::string> prefix = prefixProblem(form.prefix))
        found[Field::prefix] = *prefix;
    if (std::optional<std::string> code = codeProblem(form))
        found[Field::code] = *code;
    if (form.due && *form.due < earliestDue())
        found[Field::due] = "Pick a day after 1 January 1970.";
    return found;
}

std::optional<std::string> problem(const Form& form, Field field)
{
    if (!form.attempted && !form.touched.contains(field))
        return std::nullopt;
    const std::map<Field, std::string> found = problems(form);
    const auto entry = found.find(field);
    if (entry == found.end())
        return std::nullopt;
    return entry->second;
}

bool finished(const Form& form, Section section)
{
    const std::map<Field, std::string> found = problems(form);
    switch (section) {
    case Section::basics: return !found.contains(Field::name) && !found.contains(Field::prefix);
    case Section::code: return !found.contains(Field::code);
    case Section::team: return !found.contains(Field::due);
    case Section::look: return true;
    case Section::prompts: return trimmedPrompts(form.prompts).has_value();
    }
    return false;
}

bool canEditPrompts(const Wire::Goal* editing, const std::optional<Wire::Member>& me)
{
    if (me && me->role == "admin")
        return true;
    if (!editing)
        return true;
    return me && editing->lead == me->login;
}

std::string shownLead(const Form& form, const Wire::Goal* editing, const std::optional<Wire::Member>& me)
{
    if (!form.lead.empty())
        return form.lead;
    if (editing)
        return editing->lead;
    return me ? me->login : std::string();
}

std::vector<Wire::Member> leadChoices(const std::vector<Wire::Member>& members, const std::optional<Wire::Member>& me)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Wire::Member> sorted = members;
    auto isMe = [&me](const Wire::Member& member) { return me && member.login == me->login; };
    std::ranges::stable_sort(sorted, [&](const Wire::Member& one, const Wire::Member& other) {
        if (isMe(one) != isMe(other))
            return isMe(one);
        return collator.compare(qtext(memberShownName(one)), qtext(memberShownName(other))) < 0;
    });
    return sorted;
}

std::string leadName(std::string_view login, const std::vector<Wire::Member>& members, const std::optional<Wire::Member>& me)
{
    if (me && me->login == login)
        return "You";
    const auto member = std::ranges::find(members, login, &Wire::Member::login);
    if (member != members.end() && member->name)
        return *member->name;
    return std::string(login);
}

std::string leadItemText(const Wire::Member& member, const std::optional<Wire::Member>& me)
{
    const std::string shown = me && member.login == me->login ? std::string("You") : memberShownName(member);
    return shown + " (@" + member.login + ")";
}

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::optional<std::string> readHex(std::string_view text)
{
    const QString digits = qtext(text).remove(QRegularExpression(QStringLiteral("^#+|#+$")));
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixDigits.match(digits).hasMatch())
        return std::nullopt;
    return "#" + digits.toUpper().toStdString();
}

std::string hexOf(const GoalColors::Choice& choice)
{
    if (const auto* swatch = std::get_if<GoalColors::SwatchChoice>(&choice))
        return std::string(GoalColors::swatches[swatch->index].color);
    return std::get<GoalColors::CustomChoice>(choice).color;
}

std::string colorName(const GoalColors::Choice& choice)
{
    if (const auto* swatch = std::get_if<GoalColors::SwatchChoice>(&choice))
        return std::string(GoalColors::swatches[swatch->index].name);
    return "Custom";
}

std::optional<std::uint64_t> noonMillis(QDate day, const QTimeZone& zone)
{
    const qint64 millis = ZonedTime::at(day, QTime(12, 0), zone).toMSecsSinceEpoch();
    if (millis < 0)
        return std::nullopt;
    return std::uint64_t(millis);
}

Wire::Goal builtGoal(const Form& form, const Wire::Goal* editing, const std::optional<Wire::Member>& me, const QTimeZone& zone)
{
    Wire::Goal goal;
    goal.id = editing ? editing->id : std::string();
    goal.name = trimmedText(form.name);
    goal.prefix = form.prefix;
    goal.color = hexOf(form.color);
    goal.summary = trimmedText(form.summary);
    goal.lead = shownLead(form, editing, me);
    if (form.due)
        goal.due = noonMillis(*form.due, zone);
    if (form.source == Source::repo) {
        goal.repos = parseRepos(form.repo);
        if (!goal.repos.empty())
            goal.repo = goal.repos.front();
    } else {
        goal.folder = trimmedText(form.folder);
    }
    goal.base = nonEmpty(trimmedText(form.base));
    goal.archived = editing ? editing->archived : std::nullopt;
    goal.team = nonEmpty(trimmedText(form.team));
    goal.prompts = canEditPrompts(editing, me) ? trimmedPrompts(form.prompts) : (editing ? editing->prompts : std::nullopt);
    return goal;
}

const Wire::Goal* savedGoal(const std::vector<Wire::Goal>& goals, const Wire::Goal& sent, const Wire::Goal* editing,
                            const std::set<std::string>& idsBefore)
{
    for (const Wire::Goal& goal : goals) {
        if (editing ? goal.id == editing->id : (!idsBefore.contains(goal.id) && goal.prefix == sent.prefix && goal.name == sent.name))
            return &goal;
    }
    return nullptr;
}

std::string saveRequestID(const std::optional<SentSave>& timedOut, const Wire::Goal& goal, std::string fresh)
{
    if (timedOut && timedOut->goal == goal)
        return timedOut->requestID;
    return fresh;
}

bool isChosen(const Form& form, std::string_view repoName)
{
    return std::ranges::any_of(parseRepos(form.repo), [&](const std::string& entry) { return sameRepo(entry, repoName); });
}

bool isDefault(const Form& form, std::string_view repoName)
{
    const std::vector<std::string> entries = parseRepos(form.repo);
    return !entries.empty() && sameRepo(entries.front(), repoName);
}

void toggleRepo(Form& form, const std::string& repoName)
{
    std::vector<std::string> entries = parseRepos(form.repo);
    if (isChosen(form, repoName))
        entries = without(entries, repoName);
    else
        entries.push_back(repoName);
    setRepo(form, commaJoined(entries));
}

void makeDefault(Form& form, const std::string& repoName)
{
    std::vector<std::string> entries{repoName};
    std::ranges::copy(without(parseRepos(form.repo), repoName), std::back_inserter(entries));
    setRepo(form, commaJoined(entries));
}

std::string primaryLabel(bool creating, bool saving)
{
    if (creating)
        return saving ? "Creating\u2026" : "Create goal";
    return saving ? "Saving\u2026" : "Save";
}

std::string title(const Wire::Goal* editing)
{
    return editing ? "Edit " + editing->name : std::string("New goal");
}

std::string previewName(const Form& form)
{
    const std::string trimmed = trimmedText(form.name);
    return trimmed.empty() ? std::string("Untitled goal") : trimmed;
}

std::string previewTaskID(const Form& form)
{
    return form.prefix.empty() ? std::string("\u2014") : form.prefix + "-1";
}

std::string dueText(const std::optional<QDate>& due)
{
    if (!due)
        return "No due date";
    const QTimeZone utc(QTimeZone::utc());
    return ZonedTime::text(QDateTime(*due, QTime(12, 0), utc).toMSecsSinceEpoch(), "yMMMd", QLocale(), utc);
}

FillResult demoFill(Form& form, const std::string& field, const std::string& value)
{
    if (field == "name")
        setName(form, value);
    else if (field == "prefix")
        setPrefix(form, value);
    else if (field == "summary")
        form.summary = value;
    else if (field == "folder") {
        form.source = Source::folder;
        setFolder(form, value);
    } else if (field == "repo") {
        form.source = Source::repo;
        setRepo(form, value);
    } else if (field == "repofilter")
        form.repoFilter = value;
    else if (field == "due") {
        const QDate day = QDate::fromString(qtext(value), QStringLiteral("yyyy-MM-dd"));
        setDue(form, day.isValid() ? std::optional(day) : std::nullopt);
    } else if (field == "color") {
        const auto named = std::ranges::find_if(GoalColors::swatches, [&](const GoalColors::Swatch& swatch) {
            return qtext(swatch.name).compare(qtext(value), Qt::CaseInsensitive) == 0;
        });
        form.color = named != GoalColors::swatches.end() ? GoalColors::Choice(GoalColors::SwatchChoice{std::size_t(named - GoalColors::swatches.begin())})
                                                         : GoalColors::choice(value);
    } else if (field == "builder")
        form.prompts.builder = value;
    else if (field == "lead")
        form.lead = value;
    else if (field == "section")
        return {FillAction::jump, sectionNamed(value)};
    else if (field == "create")
        return {FillAction::save, std::nullopt};
    return {};
}

} // namespace GoalEditor
