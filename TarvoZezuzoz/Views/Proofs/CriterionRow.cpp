#include "CriterionRow.h"

#include "AttestPopover.h"
#include "CriterionMark.h"
#include "EvidenceView.h"
#include "ProofLooks.h"
#include "ScreenshotProof.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/Layout/KeptHeightsLayout.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/Proofs/CriterionText.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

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

// Every row but the first has a hairline in its top pixel.
int hairlineHeight(std::size_t index)
{
    return index > 0 ? 1 : 0;
}

} // namespace

CriterionRow::CriterionRow(AppState& state, std::string taskID, std::size_t index, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_taskID(std::move(taskID)),
      m_index(index),
      m_key(ProofRules::criterionKey(m_taskID, index)),
      m_mark(new CriterionMark(this)),
      m_textLabel(new ThemedLabel({}, Theme::text, Theme::font(12.5), this)),
      m_kindChip(new CapsuleBadge(kindChipStyle(m_chipKind), this)),
      m_statusLabel(new ThemedLabel({}, Theme::textFaint, Theme::font(11), this)),
      m_attestButton(new TextButton(tr("Attest"), this))
{
    setObjectName(QStringLiteral("CriterionRow"));
    auto* row = new KeptHeightsLayout<QHBoxLayout>(this);
    row->setContentsMargins(12, 10 + hairlineHeight(index), 12, 10);
    row->setSpacing(10);
    row->addWidget(m_mark, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(7);
    m_textLabel->setObjectName(QStringLiteral("criterion.text"));
    m_textLabel->setWordWrap(true);
    // Agent text renders its inline Markdown but opens nothing by itself: only a web address goes on
    // to the app's opener, so a link cannot start a local program.
    m_textLabel->setOpenExternalLinks(false);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(m_textLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        if (HandOff::isWebAddress(QUrl(link)))
            m_state.operations().openInBrowser(QUrl(link));
    });
    column->addWidget(m_textLabel);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_kindChip->setObjectName(QStringLiteral("criterion.kind"));
    chips->addWidget(m_kindChip);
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

    connect(m_attestButton, &QAbstractButton::clicked, this, [this] {
        m_state.popovers().setAttestReason({});
        m_state.popovers().setAttestingItem(m_key);
    });
    connect(&m_state.popovers(), &TaskPopovers::changed, this, &CriterionRow::followAttesting);
}

void CriterionRow::bind(const ZezuzozTask& task, const DoneCriterion& criterion)
{
    const bool attestable = ProofRules::canAttest(task, criterion);
    m_attestButton->setVisible(attestable);
    if (m_shown == criterion)
        return followAttesting();
    const ProofRules::CriterionLook look = ProofRules::criterionLook(criterion);
    if (!m_shown || m_shown->text != criterion.text)
        showText(criterion.text);
    m_mark->setStatus(criterion.status, look);
    m_statusLabel->setText(QString::fromUtf8(look.label.data(), static_cast<qsizetype>(look.label.size())));
    m_statusLabel->setColor(ProofLooks::color(look.tone));
    if (criterion.proof != m_chipKind) {
        m_chipKind = criterion.proof;
        m_kindChip->setStyle(kindChipStyle(m_chipKind));
    }
    showEvidence(criterion.evidence);
    m_shown = criterion;
    followAttesting();
}

// Markdown is parsed into a document of its own, so a text without any is shown as the plain text
// it is, which looks the same.
void CriterionRow::showText(const std::string& text)
{
    m_text = text;
    m_textLabel->setTextFormat(CriterionText::mayHoldMarkdown(text) ? Qt::MarkdownText : Qt::PlainText);
    m_textLabel->setText(QString::fromStdString(text));
}

// A row asks for the room of the widest proof beside its mark, whatever it holds: its text wraps to
// any width, and the card takes the width its page gives it. A row asking for the width of its parts
// changed the card's preferred width whenever a proof loaded, and every row's text was laid out
// again at that width to answer it.
QSize CriterionRow::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    const int width = margins.left() + m_mark->width() + layout()->spacing() + ScreenshotProof::widest + margins.right();
    return {width, heightForWidth(width)};
}

void CriterionRow::paintEvent(QPaintEvent*)
{
    if (hairlineHeight(m_index) > 0)
        QPainter(this).fillRect(QRect(hairlineInset, 0, width() - hairlineInset, hairlineHeight(m_index)), Theme::border.in(*this));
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
    const bool open = m_state.popovers().attestingItem() == m_key;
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
    if (m_state.popovers().attestingItem() == m_key)
        m_state.popovers().setAttestingItem(std::nullopt);
}
