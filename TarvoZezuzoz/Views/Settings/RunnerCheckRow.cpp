#include <TarvoZezuzoz/Views/Settings/RunnerCheckRow.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <variant>

using namespace SymbolLiterals;

namespace {

void showAnswer(SettingsNote& note, const std::string& text, const std::string& machineName)
{
    switch (SettingsRules::checkLook(text, machineName)) {
    case SettingsRules::CheckNote::Look::available:
        return note.set(QString::fromStdString(text), "arrow.down.circle"_symbol, Theme::State::awaitingApproval);
    case SettingsRules::CheckNote::Look::latest:
        return note.set(QString::fromStdString(text), "checkmark.circle"_symbol, Theme::State::merged);
    case SettingsRules::CheckNote::Look::problem:
        break;
    }
    note.set(QString::fromStdString(text), "exclamationmark.triangle"_symbol, Theme::State::cancelled);
}

} // namespace

RunnerCheckRow::RunnerCheckRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RunnerCheckRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_pending = new QWidget(this);
    m_pending->setObjectName(QStringLiteral("runner.check.pending"));
    auto* line = new QHBoxLayout(m_pending);
    settingsRowPadding(*m_pending, *line);
    line->setSpacing(6);
    line->addWidget(new Spinner(12, m_pending));
    line->addWidget(ThemedLabel::line(QStringLiteral("Checking for a runner update\u2026"), Theme::textMuted, Theme::font(12), m_pending), 1);
    stack->addWidget(m_pending);
    m_note = new SettingsNote(QString(), "exclamationmark.triangle"_symbol, Theme::State::cancelled, this);
    m_note->setObjectName(QStringLiteral("runner.check.note"));
    stack->addWidget(m_note);
}

void RunnerCheckRow::bind(const ZezuzozMachines::RunnerCheck& check, const Wire::Machine& machine)
{
    m_pending->setVisible(check.pending());
    m_note->setVisible(!check.pending());
    if (const auto* answered = std::get_if<ZezuzozMachines::RunnerCheck::Answered>(&check.state))
        showAnswer(*m_note, answered->text, machine.name);
    else if (std::holds_alternative<ZezuzozMachines::RunnerCheck::NoAnswer>(check.state))
        m_note->set(QStringLiteral("The factory didn't answer the check. Try again in a moment."), "exclamationmark.triangle"_symbol,
                    Theme::State::cancelled);
}
