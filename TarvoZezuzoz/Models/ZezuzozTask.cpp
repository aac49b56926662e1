#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QString>

#include <algorithm>

namespace {

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The title's first three runs of letters and digits, lower-cased, joined with "-".
std::string branchWords(const std::string& title)
{
    const auto characters = QString::fromStdString(title).toLower().toUcs4();
    QStringList words;
    QString word;
    for (const char32_t c : characters) {
        if (isWordCharacter(c)) {
            word += QString::fromUcs4(&c, 1);
            continue;
        }
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    }
    if (!word.isEmpty())
        words.append(word);
    return words.mid(0, 3).join(u'-').toStdString();
}

} // namespace

std::string ZezuzozTask::mockBranch() const
{
    return QString::fromStdString(id).toLower().toStdString() + "-" + branchWords(title);
}

std::string ZezuzozTask::doneCriterionID(std::size_t index) const
{
    return id + "/done/" + std::to_string(index);
}

int ZezuzozTask::proven() const
{
    return static_cast<int>(std::ranges::count_if(
        doneWhen, [](const DoneCriterion& criterion) { return criterion.status == DoneCriterion::Status::proven; }));
}

bool ZezuzozTask::planChangesFresh() const
{
    return planVersion > 1 && state == TaskState::awaitingApproval
        && std::ranges::any_of(plan, [](const PlanStep& step) { return step.change.has_value(); });
}

const ZezuzozTask& ZezuzozTask::none()
{
    static const ZezuzozTask empty{
        .id = "\u2014",
        .goalID = {},
        .goalName = {},
        .title = "No tasks yet",
        .state = TaskState::drafting,
        .owner = ZezuzozData::me(),
        .detail = {},
        .span = {0, 1},
        .updated = "1h",
    };
    return empty;
}

const ZezuzozTask* taskWithID(const std::vector<ZezuzozTask>& tasks, std::string_view id)
{
    const auto found = std::ranges::find(tasks, id, &ZezuzozTask::id);
    return found == tasks.end() ? nullptr : &*found;
}
