#include "DocPayloads.h"

#include <TarvoKit/Wire/Coding.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QStringList>

namespace DocPayloads {
namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QJsonObject person(const Wire::Member& member)
{
    return {{QStringLiteral("login"), text(member.login)},
            {QStringLiteral("name"), text(member.name.value_or(member.login))},
            {QStringLiteral("avatar"), member.avatarUrl ? QJsonValue(text(*member.avatarUrl)) : QJsonValue(QJsonValue::Null)}};
}

template <class Record>
QString encodedList(const std::vector<Record>& records)
{
    boost::json::array list;
    for (const Record& record : records) {
        auto json = Wire::encode(record);
        if (!json)
            return QStringLiteral("[]");
        list.push_back(std::move(*json));
    }
    return text(Wire::serializeJSON(list));
}

} // namespace

QJsonObject me(const std::optional<Wire::Member>& member)
{
    if (!member)
        return {{QStringLiteral("login"), QStringLiteral("you")}, {QStringLiteral("name"), QStringLiteral("You")}};
    return person(*member);
}

QJsonArray members(const std::vector<Wire::Member>& members)
{
    QJsonArray list;
    for (const Wire::Member& member : members)
        list.append(person(member));
    return list;
}

QJsonArray goals(const std::vector<Wire::Goal>& goals)
{
    QJsonArray list;
    for (const Wire::Goal& goal : goals)
        if (!goal.archived.value_or(false))
            list.append(QJsonObject{{QStringLiteral("id"), text(goal.id)}, {QStringLiteral("name"), text(goal.name)}});
    return list;
}

QString liveTasks(const std::vector<const Wire::Task*>& tasks)
{
    boost::json::array list;
    for (const Wire::Task* task : tasks) {
        boost::json::object entry{{"id", task->id}, {"title", task->title}, {"state", task->state.rawValue()}, {"goal", task->goal}};
        if (task->fromDoc) {
            auto source = Wire::encode(*task->fromDoc);
            if (!source)
                return QStringLiteral("[]");
            entry["fromDoc"] = std::move(*source);
        }
        list.push_back(std::move(entry));
    }
    return text(Wire::serializeJSON(list));
}

QString demoTasks(const std::vector<ZezuzozTask>& tasks)
{
    boost::json::array list;
    for (const ZezuzozTask& task : tasks)
        list.push_back(boost::json::object{{"id", task.id}, {"title", task.title}});
    return text(Wire::serializeJSON(list));
}

QString threads(const std::vector<Wire::DocThread>& threads)
{
    return encodedList(threads);
}

QString decisions(const std::vector<Wire::Decision>& decisions, const std::string& docId)
{
    std::vector<Wire::Decision> ofDoc;
    for (const Wire::Decision& decision : decisions)
        if (decision.doc == docId)
            ofDoc.push_back(decision);
    return encodedList(ofDoc);
}

QString welcomeMarkdown()
{
    return QStringList{
        QStringLiteral("# Docs in Tarvo Zezuzoz"),
        QString(),
        QStringLiteral("Plans, specs and notes live next to the work. Everyone in the factory edits the same doc at "
                       "once, with live cursors."),
        QString(),
        QStringLiteral("## Try it"),
        QString(),
        QStringLiteral("- [x] Open a doc from the sidebar or a goal"),
        QStringLiteral("- [ ] Type `/` for blocks, `@` to mention someone, `#` to link a task"),
        QStringLiteral("- [ ] Paste Markdown and it turns into rich text"),
        QString(),
        QStringLiteral("> This demo runs offline. Sign in to edit your factory's docs with your team."),
    }.join(QLatin1Char('\n'));
}

} // namespace DocPayloads
