#include "ZezuzozSidebar.h"

#include "SidebarFooterSlot.h"
#include "SidebarGoals.h"
#include "SidebarMachines.h"
#include "SidebarNavigation.h"
#include "SidebarPeople.h"
#include "SidebarSectionHeader.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QScrollArea>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

// The collapse button: 28 by 26, 9 pixels from the top and 12 from the trailing edge.
constexpr QSize collapseSize(28, 26);
constexpr int collapseTop = 9;
constexpr int collapseTrailing = 12;

QAbstractButton* makeCollapseButton(QWidget* parent)
{
    ChromeButton::Face face;
    face.symbol = "sidebar.left"_symbol;
    face.symbolSize = 13;
    face.symbolColor = Theme::textMuted;
    face.textColor = Theme::textMuted;
    face.height = collapseSize.height();
    face.leftPadding = 7;
    face.rightPadding = 7;
    auto* button = new ChromeButton(face, parent);
    button->setObjectName(QStringLiteral("sidebar.collapse"));
    button->setFixedSize(collapseSize);
    button->setToolTip(QStringLiteral("Collapse Sidebar (Ctrl+B)"));
    return button;
}

} // namespace

ZezuzozSidebar::ZezuzozSidebar(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("ZezuzozSidebar"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* inside = new QWidget(this);
    auto* stack = new QVBoxLayout(inside);
    stack->setContentsMargins(inset, 0, inset, 0);
    stack->setSpacing(0);
    m_headerSlot = new QVBoxLayout;
    // 48 above the header, clear of the collapse button, and 14 below it.
    m_headerSlot->setContentsMargins(0, 48, 0, 14);
    stack->addLayout(m_headerSlot);
    m_navigation = new SidebarNavigation(state, inside);
    stack->addWidget(m_navigation);
    stack->addWidget(makeSections(inside), 1);
    outer->addWidget(inside, 1);
    // Footers run edge to edge, outside the sidebar's inset.
    m_footers = new QVBoxLayout;
    m_footers->setContentsMargins(0, 0, 0, 0);
    m_footers->setSpacing(0);
    outer->addLayout(m_footers);
    m_collapse = makeCollapseButton(this);
    connect(m_collapse, &QAbstractButton::clicked, this, [this] { m_state.windowLayout().toggleSidebar(); });
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name) {
        if (name == QLatin1String("AppState.demoSettings") && m_state.palette().openSettings)
            m_state.palette().openSettings();
    });
    connect(&state.factory(), &ZezuzozRecords::factoryChanged, this, &ZezuzozSidebar::followSignIn);
    followSignIn();
}

void ZezuzozSidebar::followSignIn()
{
    m_addGoal->refresh();
    m_invite->refresh();
}

QWidget* ZezuzozSidebar::makeSections(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("sidebar.sections"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* sections = new QWidget(scroll);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    m_goals = new SidebarGoals(m_state, sections);
    m_people = new SidebarPeople(m_state, sections);
    m_machines = new SidebarMachines(m_state, sections);
    const auto whenSignedIn = [this] { return signedIn(); };
    m_addGoal = new SidebarSectionHeader(QStringLiteral("Goals"), QStringLiteral("New goal"), [this] {
        if (signedIn())
            m_state.sheets().setGoalSheet(MachineSheet::makeNew());
    }, whenSignedIn, sections);
    column->addWidget(m_addGoal);
    column->addWidget(m_goals);
    m_invite = new SidebarSectionHeader(QStringLiteral("People"), QStringLiteral("Invite people"), [this] { openPeopleSettings(); },
                                        whenSignedIn, sections);
    column->addWidget(m_invite);
    column->addWidget(m_people);
    column->addWidget(new SidebarSectionHeader(QStringLiteral("Machines"), QStringLiteral("Add a machine"), [this] { addMachine(); },
                                               {}, sections));
    column->addWidget(m_machines);
    column->addStretch(1);
    scroll->setWidget(sections);
    // The scroll area fills what it holds with the window's colour; the sidebar's own shows through.
    sections->setAutoFillBackground(false);
    return scroll;
}

void ZezuzozSidebar::setHeader(QWidget* header)
{
    delete m_header;
    m_header = header;
    if (header)
        m_headerSlot->addWidget(header);
}

void ZezuzozSidebar::addFooter(QWidget* footer, FooterEdge edge)
{
    m_footers->addWidget(new SidebarFooterSlot(footer, edge == FooterEdge::divided, inset, this));
}

void ZezuzozSidebar::flush()
{
    m_navigation->flush();
    m_goals->flush();
    m_people->flush();
    m_machines->flush();
}

void ZezuzozSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_collapse->move(width() - collapseTrailing - collapseSize.width(), collapseTop);
    m_collapse->raise();
}

bool ZezuzozSidebar::signedIn() const
{
    return m_state.factory().isSignedIn();
}

void ZezuzozSidebar::openPeopleSettings()
{
    if (!signedIn())
        return;
    m_state.appDefaults().setString(settingsTabKey, "people");
    if (m_state.palette().openSettings)
        m_state.palette().openSettings();
}

void ZezuzozSidebar::addMachine()
{
    if (signedIn())
        m_state.setDestination(Destination(Destination::Kind::machines));
    else
        m_state.sheets().setMachineSheet(MachineSheet::makeNew());
}
