#include <TarvoZezuzoz/Views/Settings/MergeHoldBanner.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Models/Shell/LineStop.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/Views/Shared/LineStopViews.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

MergeHoldBanner::MergeHoldBanner(AppState& state, Wire::MergeHold hold, std::function<void()> lift, QWidget* parent)
    : QWidget(parent), m_state(state), m_hold(std::move(hold)), m_lift(std::move(lift))
{
    setObjectName(QStringLiteral("MergeHoldBanner"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* chip = new QWidget(this);
    chip->setObjectName(QStringLiteral("hold.chip"));
    chip->setAutoFillBackground(false);
    Theme::setStyleSheet(*chip, [](Scheme scheme) {
        return QStringLiteral("#hold\\.chip { background: %1; border-radius: 8px; }").arg(LineStopViews::failed().in(scheme).name());
    });
    auto* chipLine = new QHBoxLayout(chip);
    chipLine->setContentsMargins(7, 2, 7, 2);
    chipLine->setSpacing(4);
    chipLine->addWidget(new SymbolView("hand.raised.fill"_symbol, ThemeColor{Rgba::white(1), Rgba::white(1)}, 10, chip));
    chipLine->addWidget(ThemedLabel::line(QStringLiteral("Merges on hold"), ThemeColor{Rgba::white(1), Rgba::white(1)}, Theme::font(10.5, QFont::DemiBold), chip));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(chip, 0, Qt::AlignTop);
    m_detail = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), this, QStringLiteral("hold.detail"));
    m_detail->setLineLimit(2);
    line->addWidget(m_detail, 1);
    m_ages = new ShownAges(
        m_state.clock(), m_state.factory(), [this] { showDetail(); }, this);
    showDetail();
    auto* liftButton = new QPushButton(QStringLiteral("Lift hold"), this);
    liftButton->setObjectName(QStringLiteral("hold.lift"));
    liftButton->setToolTip(QString::fromStdString("Let merges into " + m_hold.repo + " go again; the tasks waiting merge on their own"));
    connect(liftButton, &QPushButton::clicked, this, &MergeHoldBanner::confirmLift);
    line->addWidget(liftButton, 0, Qt::AlignTop);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name == QStringLiteral("LineStoppedBanner.demoLift") && object.typeId() == QMetaType::QString &&
            object.toString().toLower().toStdString() == QString::fromStdString(m_hold.repo).toLower().toStdString())
            confirmLift();
    });
}

void MergeHoldBanner::showDetail()
{
    m_detail->setText(QString::fromStdString(LineStop::detail(m_hold, m_ages->fresh().ago(m_hold.at))));
}

void MergeHoldBanner::confirmLift()
{
    if (m_confirmation)
        return;
    m_confirmation = LineStopViews::liftConfirmation(m_hold, m_lift, window());
    m_confirmation->open();
}

HoldMergesSheet::HoldMergesSheet(const QString& repo, std::function<void(const std::string&)> hold, QWidget* parent)
    : QDialog(parent), m_hold(std::move(hold))
{
    setObjectName(QStringLiteral("HoldMergesSheet"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hold merges into ") + repo);
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(ThemedLabel::line(QStringLiteral("Hold merges into ") + repo, Theme::text, Theme::font(14, QFont::DemiBold), this));
    auto* explanation = ThemedLabel::wrapped(QStringLiteral("Nothing merges into it, on any goal, until someone lifts the hold: auto-merge countdowns stop "
                                                       "and Merge is refused. Tasks keep building and reviewing."),
                                        Theme::textMuted, Theme::font(12), this);
    column->addWidget(explanation);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("hold.reason"));
    m_reason->setPlaceholderText(QStringLiteral("Why? e.g. Incident #42: bad deploy, rolling back"));
    connect(m_reason, &QLineEdit::textEdited, this, &HoldMergesSheet::refresh);
    column->addWidget(m_reason);
    m_tooLong = ThemedLabel::line(QStringLiteral("Keep it to 200 characters."), LineStopViews::failed(), Theme::font(11), this, QStringLiteral("hold.tooLong"));
    column->addWidget(m_tooLong);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("hold.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(QStringLiteral("Hold merges"), this);
    m_confirm->setObjectName(QStringLiteral("hold.confirm"));
    // Return confirms, through the default button, only while the reason may be sent.
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &HoldMergesSheet::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    refresh();
}

void HoldMergesSheet::refresh()
{
    const std::string trimmed = SettingsRules::trimmed(m_reason->text().toStdString());
    m_tooLong->setVisible(SettingsRules::characters(trimmed) > LineStop::reasonLimit);
    m_confirm->setEnabled(LineStop::validReason(m_reason->text().toStdString()).has_value());
}

void HoldMergesSheet::submit()
{
    const auto reason = LineStop::validReason(m_reason->text().toStdString());
    if (!reason)
        return;
    m_hold(*reason);
    accept();
}
