#pragma once

// The card at the top of a task page that sums up where the task stands in review: ready or not,
// the automated review's verdict and round, the proofs, the size of the change, the pull request and
// its checks, the criteria still without proof, and links to the page's other sections. It holds no
// state: the page builds it again when what it shows changes.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QWidget>

#include <string>
#include <vector>

class ReviewSummaryStrip final : public QWidget {
    Q_OBJECT

public:
    ReviewSummaryStrip(const ZezuzozTask& task, const std::vector<DiffFile>& files, std::vector<TaskPageSection> sections,
                       QWidget* parent = nullptr);

    // What the strip shows, so that the page makes it again exactly when that changes.
    static std::string shownKey(const ZezuzozTask& task, const std::vector<DiffFile>& files, const std::vector<TaskPageSection>& sections);

signals:
    void jump(TaskPageSection section);
    void openChanges();
    void openLink(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header(const ZezuzozTask& task);
    QWidget* statistics(const ZezuzozTask& task, const std::vector<DiffFile>& files);
    QWidget* gaps(const ZezuzozTask& task);
    QWidget* jumps(const ZezuzozTask& task, const std::vector<TaskPageSection>& sections);
};
