#include "ComingViews.h"

#include <TarvoZezuzoz/Components/EmptyState.h>

#include <QDialog>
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

} // namespace

QDialog* recurringSheet(const QString& goalName, QWidget* parent)
{
    auto* sheet = new QDialog(parent);
    fill(*sheet, QStringLiteral("RecurringSheet"),
         EmptyState{QStringLiteral("Scheduled"), "clock"_symbol, goalName, std::nullopt, std::nullopt});
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setMinimumSize(480, 320);
    return sheet;
}

} // namespace ComingViews
