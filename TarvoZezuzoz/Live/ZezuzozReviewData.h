#pragma once

// What the review screens show beside a task's whole diff and commits (which the client keeps per
// change set), fetched on demand and kept per task: single commits' diffs and the review threads;
// CI check logs asked for over the live socket; and the agents' time per goal. Everything here
// belongs to the signed-in factory and is forgotten on reset. A failed load leaves the stored value
// as it was; a commit's diff that failed is marked so, since it has no value to fall back on.

#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/ReviewThreads.h>
#include <TarvoKit/Wire/ServerToClientReplies.h>

#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ZezuzozTaskTime {
    std::string id;
    double ms = 0;
};
BOOST_DESCRIBE_STRUCT(ZezuzozTaskTime, (), (id, ms))

// The agents' time on one goal, split by task.
struct ZezuzozGoalTime {
    using TaskTime = ZezuzozTaskTime;
    std::string goal;
    std::string name;
    double ms = 0;
    std::vector<TaskTime> tasks;
};
BOOST_DESCRIBE_STRUCT(ZezuzozGoalTime, (), (goal, name, ms, tasks))

class ZezuzozReviewData final : public QObject {
    Q_OBJECT

public:
    using GoalTime = ZezuzozGoalTime;
    // A value loaded for a task, with the caller's version marker it was loaded for.
    template <class Value>
    struct Keyed {
        std::string key;
        Value value;
    };
    using TaskThreads = Keyed<std::vector<Wire::ReviewThread>>;

    static constexpr std::string_view checkLogRequestPrefix = "checkLog:";

    explicit ZezuzozReviewData(ZezuzozClientLink& link);
    ~ZezuzozReviewData() override;

    // By task id, "@" and commit hash.
    static std::string commitDiffKey(const std::string& task, const std::string& sha) { return task + "@" + sha; }
    const std::map<std::string, DiffFileList>& commitDiffs() const { return m_commitDiffs; }
    // The commit diffs, by the same key, whose last load failed; loading one again clears its mark.
    const std::set<std::string>& failedCommitDiffs() const { return m_failedCommitDiffs; }
    const std::map<std::string, TaskThreads>& threads() const { return m_threads; }
    // By task id, "/" and check name.
    const std::map<std::string, CheckLogLoad>& checkLogs() const { return m_checkLogs; }

    // A commit never changes, so its diff is fetched once, whatever the task's change set; returns
    // at once while it is held or on its way.
    void loadCommitDiff(const std::string& task, const std::string& sha);
    void loadThreads(const std::string& task, const std::string& key, bool force);
    void loadCheckLog(const CheckLogRequest& request);
    void forgetCheckLog(const CheckLogRequest& request);
    // The agents' time by goal; empty on any failure.
    HTTPCall goalTime(std::function<void(std::vector<GoalTime>)> done);

    // A check log that arrived; applied only while its entry is loading.
    void applyCheckLog(const Wire::ServerToClientCheckLog& log);
    // An error answering a check-log request ends that request; false when the error names no
    // check-log request, so that the client shows it as its notice.
    bool applyError(const Wire::ServerToClientError& error);
    // The loaded log's page on the CI service, only when it is an http or https address.
    std::optional<QUrl> checkLogPage(const CheckLogRequest& request) const;

    // Forgets everything loaded: it belongs to the factory signed in until now.
    void reset();

signals:
    void commitDiffsChanged();
    void threadsChanged();
    void checkLogsChanged();

private:
    // The files of one commit's diff, or `failed`. Either runs on this object's thread, only while
    // it lives and the factory is unchanged.
    void fetchDiff(const std::string& task, const std::string& sha, std::function<void(std::vector<DiffFile>)> done,
                   std::function<void()> failed);
    void parseDiff(std::string body, std::function<void(std::vector<DiffFile>)> done);
    void track(HTTPCall call);

    ZezuzozRequests m_requests;
    std::map<std::string, DiffFileList> m_commitDiffs;
    std::set<std::string> m_loadingCommitDiffs;
    std::set<std::string> m_failedCommitDiffs;
    std::map<std::string, TaskThreads> m_threads;
    std::map<std::string, CheckLogLoad> m_checkLogs;
    std::vector<HTTPCall> m_calls;
};

WIRE_CODING(ZezuzozTaskTime)
WIRE_CODING(ZezuzozGoalTime)
