#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <QRegularExpression>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <set>

namespace {

// An "@" not after a word character (in any script: "café@name" is no mention), a dot or another "@",
// the login, and no name character after it.
bool mentionsInText(const std::string& text, const std::string& login)
{
    const QRegularExpression pattern(QStringLiteral("(?<![\\w.@])@") + QRegularExpression::escape(QString::fromStdString(login)) +
                                         QStringLiteral("(?![A-Za-z0-9-])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

bool mentions(const Wire::Comment& comment, const std::string& login)
{
    if (comment.mentions)
        return std::any_of(comment.mentions->begin(), comment.mentions->end(),
                           [&](const std::string& mentioned) { return boost::algorithm::iequals(mentioned, login); });
    return mentionsInText(comment.text, login);
}

} // namespace

std::vector<NotificationReason> ZezuzozClient::mentionReasons(const Wire::Task* was, const Wire::Task& now,
                                                              const std::optional<std::string>& me,
                                                              const std::vector<Wire::Member>& members)
{
    if (!me)
        return {};
    std::set<std::string> seen;
    if (was)
        for (const Wire::Comment& comment : was->comments)
            seen.insert(comment.id);
    std::vector<NotificationReason> reasons;
    for (const Wire::Comment& comment : now.comments) {
        if (seen.contains(comment.id) || boost::algorithm::iequals(comment.author, *me) || !mentions(comment, *me))
            continue;
        NotificationReason reason;
        reason.kind = NotificationReason::Kind::mention;
        reason.author = LiveAdapter::person(comment.author, members).firstName();
        reason.text = comment.text;
        reasons.push_back(std::move(reason));
    }
    return reasons;
}

// A task that starts to need the person raises one notification; one that stops needing them has
// its banner taken back. Only a hand newly raised for them notifies again on a task that needed them.
void ZezuzozClient::notify(const std::optional<Wire::Task>& was, const Wire::Task& now)
{
    if (!m_notifier)
        return;
    const auto& person = signedInMember();
    const std::optional<std::string> login = person ? std::optional(person->login) : std::nullopt;
    for (const NotificationReason& reason : mentionReasons(was ? &*was : nullptr, now, login, m_feed.members()))
        m_notifier->notify(now, reason);
    if (!login)
        return;
    const bool wasNeeded = was && LiveAdapter::needsYou(*was, login);
    const bool nowNeeded = LiveAdapter::needsYou(now, login);
    const bool newHandForMe = (!was || !was->hand) && now.hand && now.hand->assignee == *login;
    if (!nowNeeded) {
        if (wasNeeded)
            m_notifier->withdraw(now.id);
        return;
    }
    if (wasNeeded && !newHandForMe)
        return;
    NotificationReason reason;
    const auto model = std::find_if(m_zezuzozTasks.begin(), m_zezuzozTasks.end(),
                                    [&](const ZezuzozTask& task) { return task.id == now.id; });
    if (now.hand && now.hand->assignee == *login && model != m_zezuzozTasks.end() && model->hand) {
        reason.kind = NotificationReason::Kind::hand;
        reason.hand = model->hand->reason;
    } else if (now.question && now.owner == *login) {
        reason.kind = NotificationReason::Kind::question;
    } else if (now.state == Wire::TaskState::awaitingApproval) {
        reason.kind = NotificationReason::Kind::approval;
    } else {
        reason.kind = NotificationReason::Kind::review;
    }
    m_notifier->notify(now, reason);
}
