#pragma once

// The Done when and checks cards and the proof views, drawn offscreen over an app state: in demo
// mode over tasks the test writes, or live with the fake factory, whose frames show what was sent.

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Proofs/AttestPopover.h>
#include <TarvoZezuzoz/Views/Proofs/ChecksSection.h>
#include <TarvoZezuzoz/Views/Proofs/CriterionRow.h>
#include <TarvoZezuzoz/Views/Proofs/DoneWhenSection.h>
#include <TarvoZezuzoz/Views/Proofs/EvidenceView.h>
#include <TarvoZezuzoz/Views/Proofs/ProofMeter.h>
#include <TarvoZezuzoz/Views/Proofs/WaiveCheckSheet.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace prooftest {

using Status = DoneCriterion::Status;
using Kind = DoneCriterion::ProofKind;

inline DoneCriterion criterion(std::string text, Kind kind, Status status, std::optional<DoneCriterion::Evidence> evidence = std::nullopt)
{
    return DoneCriterion{std::move(text), kind, status, std::move(evidence)};
}

inline Wire::TaskNotRun notRun(std::string command, Wire::NotRunStatus status)
{
    Wire::TaskNotRun check;
    check.command = std::move(command);
    check.reason = "needs a Mac";
    check.status = std::move(status);
    return check;
}

// A task at `state` with a builder agent and a proven, a proving and a pending criterion.
inline ZezuzozTask provingTask(TaskState state)
{
    ZezuzozTask task = statetest::sampleTask("A-1", state, "Billing v2");
    task.agent = Agent{"Claude"};
    task.doneWhen = {criterion("Invoices list loads", Kind::tests, Status::proven, DoneCriterion::Tests{"tests/billing", 31, 0}),
                     criterion("Refund emails go out", Kind::terminal, Status::proving),
                     criterion("Export button is **bold**", Kind::screenshot, Status::pending)};
    return task;
}

// The texts of the visible labels under `root` named `name`, in creation order.
inline QStringList shownTexts(const QWidget& root, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>(name))
        if (label->isVisibleTo(&root))
            texts.append(label->text());
    return texts;
}

class ProofsFixture : public statetest::TaskActionFixture {
protected:
    // Lets coalesced refreshes and deferred deletions run.
    static void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    template <class View>
    View& shown(std::unique_ptr<View>& view, int width = 560)
    {
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(width, view->sizeHint().height());
        view->show();
        settle();
        view->resize(width, view->sizeHint().height());
        return *view;
    }

    static bool waitFor(const std::function<bool()>& done) { return livetest::waitUntil(done); }

    // Draws a view of the task in both schemes, laid out at `width` and as tall as it wants.
    template <class View>
    bool renderTask(const QString& name, const std::string& taskID, int width)
    {
        return renderBothSchemes(name, [&] {
            auto view = std::make_unique<View>(state(), taskID);
            view->resize(width, 100);
            view->show();
            settle();
            view->resize(width, view->sizeHint().height());
            settle();
            return view;
        });
    }
};

} // namespace prooftest
