#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/MergeGateRows.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/InFlight.h>

#include <QHBoxLayout>

namespace {

constexpr double gateRowFontSize = 12;
constexpr double gateRowSymbolSize = 11.5;
constexpr int gateRowSpacing = 7;
constexpr double statusRowFontSize = 11.5;
constexpr double statusRowSymbolSize = 10.5;
constexpr int statusRowSpacing = 5;

Symbol gateRowSymbolOf(const std::string& name)
{
    return Icons::find(name).value_or(Icons::symbols.front());
}

} // namespace

ThemeColor themeColor(GateTone tone)
{
    switch (tone) {
    case GateTone::text:
        return Theme::text;
    case GateTone::muted:
        return Theme::textMuted;
    case GateTone::faint:
        return Theme::textFaint;
    case GateTone::merged:
        return Theme::State::merged;
    case GateTone::failed:
        return Theme::State::cancelled;
    case GateTone::caution:
        return Theme::State::awaitingApproval;
    case GateTone::approve:
        return Theme::approve;
    }
    return Theme::text;
}

MergeGateContext mergeGateContext(const AppState& state, const ZezuzozTask& task)
{
    using Kind = InFlight::Kind;
    MergeGateContext context;
    context.task = task;
    context.gate = state.operations().mergeGate(task);
    context.me = state.taskSource().me();
    context.risk = state.operations().risk(task);
    context.policyAutoMerges = state.policyInForce().autoMerges;
    context.autoMerging = state.operations().autoMerging().contains(task.id);
    context.mergeInFlight = state.isInFlight(task.id, Kind::merge);
    context.holdInFlight = state.isInFlight(task.id, Kind::holdMerge);
    context.approveInFlight = state.isInFlight(task.id, Kind::approveChanges);
    context.mergingAsState = state.operations().isMerging(task, state.clock().wallNow());
    context.repoHold = state.operations().mergeHold(task);
    return context;
}

GateRowView::GateRowView(const GateRow& row, QWidget* parent) : QWidget(parent), m_row(row)
{
    setObjectName(QStringLiteral("gate.row.") + QString::fromStdString(row.label));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gateRowSpacing);
    const QFont font = Theme::font(gateRowFontSize);
    auto* symbol = new SymbolView(gateRowSymbolOf(gateRowSymbol(row)), themeColor(gateRowSymbolTone(row)), gateRowSymbolSize, this);
    symbol->setObjectName(QStringLiteral("gate.symbol"));
    layout->addWidget(symbol);
    layout->addWidget(new ThemedLabel(QString::fromStdString(row.label), Theme::text, font, this));
    layout->addStretch(1);
    auto* detail = new ThemedLabel(QString::fromStdString(row.detail), themeColor(gateRowDetailTone(row)), font, this);
    detail->setObjectName(QStringLiteral("gate.detail"));
    layout->addWidget(detail);
}

StatusRowView::StatusRowView(const StatusLine& line, QWidget* parent)
    : QWidget(parent),
      m_line(line),
      m_symbol(new SymbolView(gateRowSymbolOf(line.symbol), themeColor(line.tone), statusRowSymbolSize, this)),
      m_text(new ThemedLabel(QString::fromStdString(line.text), themeColor(line.tone), Theme::font(statusRowFontSize), this))
{
    setObjectName(QStringLiteral("gate.status"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(statusRowSpacing);
    m_text->setObjectName(QStringLiteral("gate.status.text"));
    m_text->setWordWrap(true);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1, Qt::AlignTop);
}

void StatusRowView::setLine(const StatusLine& line)
{
    if (line == m_line)
        return;
    m_line = line;
    m_symbol->setSymbol(gateRowSymbolOf(line.symbol));
    m_symbol->setColor(themeColor(line.tone));
    m_text->setColor(themeColor(line.tone));
    m_text->setText(QString::fromStdString(line.text));
}

QString StatusRowView::text() const
{
    return m_text->text();
}
