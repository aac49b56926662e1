#include "StrandedBanners.h"

#include "StrandedBannerLook.h"
#include "StrandedRow.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/Banners/StrandedBannerRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;
namespace Look = StrandedBannerLook;
namespace Rules = StrandedBannerRules;

namespace {

constexpr double offlineBannerRadius = 12;
constexpr double taskBannerRadius = 10;

bool strandedBannerNames(const ListChanges& changes, const std::string& id)
{
    return changes.reset || std::ranges::count(changes.updated, id) || std::ranges::count(changes.added, id) || std::ranges::count(changes.removed, id);
}

QString strandedText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Base ------------------------------------------------------------------------------------------------

StrandedBannerBase::StrandedBannerBase(AppState& state, std::string subject, QWidget* parent)
    : QWidget(parent), m_state(state), m_subject(std::move(subject))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, &StrandedBannerBase::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (concerns(changes))
            scheduleRefresh();
    });
}

void StrandedBannerBase::refreshNow()
{
    m_refreshCall.cancel();
    refresh();
}

void StrandedBannerBase::refresh()
{
    delete m_panel;
    m_panel = makePanel();
    setVisible(m_panel != nullptr);
    if (m_panel)
        m_stack->addWidget(m_panel);
}

// Offline machine ---------------------------------------------------------------------------------

OfflineBanner::OfflineBanner(AppState& state, std::string machineID, QWidget* parent) : StrandedBannerBase(state, std::move(machineID), parent)
{
    setObjectName(QStringLiteral("OfflineBanner.") + QString::fromStdString(m_subject));
    refreshNow();
}

// The rows show their tasks' titles and whether they may move.
bool OfflineBanner::concerns(const ListChanges& changes) const
{
    const Machine* machine = m_state.demo().machine(m_subject);
    if (!machine)
        return false;
    const std::vector<Session> stranded = machine->stranded();
    return std::ranges::any_of(stranded, [&](const Session& session) { return strandedBannerNames(changes, session.taskID); });
}

QWidget* OfflineBanner::makePanel()
{
    const Machine* machine = m_state.demo().machine(m_subject);
    if (!machine || machine->stranded().empty())
        return nullptr;
    NativePanel* panel = Look::panel(offlineBannerRadius, this);
    QVBoxLayout* column = Look::column(*panel, 12);
    column->addWidget(heading(panel));
    for (const Session& session : machine->stranded())
        column->addWidget(new StrandedRow(m_state, *machine, session, true, panel));
    auto* footnote = ThemedLabel::wrapped(QString::fromLatin1(Rules::footnote.data(), qsizetype(Rules::footnote.size())), Theme::textFaint,
        Theme::font(11.5), panel, QStringLiteral("offline.footnote"));
    column->addWidget(footnote);
    return panel;
}

QWidget* OfflineBanner::heading(QWidget* panel)
{
    const Machine& machine = *m_state.demo().machine(m_subject);
    auto* holder = new QWidget(panel);
    QHBoxLayout* line = Look::line(8);
    holder->setLayout(line);
    line->addWidget(new SymbolView("wifi.slash"_symbol, Theme::State::cancelled, 13, holder), 0, Qt::AlignVCenter);
    auto* words = Look::line(0);
    words->addWidget(ThemedLabel::line(strandedText(Rules::offlineTitle(machine.id)), Theme::text, Theme::font(13, QFont::DemiBold), holder,
                                       QStringLiteral("offline.title")));
    words->addWidget(ThemedLabel::line(strandedText(Rules::offlineDetail(machine.status, machine.stranded().size())), Theme::textMuted,
                                       Theme::font(13), holder, QStringLiteral("offline.detail")));
    line->addLayout(words);
    line->addStretch(1);
    line->addWidget(new AgentAvatar(machine.owner, 18, false, false, holder), 0, Qt::AlignVCenter);
    return holder;
}

// Locally stranded task ---------------------------------------------------------------------------

StrandedTaskBanner::StrandedTaskBanner(AppState& state, std::string taskID, QWidget* parent) : StrandedBannerBase(state, std::move(taskID), parent)
{
    setObjectName(QStringLiteral("StrandedTaskBanner"));
    refreshNow();
}

bool StrandedTaskBanner::concerns(const ListChanges& changes) const
{
    return strandedBannerNames(changes, m_subject);
}

