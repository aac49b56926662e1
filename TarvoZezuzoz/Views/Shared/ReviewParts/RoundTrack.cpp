#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/RoundTrack.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CapsuleBar.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QBoxLayout>

namespace ReviewParts {

namespace {

QWidget* roundSlotView(const ReviewRules::RoundSlot& slot, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("roundSlot.%1").arg(slot.number));
    QBoxLayout* stack = bareColumn(box, 5);
    stack->addWidget(new CapsuleBar(1, slot.hasRound ? tone(slot.bar) : Theme::fill, std::nullopt, 4, 0, box));
    auto* labels = new QWidget(box);
    QBoxLayout* labelRow = bareRow(labels, 4);
    labelRow->addWidget(ThemedLabel::line(QStringLiteral("R%1").arg(slot.number), slot.hasRound ? Theme::text : Theme::textFaint,
                             Theme::monospacedFont(11, QFont::DemiBold), labels));
    if (slot.hasRound) {
        auto* label = ThemedLabel::elided(qt(slot.label), Theme::textMuted, Theme::font(11), labels, QStringLiteral("roundSlot.label"));
        labelRow->addWidget(label, 1);
    }
    labelRow->addStretch(0);
    stack->addWidget(labels);
    if (slot.hash) {
        auto* hash = ThemedLabel::line(qt(*slot.hash), Theme::textFaint, Theme::monospacedFont(10.5), box, QStringLiteral("roundSlot.fix"));
        hash->setToolTip(QStringLiteral("Fix pushed: ") + qt(*slot.fix));
        stack->addWidget(hash);
    }
    stack->addStretch(1);
    return box;
}

} // namespace

RoundTrack::RoundTrack(const AutoReview& review, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("roundTrack"));
    QBoxLayout* track = bareRow(this, 6);
    for (const ReviewRules::RoundSlot& slot : ReviewRules::roundSlots(review))
        track->addWidget(roundSlotView(slot, this), 1, Qt::AlignTop);
}

} // namespace ReviewParts
