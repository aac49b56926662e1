#pragma once

// A risk level named: a tinted capsule with the level's shield and "Medium risk", or, compact, the
// shield alone with that text as its tooltip.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>

#include <TarvoZezuzoz/Models/RiskLevel.h>

class RiskBadge final : public CapsuleBadge {
    Q_OBJECT

public:
    RiskBadge(RiskLevel level, bool compact, QWidget* parent = nullptr);

    RiskLevel level() const { return m_level; }
    bool isCompact() const { return m_compact; }

    static CapsuleStyle lookFor(RiskLevel level, bool compact);

private:
    RiskLevel m_level;
    bool m_compact;
};
