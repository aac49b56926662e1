#include "StrandedRow.h"

#include "StrandedBannerLook.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/Banners/StrandedBannerRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;
namespace Look = StrandedBannerLook;
namespace Rules = StrandedBannerRules;

StrandedRow::StrandedRow(AppState& state, Machine machine, Session session, bool showsOpen, QWidget* parent)
    : QWidget(parent), m_state(state), m_machine(std::move(machine)), m_session(std::move(session)), m_showsOpen(showsOpen)
{
    setObjectName(QStringLiteral("strandedRow.") + QString::fromStdString(m_session.taskID));
    const ZezuzozTask* task = m_state.taskSource().task(m_session.taskID);
    setVisible(task != nullptr);
    if (task)
        build(*task);
}

void StrandedRow::build(const ZezuzozTask& task)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (task.agent)
        row->addWidget(new AgentAvatar(*task.agent, 22, false, false, this), 0, Qt::AlignTop);
    auto* details = new QVBoxLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    details->addWidget(titleLine(task));
    details->addWidget(safetyLine());
    const Rules::OutlookFacts facts{task.shareable, m_session.stranded ? m_session.stranded->autoResumeIn : std::nullopt, m_machine.id,
                                    LocalOwnership::isMine(m_machine.owner), m_machine.owner.firstName()};
    auto* outlook = ThemedLabel::wrapped(QString::fromStdString(Rules::outlook(facts)), Theme::textMuted, Theme::font(11.5), this,
        QStringLiteral("stranded.outlook"));
    details->addWidget(outlook);
    row->addLayout(details, 1);
    row->addSpacing(8);
    row->addWidget(buttons(task), 0, Qt::AlignTop);
}

QWidget* StrandedRow::titleLine(const ZezuzozTask& task)
{
    auto* holder = new QWidget(this);
    auto* line = Look::line(6);
    holder->setLayout(line);
    line->addWidget(
        ThemedLabel::line(QString::fromStdString(task.id), Theme::textMuted, Theme::monospacedFont(11.5), holder, QStringLiteral("stranded.id")));
    auto* title = ThemedLabel::elided(QString::fromStdString(task.title), Theme::text, Theme::font(13, QFont::Medium), holder,
        QStringLiteral("stranded.title"));
    line->addWidget(title, 1);
    return holder;
}

// With no stranded record the labels are empty, as nothing is known of what was kept.
QWidget* StrandedRow::safetyLine()
{
    auto* holder = new QWidget(this);
    auto* line = Look::line(12);
    holder->setLayout(line);
    const QString checkpoint = m_session.stranded ? QString::fromStdString(m_session.stranded->checkpoint) : QString();
    line->addWidget(Look::symbolLabel("checkmark.icloud"_symbol, checkpoint, Theme::State::merged, "stranded.checkpoint", holder));
    if (m_session.stranded)
        if (const std::optional<std::string> unpushed = Rules::unpushedLabel(*m_session.stranded))
            line->addWidget(Look::symbolLabel("exclamationmark.icloud"_symbol, QString::fromStdString(*unpushed), Theme::State::awaitingApproval,
                                              "stranded.unpushed", holder));
    line->addStretch(1);
    return holder;
}

QWidget* StrandedRow::buttons(const ZezuzozTask& task)
{
    auto* holder = new QWidget(this);
    auto* line = Look::line(6);
    holder->setLayout(line);
    if (m_showsOpen) {
        auto* openButton = new StrandedButton(QStringLiteral("Open"), false, 10, holder);
        openButton->setObjectName(QStringLiteral("stranded.open"));
        connect(openButton, &QAbstractButton::clicked, this, [this, id = task.id] {
            if (const ZezuzozTask* shown = m_state.taskSource().task(id))
                open(*shown);
        });
        line->addWidget(openButton);
    }
    if (Rules::offersResumeElsewhere(m_session.kind, LocalOwnership::isMine(m_machine.owner))) {
        auto* resume = new StrandedButton(QStringLiteral("Resume elsewhere"), true, 10, holder);
        resume->setObjectName(QStringLiteral("stranded.resume"));
        connect(resume, &QAbstractButton::clicked, this, [this, id = task.id] { m_state.demo().resumeElsewhere(id); });
        line->addWidget(resume);
    }
    return holder;
}

void StrandedRow::open(const ZezuzozTask& task)
{
    m_state.setDestination(Destination(Destination::Kind::goal, task.goalID));
    m_state.openFocus(task.id);
}
