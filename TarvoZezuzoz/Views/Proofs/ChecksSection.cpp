#include "ChecksSection.h"

#include "ProofLooks.h"
#include "WaiveCheckSheet.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int checksInset = 36;

QString shown(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A row with its inset hairline above it unless it is the first.
QVBoxLayout* rowWithHairline(QWidget* row, bool first)
{
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (!first) {
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(checksInset, 0, 0, 0);
        inset->addWidget(new Hairline(false, row));
        outer->addLayout(inset);
    }
    return outer;
}

QWidget* ranRow(const CICheck& check, bool first, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("checks.ran"));
    QVBoxLayout* outer = rowWithHairline(row, first);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(10);
    const ProofRules::CheckLook look = ProofRules::ranCheckLook(check.status);
    line->addWidget(new SymbolView(ProofLooks::symbol(look.symbol), ProofLooks::color(look.tone), 13, row));
    line->addWidget(ThemedLabel::line(QString::fromStdString(check.name), Theme::text, Theme::monospacedFont(12.5), row));
    line->addStretch(1);
    auto* label = ThemedLabel::line(shown(look.label), Theme::textMuted, Theme::font(11.5), row);
    label->setObjectName(QStringLiteral("checks.ran.status"));
    line->addWidget(label);
    auto* body = new QWidget(row);
    body->setMinimumHeight(36);
    body->setLayout(line);
    outer->addWidget(body);
    return row;
}

} // namespace

NotRunRow::NotRunRow(const Wire::TaskNotRun& check, bool first, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checks.notRun"));
    QVBoxLayout* outer = rowWithHairline(this, first);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 9, 12, 9);
    line->setSpacing(10);
    const ProofRules::CheckLook look = ProofRules::notRunLook(check.status);
    auto* icon = new SymbolView(ProofLooks::symbol(look.symbol), ProofLooks::color(look.tone), 13, this);
    icon->setObjectName(QStringLiteral("notRun.icon"));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* command = ThemedLabel::line(QString::fromStdString(check.command), ProofLooks::color(ProofRules::notRunCommandTone(check)),
                          Theme::monospacedFont(12.5), this);
    command->setObjectName(QStringLiteral("notRun.command"));
    texts->addWidget(command);
    auto* why = ThemedLabel::wrapped(QString::fromStdString(ProofRules::notRunWhy(check)), ProofLooks::color(ProofRules::notRunWhyTone(check)),
        Theme::font(11.5), this);
    why->setObjectName(QStringLiteral("notRun.why"));
    texts->addWidget(why);
    if (const auto waiver = ProofRules::waiverLine(check)) {
        auto* line2 = ThemedLabel::wrapped(QString::fromStdString(*waiver), Theme::textMuted, Theme::font(11.5), this);
        line2->setObjectName(QStringLiteral("notRun.waiver"));
        texts->addWidget(line2);
    }
    line->addLayout(texts, 1);
    if (const auto link = ProofRules::runLink(check)) {
        auto* view = new TextButton(tr("View run"), this);
        view->setObjectName(QStringLiteral("notRun.viewRun"));
        view->setFont(Theme::font(11.5));
        view->setToolTip(QString::fromStdString(*link));
        connect(view, &QAbstractButton::clicked, this, [this, address = QString::fromStdString(*link)] { emit runOpened(address); });
        line->addWidget(view, 0, Qt::AlignTop);
    }
    if (ProofRules::canWaive(check)) {
        auto* waive = new QPushButton(tr("Waive…"), this);
        waive->setObjectName(QStringLiteral("notRun.waive"));
        waive->setFont(Theme::font(11.5));
        waive->setToolTip(tr("Waive this check with a note saying why it's fine without it."));
        connect(waive, &QPushButton::clicked, this, &NotRunRow::waiveAsked);
        line->addWidget(waive, 0, Qt::AlignTop);
    } else if (check.status == Wire::NotRunStatus::waived) {
        auto* waived = ThemedLabel::line(tr("Waived"), Theme::textMuted, Theme::font(11.5), this);
        waived->setObjectName(QStringLiteral("notRun.waived"));
        line->addWidget(waived, 0, Qt::AlignTop);
    }
    outer->addLayout(line);
}

ChecksSection::ChecksSection(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_taskID(std::move(taskID)),
      m_summary(ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5, QFont::Medium), this)),
      m_card(new CardFrame(10, Theme::cardBG, Theme::stroke, this)),
      m_note(ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), this))
{
    setObjectName(QStringLiteral("ChecksSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SectionLabel(tr("Checks"), this));
    m_summary->setObjectName(QStringLiteral("checks.summary"));
    heading->addWidget(m_summary);
    heading->addStretch(1);
    column->addLayout(heading);
    m_card->setObjectName(QStringLiteral("checks.card"));
    QVBoxLayout* rows = m_card->stack({}, 0);
    m_rows.emplace(*rows);
    column->addWidget(m_card);
    m_note->setObjectName(QStringLiteral("checks.autoMerge"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    TaskCardsSupport::followTask(m_state, m_taskID, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void ChecksSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task && !task->checksNotRun.empty());
    if (!task)
        return;
    const std::vector<CICheck> ran = task->pr ? task->pr->checks : std::vector<CICheck>{};
    m_summary->setText(QString::fromStdString(ProofRules::checksSummary(ran, task->checksNotRun)));
    const auto note = ProofRules::autoMergeNote(task->checksNotRun);
    m_note->setText(note ? QString::fromStdString(*note) : QString());
    m_note->setVisible(note.has_value());
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < ran.size(); ++index)
        keys.push_back(m_rows->versioned("ran#" + std::to_string(index), ran[index]));
    for (std::size_t index = 0; index < task->checksNotRun.size(); ++index) {
        const Wire::TaskNotRun& check = task->checksNotRun[index];
        const auto shownValue = std::make_tuple(check.command, std::string(check.status.rawValue()), check.reason, check.machine, check.note,
                                                check.by, check.cover, check.url);
        keys.push_back(m_rows->versioned("notRun#" + std::to_string(index), shownValue));
    }
    const std::size_t ranCount = ran.size();
    m_rows->show(keys, [&](const std::string& key) -> QWidget* {
        const std::size_t index = std::stoul(key.substr(key.find('#') + 1));
        if (key.starts_with("ran#"))
            return ranRow(ran[index], index == 0, m_card);
        auto* row = new NotRunRow(task->checksNotRun[index], index == 0 && ranCount == 0, m_card);
        const std::string command = task->checksNotRun[index].command;
        connect(row, &NotRunRow::waiveAsked, this, [this, command] { waive(command); });
        connect(row, &NotRunRow::runOpened, this, [this](const QString& address) { m_state.operations().openInBrowser(QUrl(address)); });
        return row;
    });
}

WaiveCheckSheet* ChecksSection::waive(const std::string& command)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || m_sheet)
        return m_sheet;
    const auto check = std::ranges::find(task->checksNotRun, command, &Wire::TaskNotRun::command);
    if (check == task->checksNotRun.end())
        return nullptr;
    // The sheet belongs to the window and reaches the state, not this section, which an update of
    // the task may take away while the sheet is open.
    QPointer<AppState> state(&m_state);
    m_sheet = new WaiveCheckSheet(
        check->command, check->reason,
        [state, id = m_taskID, command](const std::string& note) { return state && state->operations().waiveCheck(id, command, note); }, window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    WindowSheet::present(*m_sheet, *window());
    return m_sheet;
}
