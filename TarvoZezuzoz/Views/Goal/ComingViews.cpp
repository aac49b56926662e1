#include "ComingViews.h"

#include <TarvoZezuzoz/Components/EmptyState.h>

#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace ComingViews {
namespace {

void fill(QWidget& holder, const QString& view, EmptyState state)
{
    holder.setObjectName(view);
    auto* layout = new QVBoxLayout(&holder);
    layout->addStretch(1);
    auto* empty = new EmptyStateView(std::move(state), &holder);
    empty->setObjectName(QStringLiteral("page.empty"));
    layout->addWidget(empty, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QWidget* page(const QString& view, EmptyState state, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    fill(*holder, view, std::move(state));
    return holder;
}

} // namespace

QWidget* riskPolicyPopover(QWidget* anchor)
{
    QWidget* shown = page(QStringLiteral("RiskPolicyEditor"),
                          EmptyState{QStringLiteral("Risk Policy"), "lock.shield"_symbol, std::nullopt, std::nullopt, std::nullopt}, anchor);
    shown->setWindowFlags(Qt::Popup);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setAutoFillBackground(true);
    shown->setMinimumSize(360, 240);
    return shown;
}

} // namespace ComingViews
