#pragma once

// What has been asked of the agent working on a task: one row per request with who asked, what it
// points at, how long ago, what was asked, its status chip and when it takes effect; while the plan
// waits for approval, a note that the next plan version resets the approvals given.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <QWidget>

#include <vector>

struct ZezuzozTask;

// "Queued", "Applying" or "Applied" with its symbol, on a capsule of its colour.
class ChangeStatusChip final : public CapsuleBadge {
    Q_OBJECT

public:
    explicit ChangeStatusChip(ChangeRequest::Status status, QWidget* parent = nullptr);
};

class ChangeRequestList final : public QWidget {
    Q_OBJECT

public:
    ChangeRequestList(const ZezuzozTask& task, const std::vector<ChangeRequest>& requests, const Agent& me, QWidget* parent = nullptr);

private:
    QWidget* row(const ChangeRequest& request, const Agent& me);
};
