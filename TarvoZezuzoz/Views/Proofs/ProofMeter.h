#pragma once

// A strip of small capsules, one per "done when" criterion in list order, each in its status's
// colour: the task page's heading and the inspector show how far the proofs got at a glance.
// Beyond `mostCapsules` the capsules narrow to share that width: a strip a capsule wide for each of
// hundreds of criteria made its card several screens wide.

#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <vector>

class ProofMeter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int capsuleWidth = 14;
    static constexpr int capsuleHeight = 4;
    static constexpr int spacing = 3;
    static constexpr int mostCapsules = 20;
    // The least width a capsule and its gap take where the meter has less room than it asks for.
    static constexpr int leastSlot = 4;

    explicit ProofMeter(std::vector<DoneCriterion> criteria, QWidget* parent = nullptr);

    void setCriteria(std::vector<DoneCriterion> criteria);
    const std::vector<DoneCriterion>& criteria() const { return m_criteria; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where each of `count` capsules lies in a meter of `size`, in list order, and how round their ends are.
    struct Capsules {
        std::vector<QRectF> places;
        double radius = 0;
    };
    static Capsules capsules(QSize size, std::size_t count);
    // The colour of `criterion`'s capsule in `meter`'s scheme.
    static QColor fill(const DoneCriterion& criterion, const QWidget& meter);
    // The strip of capsules of `fills`, in list order, at `size` and device pixel ratio `ratio`.
    static QImage drawCapsules(QSize size, qreal ratio, const std::vector<QColor>& fills);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void forgetDrawing();
    // The strip at this size and scale, drawn now or by a meter of the same colours before.
    QImage strip(qreal ratio) const;

    std::vector<DoneCriterion> m_criteria;
    // The strip as last drawn: a card repaints its heading with every row that changes under it,
    // and hundreds of capsules took a millisecond or more each time.
    QImage m_drawn;
};