QWidget* StrandedTaskBanner::makePanel()
{
    const std::optional<MachineSession> stranded = m_state.demo().stranded(m_subject);
    if (!stranded || !m_state.taskSource().task(m_subject))
        return nullptr;
    NativePanel* panel = Look::panel(taskBannerRadius, this);
    QVBoxLayout* column = Look::column(*panel, 10);
    QHBoxLayout* heading = Look::line(8);
    heading->addWidget(new SymbolView("wifi.slash"_symbol, Theme::State::cancelled, 13, panel), 0, Qt::AlignVCenter);
    heading->addWidget(ThemedLabel::line(strandedText(Rules::taskBannerTitle(stranded->machine.id)), Theme::text, Theme::font(13, QFont::DemiBold),
                                         panel, QStringLiteral("strandedTask.title")));
    heading->addWidget(ThemedLabel::line(strandedText(Rules::taskBannerLastSeen(stranded->session.stranded)), Theme::textMuted, Theme::font(12),
                                         panel, QStringLiteral("strandedTask.lastSeen")));
    heading->addStretch(1);
    column->addLayout(heading);
    column->addWidget(new StrandedRow(m_state, stranded->machine, stranded->session, false, panel));
    return panel;
}

// Live task whose machine went away --------------------------------------------------------------

LiveStrandedBanner::LiveStrandedBanner(AppState& state, std::string taskID, QWidget* parent) : StrandedBannerBase(state, std::move(taskID), parent)
{
    setObjectName(QStringLiteral("LiveStrandedBanner"));
    // The machine's record decides the banner, and it comes with the client's machines, not its tasks.
    connect(&m_state.factory(), &ZezuzozRecords::machinesChanged, this, &LiveStrandedBanner::scheduleRefresh);
    connect(&m_state.factory(), &ZezuzozRecords::machineAgesChanged, this, &LiveStrandedBanner::scheduleRefresh);
    refreshNow();
}

bool LiveStrandedBanner::concerns(const ListChanges& changes) const
{
    return strandedBannerNames(changes, m_subject);
}

QWidget* LiveStrandedBanner::makePanel()
{
    const std::optional<LiveStranding> stranding = m_state.demo().liveStranded(m_subject);
    const ZezuzozTask* task = m_state.taskSource().task(m_subject);
    if (!stranding || !task)
        return nullptr;
    NativePanel* panel = Look::panel(taskBannerRadius, this);
    QVBoxLayout* column = Look::column(*panel, 10);
    QHBoxLayout* heading = Look::line(8);
    const Symbol icon = Rules::showsPauseIcon(stranding->why) ? "pause.circle"_symbol : "wifi.slash"_symbol;
    auto* mark = new SymbolView(icon, Theme::State::cancelled, 13, panel);
    mark->setObjectName(QStringLiteral("liveStranded.icon"));
    heading->addWidget(mark, 0, Qt::AlignVCenter);
    heading->addWidget(ThemedLabel::line(strandedText(Rules::liveTitle(stranding->name, stranding->why, task->state)), Theme::text,
                                         Theme::font(13, QFont::DemiBold), panel, QStringLiteral("liveStranded.title")));
    const std::optional<std::string> age =
        stranding->lastSeen ? std::optional(LiveAdapter::ago(*stranding->lastSeen, m_state.clock().wallNow())) : std::nullopt;
    if (const std::optional<std::string> lastSeen = Rules::liveLastSeen(age)) {
        heading->addWidget(
            ThemedLabel::line(strandedText(*lastSeen), Theme::textMuted, Theme::font(12), panel, QStringLiteral("liveStranded.lastSeen")));
        refreshAgeLater();
    }
    heading->addStretch(1);
    column->addLayout(heading);

    QHBoxLayout* body = Look::line(10);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    const Rules::PushLine push = Rules::livePushLine(task->pushed, task->state);
    lines->addWidget(Look::symbolLabel(push.safe ? "checkmark.icloud"_symbol : "exclamationmark.icloud"_symbol, strandedText(push.text),
                                       push.safe ? Theme::State::merged : Theme::State::awaitingApproval, "liveStranded.push", panel));
    auto* wait = ThemedLabel::wrapped(strandedText(Rules::liveWaitLine(stranding->name)), Theme::textMuted, Theme::font(11.5), panel,
        QStringLiteral("liveStranded.wait"));
    lines->addWidget(wait);
    body->addLayout(lines, 1);
    body->addSpacing(8);
    auto* resume = new StrandedButton(QStringLiteral("Resume elsewhere"), true, 12, panel);
    resume->setObjectName(QStringLiteral("liveStranded.resume"));
    connect(resume, &QAbstractButton::clicked, this, [this] { m_state.demo().resumeElsewhere(m_subject); });
    body->addWidget(resume, 0, Qt::AlignTop);
    column->addLayout(body);
    return panel;
}

// "just now" turns into an age, and the age grows, with nothing else changing.
void LiveStrandedBanner::refreshAgeLater()
{
    if (m_ageRefreshDue)
        return;
    m_ageRefreshDue = true;
    m_state.clock().after(std::chrono::duration_cast<std::chrono::milliseconds>(ageRefresh), this, [this] {
        m_ageRefreshDue = false;
        scheduleRefresh();
    });
}
