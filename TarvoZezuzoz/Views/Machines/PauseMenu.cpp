#include "PauseMenu.h"

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace PauseMenuLook {

constexpr double corner = 7;
constexpr double glyph = 12;

QString actionName(PauseMenuRules::Choice choice)
{
    using Choice = PauseMenuRules::Choice;
    switch (choice) {
    case Choice::forAnHour: return QStringLiteral("pause.forAnHour");
    case Choice::untilTomorrow: return QStringLiteral("pause.untilTomorrow");
    case Choice::untilResumed: return QStringLiteral("pause.untilResumed");
    case Choice::handOff: return QStringLiteral("pause.handOff");
    case Choice::resume: return QStringLiteral("pause.resume");
    }
    return {};
}

} // namespace PauseMenuLook

PauseMenu::PauseMenu(AppState& state, std::string machineID, QWidget* parent)
    : QToolButton(parent), m_state(state), m_machineID(std::move(machineID)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("machine.pause"));
    m_menu->setObjectName(QStringLiteral("machine.pause.menu"));
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The machine may have changed while the menu was closed and the refresh not yet run.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_refreshCall.flush(); });
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void PauseMenu::refresh()
{
    const Machine* machine = m_state.demo().machine(m_machineID);
    setVisible(machine != nullptr);
    if (!machine)
        return;
    m_paused = machine->pause.has_value();
    const QString tip = QString::fromStdString(PauseMenuRules::tooltip(m_paused, m_machineID));
    setToolTip(tip);
    setAccessibleName(tip);
    rebuildMenu();
    update();
}

void PauseMenu::rebuildMenu()
{
    m_menu->clear();
    for (const PauseMenuRules::Section& section : PauseMenuRules::sections(m_paused)) {
        if (section.heading)
            m_menu->addSection(QString::fromStdString(*section.heading));
        else if (!m_menu->isEmpty())
            m_menu->addSeparator();
        for (const PauseMenuRules::Choice choice : section.choices) {
            QAction* action = m_menu->addAction(QString::fromStdString(PauseMenuRules::title(choice)));
            action->setObjectName(PauseMenuLook::actionName(choice));
            connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
        }
    }
}

void PauseMenu::choose(PauseMenuRules::Choice choice)
{
    // The machine may have been paused, resumed or removed since the menu was drawn: only a choice
    // it offers now is made.
    const Machine* machine = m_state.demo().machine(m_machineID);
    if (!machine || !PauseMenuRules::offers(machine->pause.has_value(), choice))
        return;
    if (const auto arguments = PauseMenuRules::pauseArguments(choice, m_state.clock().wallNow()))
        m_state.demo().pauseMachine(m_machineID, arguments->until, arguments->handOff);
    else
        m_state.demo().resumeMachine(m_machineID);
}

QSize PauseMenu::sizeHint() const
{
    return {side, side};
}

void PauseMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), PauseMenuLook::corner, PauseMenuLook::corner);
    painter.fillPath(box, Theme::fill.in(*this));
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent.in(*this), 1.5));
        painter.drawPath(box);
    }
    const Symbol symbol = m_paused ? "play.fill"_symbol : "pause"_symbol;
    const ThemeColor color = m_paused ? Theme::accent : Theme::textMuted;
    const QPixmap glyph = Icons::pixmap(symbol, color.in(*this), PauseMenuLook::glyph, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - PauseMenuLook::glyph) / 2, (height() - PauseMenuLook::glyph) / 2), glyph);
}
