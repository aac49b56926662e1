#include "CriterionRow.h"

#include "AttestPopover.h"
#include "EvidenceView.h"
#include "ProofLooks.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

CapsuleStyle kindChipStyle(DoneCriterion::ProofKind kind)
{
    const ProofRules::KindChip chip = ProofRules::kindChip(kind);
    CapsuleStyle style;
    style.symbol = ProofLooks::symbol(chip.symbol);
    style.symbolSize = 9.5;
    style.text = QString::fromUtf8(chip.label.data(), static_cast<qsizetype>(chip.label.size()));
    style.textSize = 10.5;
    style.textWeight = QFont::Medium;
    style.spacing = 4;
    style.color = Theme::textMuted;
    style.padding = 6;
    style.height = 18;
    style.fillOpacity = 0.09;
    return style;
}

} // namespace

// The hollow circle of a criterion still waiting for proof.
class CriterionRow::PendingCircle final : public QWidget {
public:
    explicit PendingCircle(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("criterion.pending"));
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::textFaint.in(*this), 1.2));
        painter.drawEllipse(QRectF(rect()).adjusted(2.1, 2.1, -2.1, -2.1));
    }
};

CriterionRow::CriterionRow(AppState& state, std::string taskID, std::size_t index, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_taskID(std::move(taskID)),
      m_index(index),
      m_key(ProofRules::criterionKey(m_taskID, index)),
      m_hairline(new Hairline(false, this)),
      m_statusIcon(new SymbolView(ProofLooks::symbol("checkmark.seal.fill"), Theme::State::merged, 16, this)),
      m_spinner(new Spinner(12, this)),
      m_pendingIcon(new PendingCircle(this)),
      m_textLabel(new ThemedLabel({}, Theme::text, Theme::font(12.5), this)),
      m_chipHolder(new QWidget(this)),
      m_statusLabel(new ThemedLabel({}, Theme::textFaint, Theme::font(11), this)),
      m_attestButton(new TextButton(tr("Attest"), this))
{
    setObjectName(QStringLiteral("CriterionRow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(hairlineInset, 0, 0, 0);
    inset->addWidget(m_hairline);
    outer->addLayout(inset);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* iconBox = new QWidget(this);
    iconBox->setFixedSize(16, 17);
    auto* iconStack = new QHBoxLayout(iconBox);
    iconStack->setContentsMargins(0, 1, 0, 0);
    iconStack->addWidget(m_statusIcon);
    iconStack->addWidget(m_spinner);
    iconStack->addWidget(m_pendingIcon);
    m_statusIcon->setParent(iconBox);
    m_spinner->setParent(iconBox);
    m_pendingIcon->setParent(iconBox);
    m_statusIcon->setObjectName(QStringLiteral("criterion.icon"));
    row->addWidget(iconBox, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(7);
    m_textLabel->setObjectName(QStringLiteral("criterion.text"));
    m_textLabel->setWordWrap(true);
    // Agent text renders its inline Markdown but opens nothing by itself: only a web address goes on
    // to the app's opener, so a link cannot start a local program.
    m_textLabel->setTextFormat(Qt::MarkdownText);
    m_textLabel->setOpenExternalLinks(false);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(m_textLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        if (HandOff::isWebAddress(QUrl(link)))
            m_state.openInBrowser(QUrl(link));
    });
    column->addWidget(m_textLabel);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto* chipLayout = new QHBoxLayout(m_chipHolder);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chip.emplace(*chipLayout);
    chips->addWidget(m_chipHolder);
    m_statusLabel->setObjectName(QStringLiteral("criterion.status"));
    chips->addWidget(m_statusLabel);
    chips->addStretch(1);
    m_attestButton->setObjectName(QStringLiteral("criterion.attest"));
    m_attestButton->setFont(Theme::font(11, QFont::Medium));
    m_attestButton->setToolTip(tr("Sign this off yourself instead of waiting for the agent's proof"));
    chips->addWidget(m_attestButton);
    column->addLayout(chips);

    auto* evidence = new QVBoxLayout;
    evidence->setContentsMargins(0, 2, 0, 0);
    m_evidence.emplace(*evidence);
    column->addLayout(evidence);
    row->addLayout(column, 1);
    outer->addLayout(row);

    m_hairline->setVisible(index > 0);
    connect(m_attestButton, &QAbstractButton::clicked, this, [this] {
        m_state.setAttestReason({});
        m_state.setAttestingItem(m_key);
    });
    connect(&m_state, &AppState::popoversChanged, this, &CriterionRow::followAttesting);
}

void CriterionRow::bind(const ZezuzozTask& task, const DoneCriterion& criterion)
{
    const bool attestable = ProofRules::canAttest(task, criterion);
    m_attestButton->setVisible(attestable);
    if (m_shown == criterion)
        return followAttesting();
    const ProofRules::CriterionLook look = ProofRules::criterionLook(criterion);
    m_text = criterion.text;
    m_textLabel->setText(QString::fromStdString(criterion.text));
    m_spinner->setVisible(criterion.status == DoneCriterion::Status::proving);
    m_pendingIcon->setVisible(criterion.status == DoneCriterion::Status::pending);
    m_statusIcon->setVisible(!look.symbol.empty());
    if (!look.symbol.empty())
        m_statusIcon->setSymbol(ProofLooks::symbol(look.symbol));
    m_statusIcon->setColor(ProofLooks::color(look.tone));
    m_statusLabel->setText(QString::fromUtf8(look.label.data(), static_cast<qsizetype>(look.label.size())));
    m_statusLabel->setColor(ProofLooks::color(look.tone));
    m_chip->show({m_chip->versioned("kind", criterion.proof)},
                 [&](const std::string&) { return new CapsuleBadge(kindChipStyle(criterion.proof), m_chipHolder); });
    showEvidence(criterion.evidence);
    m_shown = criterion;
    followAttesting();
}

void CriterionRow::showEvidence(const std::optional<DoneCriterion::Evidence>& evidence)
{
    std::vector<std::string> keys;
    if (evidence)
        keys.push_back(m_evidence->versioned("evidence", *evidence));
    m_evidence->show(keys, [&](const std::string&) { return EvidenceViews::make(*evidence, m_state, this); });
    // Shown at once rather than on the next turn, so that a card bringing many rows up to date
    // while its layout waits lays itself out once, not once a proof.
    if (QWidget* view = keys.empty() ? nullptr : m_evidence->part(keys.front()))
        view->show();
}

void CriterionRow::followAttesting()
{
    const bool open = m_state.attestingItem() == m_key;
    if (open && !m_popover && m_attestButton->isVisible())
        openPopover();
    else if (!open && m_popover)
        m_popover->close();
}

void CriterionRow::openPopover()
{
    // The form belongs to the window, which outlives a rebuild of the section under it.
    m_popover = new AttestPopover(m_state, m_taskID, m_index, m_text, window());
    connect(m_popover, &AttestPopover::closed, this, &CriterionRow::popoverClosed);
    HeadlessAnchor::follow(*m_popover, *m_attestButton);
    m_popover->showBeside(QRect(m_attestButton->mapToGlobal(QPoint(0, 0)), m_attestButton->size()));
}

void CriterionRow::popoverClosed()
{
    if (m_popover)
        m_popover->deleteLater();
    m_popover = nullptr;
    if (m_state.attestingItem() == m_key)
        m_state.setAttestingItem(std::nullopt);
}
