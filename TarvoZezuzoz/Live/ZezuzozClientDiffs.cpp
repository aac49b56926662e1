#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <TarvoKit/Wire/CodingImpl.h>

#include <QPointer>

namespace {

template <class T>
using ListedAnswer = std::optional<std::vector<T>>;

} // namespace

void ZezuzozClient::loadDiff(const std::string& task, const std::string& key)
{
    TaskChanges& entry = m_taskChanges[task];
    if (entry.diffKey == key && entry.diff != ChangesLoad::failed)
        return;
    entry.diffKey = key;
    entry.diff = ChangesLoad::loading;
    entry.files = std::make_shared<const std::vector<DiffFile>>();
    const std::uint64_t load = ++m_diffLoads[task];
    emit m_records.taskChangesChanged();
    const QPointer<ZezuzozClient> self(this);
    const auto settle = [self, task, key, load](ChangesLoad outcome, std::vector<DiffFile> files) {
        if (!self || self->m_diffLoads[task] != load)
            return;
        TaskChanges& current = self->m_taskChanges[task];
        if (current.diffKey != key)
            return;
        current.diff = outcome;
        current.files = std::make_shared<const std::vector<DiffFile>>(std::move(files));
        emit self->m_records.taskChangesChanged();
    };
    const auto api = m_requests.signedIn();
    if (!api)
        return settle(ChangesLoad::failed, {});
    const auto request = api->request({"api", "tasks", task, "diff"}, "GET");
    if (!request)
        return settle(ChangesLoad::failed, {});
    m_requests.send(*request, [self, settle](HTTPTransport::Answer answer) {
        if (!self)
            return;
        if (!answer || answer->status != 200)
            return settle(ChangesLoad::failed, {});
        // A large diff is parsed away from the GUI thread; the files come back here, where `settle`
        // drops them when a newer load for the task started in the meantime. The rows share the
        // answer's own text.
        auto body = std::make_shared<const std::string>(std::move(answer->body));
        runInBackground([body = std::move(body)] { return DiffFile::parse(body); })
            .then(self.data(), [settle](std::vector<DiffFile> files) { settle(ChangesLoad::loaded, std::move(files)); });
    });
}

void ZezuzozClient::loadCommits(const std::string& task, const std::string& key)
{
    TaskChanges& entry = m_taskChanges[task];
    if (entry.commitsKey == key && entry.commits != ChangesLoad::failed)
        return;
    entry.commitsKey = key;
    entry.commits = ChangesLoad::loading;
    entry.commitList.clear();
    emit m_records.taskChangesChanged();
    const QPointer<ZezuzozClient> self(this);
    const auto settle = [self, task, key](ChangesLoad outcome, std::vector<DiffCommit> commits) {
        if (!self)
            return;
        TaskChanges& current = self->m_taskChanges[task];
        if (current.commitsKey != key)
            return;
        current.commits = outcome;
        current.commitList = std::move(commits);
        emit self->m_records.taskChangesChanged();
    };
    m_requests.api<ListedAnswer<Wire::DiffCommit>>({"api", "tasks", task, "commits"}, "GET",
                                                   [settle](ZezuzozAPI::Result<ListedAnswer<Wire::DiffCommit>> answer) {
                                                       if (!answer)
                                                           return settle(ChangesLoad::failed, {});
                                                       std::vector<DiffCommit> commits;
                                                       for (const auto& commit : answer->value_or(std::vector<Wire::DiffCommit>{}))
                                                           commits.emplace_back(commit);
                                                       settle(ChangesLoad::loaded, std::move(commits));
                                                   });
}
