#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/FindingRow.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QBoxLayout>

using namespace SymbolLiterals;

namespace ReviewParts {

FindingRow::FindingRow(const ReviewFinding& finding, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findingRow"));
    const ReviewRules::FindingLook look = ReviewRules::findingLook(finding);
    QBoxLayout* parts = bareRow(this, 10);
    auto* severity = ThemedLabel::line(qt(look.severity), tone(look.severityTone), Theme::font(10.5, QFont::DemiBold), this);
    severity->setFixedWidth(50);
    parts->addWidget(severity, 0, Qt::AlignTop);

    auto* body = new QWidget(this);
    QBoxLayout* stack = bareColumn(body, 3);
    QFont textFont = Theme::font(12.5);
    textFont.setStrikeOut(look.fixed);
    auto* text = ThemedLabel::filling(qt(finding.text), look.fixed ? Theme::textMuted : Theme::text, textFont, body);
    text->setObjectName(QStringLiteral("findingRow.text"));
    stack->addWidget(text);
    auto* meta = new QWidget(body);
    QBoxLayout* metaRow = bareRow(meta, 8);
    metaRow->addWidget(ThemedLabel::line(qt(ReviewRules::kindText(finding.kind)), Theme::textFaint, Theme::font(11), meta));
    if (finding.file) {
        auto* file = ThemedLabel::elided(qt(*finding.file), Theme::textFaint, Theme::monospacedFont(11), meta);
        metaRow->addWidget(file, 1);
    }
    metaRow->addWidget(ThemedLabel::line(qt(look.meta), Theme::textFaint, Theme::font(11), meta));
    metaRow->addStretch(1);
    stack->addWidget(meta);
    parts->addWidget(body, 1);
    parts->addSpacing(8);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("findingRow.status"));
    QBoxLayout* statusRow = bareRow(status, 3);
    if (look.fixed)
        statusRow->addWidget(new SymbolView("checkmark"_symbol, Theme::State::merged, 10, status));
    auto* statusText = ThemedLabel::line(qt(look.status), tone(look.statusTone), Theme::font(11, QFont::Medium), status, QStringLiteral("findingRow.statusText"));
    statusRow->addWidget(statusText);
    parts->addWidget(status, 0, Qt::AlignTop);
}

} // namespace ReviewParts
