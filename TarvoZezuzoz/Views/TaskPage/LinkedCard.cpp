#include "LinkedCard.h"

#include <TarvoZezuzoz/Components/ClickableRow.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/TaskPage/LinkedTickets.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Intake/IntakeParts.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace LinkedCardParts {

std::string shownKey(const ZezuzozTask& task, const IntakeRequest* origin, bool toggles)
{
    std::string key = origin ? LinkedTickets::requestedBy(*origin) + LinkedTickets::threadLine(*origin) : std::string();
    key += toggles ? "|t" : "|r";
    for (const TicketLink& ticket : task.tickets)
        key += "|" + ticket.id() + ticket.title + ticket.status + (ticket.asContext ? "1" : "0");
    return key;
}

} // namespace LinkedCardParts

LinkedCard::LinkedCard(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("LinkedCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(new SectionLabel(QStringLiteral("Linked"), this));
    // No "+" to link a ticket here: linking happens where the task is written.
    header->addStretch(1);
    m_column->addLayout(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    m_column->addLayout(m_rows);
    m_footer = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), this, QStringLiteral("linked.footer"));
    m_column->addWidget(m_footer);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&m_state.demo(), &DemoOrganisation::changed, this, [this] { m_refresh.schedule(); });
    for (const auto signal : {&ZezuzozRecords::intakeChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refresh.schedule(); });
    refresh();
}

LinkedCard::~LinkedCard() = default;

QWidget* LinkedCard::originRow(QWidget* parent)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const IntakeRequest* origin = task && task->intakeID ? m_state.demo().intakeRequest(*task->intakeID) : nullptr;
    const std::string requestID = origin->id;
    // The whole origin row takes the click, gaps included.
    auto* row = new ClickableRow(
        [this, requestID] {
            AppState& state = m_state;
            state.demo().setSelectedIntake(requestID);
            state.closeFocus();
            state.setDestination(Destination(Destination::Kind::intake));
        },
        parent);
    row->setObjectName(QStringLiteral("linked.origin"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new SourceGlyph(std::string(IntakeRules::glyph(origin->source)), ThemeColor::of(IntakeRules::color(origin->source)), 18, row),
                    0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The side column is narrow: the origin's lines wrap rather than run under its edge.
    auto* by = ThemedLabel::wrapped(QString::fromStdString(LinkedTickets::requestedBy(*origin)), Theme::text, Theme::font(12.5, QFont::Medium), row, QStringLiteral("linked.requestedBy"));
    texts->addWidget(by);
    auto* thread = ThemedLabel::wrapped(QString::fromStdString(LinkedTickets::threadLine(*origin)), Theme::textMuted, Theme::font(11.5), row, QStringLiteral("linked.thread"));
    texts->addWidget(thread);
    line->addLayout(texts, 1);
    line->addSpacing(4);
    line->addWidget(new SymbolView("arrow.up.right"_symbol, Theme::textMuted, 10.5, row), 0, Qt::AlignTop);
    return row;
}

void LinkedCard::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const IntakeRequest* origin = task->intakeID ? m_state.demo().intakeRequest(*task->intakeID) : nullptr;
    const bool toggles = m_state.demo().canToggleTicketContext();
    const std::string footer = LinkedTickets::footer(*task);
    m_footer->setText(QString::fromStdString(footer));
    m_footer->setVisible(!footer.empty());
    const std::string key = LinkedCardParts::shownKey(*task, origin, toggles);
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* gone = item->widget())
            KeyedWidgets::letGo(gone);
        delete item;
    }
    if (origin)
        m_rows->addWidget(originRow(this));
    for (const TicketLink& ticket : task->tickets) {
        const std::string taskID = task->id;
        const std::string ticketKey = ticket.key;
        // Signed in, whether the agent reads a ticket is the factory's to say: the eye only tells.
        std::function<void()> toggle;
        if (toggles)
            toggle = [this, taskID, ticketKey] { m_state.demo().toggleTicketContext(taskID, ticketKey); };
        auto* row = new TicketRow(ticket, std::move(toggle), this);
        row->setObjectName(QStringLiteral("linked.ticket.") + QString::fromStdString(ticket.key));
        m_rows->addWidget(row);
    }
}
