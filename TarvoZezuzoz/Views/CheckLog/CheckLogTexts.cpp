#include "CheckLogTexts.h"

#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>
#include <TarvoZezuzoz/Models/PullRequests/PullRequestRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>

using namespace SymbolLiterals;

namespace CheckLogTexts {
namespace {

QString withDuration(const char* status, const char* joint, const std::string& duration)
{
    QString text = QString::fromLatin1(status);
    if (!duration.empty()) {
        text += QLatin1String(joint);
        text += QString::fromStdString(duration);
    }
    return text;
}

} // namespace

const CICheck* resolvedCheck(const ZezuzozTask* task, const std::string& name)
{
    return task ? DemoChecks::check(*task, name) : nullptr;
}

QString statusText(const CICheck* check)
{
    switch (check ? check->status : CICheck::Status::queued) {
    case CICheck::Status::queued:
        return QStringLiteral("Queued");
    case CICheck::Status::running:
        return QStringLiteral("Running");
    case CICheck::Status::passed:
        return withDuration("Passed", " in ", check->duration);
    case CICheck::Status::failed:
        return withDuration("Failed", " after ", check->duration);
    }
    return {};
}

QString subtitle(const std::string& taskID, const ZezuzozTask* task, const CICheck* check)
{
    const int number = task && task->pr ? task->pr->number : 0;
    QString text = QString::fromStdString(taskID);
    text += QStringLiteral(" · #");
    text += QString::number(number);
    text += QStringLiteral(" · ");
    text += statusText(check);
    return text;
}

std::optional<QUrl> checkPage(const PullRequest& pr, const CICheck& check)
{
    return PullRequestRules::checkPage(pr, check);
}

bool canRerun(const CICheck& check, const PullRequest& pr)
{
    return PullRequestRules::canRerun(check, pr);
}

Symbol statusIcon(const CICheck* check)
{
    switch (check ? check->status : CICheck::Status::queued) {
    case CICheck::Status::queued:
        return "clock"_symbol;
    case CICheck::Status::running:
        return "arrow.triangle.2.circlepath"_symbol;
    case CICheck::Status::passed:
        return "checkmark.circle.fill"_symbol;
    case CICheck::Status::failed:
        return "xmark.circle.fill"_symbol;
    }
    return "clock"_symbol;
}

ThemeColor statusColor(const CICheck* check)
{
    switch (check ? check->status : CICheck::Status::queued) {
    case CICheck::Status::queued:
        return Theme::textMuted;
    case CICheck::Status::running:
        return Theme::State::building;
    case CICheck::Status::passed:
        return Theme::approve;
    case CICheck::Status::failed:
        return Theme::State::cancelled;
    }
    return Theme::textMuted;
}

QString copiedToast(const std::string& check)
{
    QString text = QStringLiteral("Copied ");
    text += QString::fromStdString(check);
    text += QStringLiteral("'s log");
    return text;
}

} // namespace CheckLogTexts
