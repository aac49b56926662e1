#include <TarvoZezuzoz/Views/Shared/ReviewParts/VerdictPill.h>

#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

namespace ReviewParts {

VerdictPill::VerdictPill(ReviewRound::Verdict verdict, QWidget* parent)
    : CapsuleBadge(pillStyle(ReviewRules::verdictLook(verdict), 24, 9), parent)
{
    setObjectName(QStringLiteral("verdictPill"));
    setAccessibleName(style().text);
}

} // namespace ReviewParts
