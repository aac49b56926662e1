#include <TarvoZezuzoz/Live/ZezuzozReviewData.h>

#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Models/HandOff.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/CodingImpl.h>

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <boost/url/url.hpp>

#include <algorithm>

WIRE_CODING_INSTANTIATE(ZezuzozTaskTime)
WIRE_CODING_INSTANTIATE(ZezuzozGoalTime)

namespace {

template <class T>
using Listed = std::optional<std::vector<T>>;

}  // namespace

ZezuzozReviewData::ZezuzozReviewData(ZezuzozClientLink& link) : m_requests(link) {}

ZezuzozReviewData::~ZezuzozReviewData()
{
    for (auto& call : m_calls)
        call.cancel();
}

void ZezuzozReviewData::track(HTTPCall call)
{
    std::erase_if(m_calls, [](const HTTPCall& held) { return !held.pending(); });
    if (call.pending())
        m_calls.push_back(std::move(call));
}

void ZezuzozReviewData::fetchDiff(const std::string& task, const std::string& sha,
                                  std::function<void(std::vector<DiffFile>)> done, std::function<void()> failed)
{
    const auto api = m_requests.signedIn();
    if (!api)
        return failed();
    auto request = api->request({"api", "tasks", task, "diff"}, "GET");
    if (!request)
        return failed();
    boost::urls::url url(request->url);
    url.params().append({"commit", sha});
    request->url = std::string(url.buffer());
    QPointer<ZezuzozReviewData> self(this);
    track(m_requests.send(*request, [self, done = std::move(done), failed = std::move(failed)](HTTPTransport::Answer answer) mutable {
        if (!self)
            return;
        if (!answer || answer->status != 200)
            return failed();
        self->parseDiff(std::move(answer->body), std::move(done));
    }));
}

void ZezuzozReviewData::parseDiff(std::string body, std::function<void(std::vector<DiffFile>)> done)
{
    // Large diffs are parsed away from the GUI thread. The files come back through the application
    // object, which outlives every worker, and are dropped there when this object is gone or the
    // factory changed in the meantime; the worker itself touches nothing of this object.
    static_cast<void>(runInBackground([self = QPointer<ZezuzozReviewData>(this), body = std::move(body), done = std::move(done),
                                       generation = m_requests.link().generation()] {
        const QString text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
        auto files = DiffFile::parse(std::make_shared<const std::string>(text.toStdString()));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, generation, files = std::move(files)]() mutable {
                if (self && self->m_requests.link().generation() == generation)
                    done(std::move(files));
            },
            Qt::QueuedConnection);
    }));
}

void ZezuzozReviewData::loadCommitDiff(const std::string& task, const std::string& sha)
{
    const std::string key = commitDiffKey(task, sha);
    if (m_commitDiffs.contains(key) || m_loadingCommitDiffs.contains(key))
        return;
    m_loadingCommitDiffs.insert(key);
    if (m_failedCommitDiffs.erase(key))
        emit commitDiffsChanged();
    fetchDiff(
        task, sha,
        [this, key](std::vector<DiffFile> files) {
            m_loadingCommitDiffs.erase(key);
            m_commitDiffs.insert_or_assign(key, std::make_shared<const std::vector<DiffFile>>(std::move(files)));
            emit commitDiffsChanged();
        },
        [this, key] {
            m_loadingCommitDiffs.erase(key);
            m_failedCommitDiffs.insert(key);
            emit commitDiffsChanged();
        });
}

void ZezuzozReviewData::loadThreads(const std::string& task, const std::string& key, bool force)
{
    if (const auto found = m_threads.find(task); !force && found != m_threads.end() && found->second.key == key)
        return;
    QPointer<ZezuzozReviewData> self(this);
    track(m_requests.api<Listed<Wire::ReviewThread>>(
        {"api", "tasks", task, "threads"}, "GET",
        [self, task, key](ZezuzozAPI::Result<Listed<Wire::ReviewThread>> answer) {
            if (!self || !answer || !*answer)
                return;
            self->m_threads.insert_or_assign(task, TaskThreads{key, std::move(**answer)});
            emit self->threadsChanged();
        }));
}

void ZezuzozReviewData::loadCheckLog(const CheckLogRequest& request)
{
    m_checkLogs.insert_or_assign(request.id(), CheckLogLoading{});
    emit checkLogsChanged();
    m_requests.link().send(Wire::ClientMessage(Wire::ClientMessageTaskCheckLog{request.taskID, request.check}));
}

void ZezuzozReviewData::forgetCheckLog(const CheckLogRequest& request)
{
    if (m_checkLogs.erase(request.id()))
        emit checkLogsChanged();
}

void ZezuzozReviewData::applyCheckLog(const Wire::ServerToClientCheckLog& log)
{
    const auto found = m_checkLogs.find(CheckLogRequest{log.id, log.check}.id());
    if (found == m_checkLogs.end() || !std::holds_alternative<CheckLogLoading>(found->second))
        return;
    // Only a web address is kept: the log's link is opened as it stands.
    std::optional<std::string> url;
    if (log.url && HandOff::isWebAddress(QUrl(QString::fromStdString(*log.url), QUrl::StrictMode)))
        url = log.url;
    found->second = CheckLog{log.text, log.truncated, log.failedStep, std::move(url)};
    emit checkLogsChanged();
}

bool ZezuzozReviewData::applyError(const Wire::ServerToClientError& error)
{
    if (!error.requestId || !error.requestId->starts_with(checkLogRequestPrefix))
        return false;
    const auto found = m_checkLogs.find(error.requestId->substr(checkLogRequestPrefix.size()));
    if (found != m_checkLogs.end() && std::holds_alternative<CheckLogLoading>(found->second)) {
        found->second = CheckLogFailed{error.message};
        emit checkLogsChanged();
    }
    return true;
}

std::optional<QUrl> ZezuzozReviewData::checkLogPage(const CheckLogRequest& request) const
{
    const auto found = m_checkLogs.find(request.id());
    const auto* log = found == m_checkLogs.end() ? nullptr : std::get_if<CheckLog>(&found->second);
    if (!log || !log->url)
        return std::nullopt;
    const QUrl url(QString::fromStdString(*log->url), QUrl::StrictMode);
    if (!HandOff::isWebAddress(url))
        return std::nullopt;
    return url;
}

HTTPCall ZezuzozReviewData::goalTime(std::function<void(std::vector<GoalTime>)> done)
{
    return m_requests.api<Listed<GoalTime>>({"api", "usage", "goals"}, "GET",
                                            [done = std::move(done)](ZezuzozAPI::Result<Listed<GoalTime>> answer) {
                                                if (!answer || !*answer)
                                                    return done({});
                                                done(std::move(**answer));
                                            });
}

void ZezuzozReviewData::reset()
{
    for (auto& call : m_calls)
        call.cancel();
    m_calls.clear();
    const bool hadCommitDiffs = !m_commitDiffs.empty() || !m_failedCommitDiffs.empty();
    const bool hadThreads = !m_threads.empty();
    const bool hadCheckLogs = !m_checkLogs.empty();
    m_commitDiffs.clear();
    m_loadingCommitDiffs.clear();
    m_failedCommitDiffs.clear();
    m_threads.clear();
    m_checkLogs.clear();
    if (hadCommitDiffs)
        emit commitDiffsChanged();
    if (hadThreads)
        emit threadsChanged();
    if (hadCheckLogs)
        emit checkLogsChanged();
}
