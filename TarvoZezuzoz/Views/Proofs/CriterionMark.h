#pragma once

// The mark at the head of a criterion row, one widget for every status: the status's seal in its
// tone, the arc turning once a second while proof is collected, or the hollow circle of a criterion
// still waiting for proof. It turns only while it collects and can be seen.

#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

class ShownTurn;

class CriterionMark final : public QWidget {
    Q_OBJECT

public:
    explicit CriterionMark(QWidget* parent = nullptr);

    void setStatus(DoneCriterion::Status status, const ProofRules::CriterionLook& look);
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSeal(QPainter& painter) const;
    void paintArc(QPainter& painter) const;
    void paintCircle(QPainter& painter) const;

    DoneCriterion::Status m_status = DoneCriterion::Status::pending;
    std::optional<Symbol> m_seal;
    ThemeColor m_color;
    ShownTurn* m_turn;
};
