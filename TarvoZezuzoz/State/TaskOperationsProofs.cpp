#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <limits>

bool TaskOperations::attest(const std::string& id, std::size_t item, const std::string& text, const std::string& reason)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "attest");
    if (!found)
        return false;
    if (!ProofRules::criterionStillReads(*found, item, text)) {
        m_moves.showToast("That check changed since you opened it: look at it again", "exclamationmark.triangle", Palette::awaitingApproval);
        return false;
    }
    if (item > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::attestCriterion(id, static_cast<std::uint32_t>(item), text, reason));
    const Agent& person = ZezuzozData::me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        DoneCriterion& criterion = task.doneWhen[item];
        criterion.status = DoneCriterion::Status::proven;
        criterion.evidence = DoneCriterion::Attested{person.github.value_or(person.name), ProofRules::attestNote(reason), "now"};
    });
    return true;
}
