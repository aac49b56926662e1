#include <TarvoZezuzoz/Views/HoverCards/PersonHover.h>

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/HoverCards/DueTimer.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>

#include <QEvent>

namespace {

QDateTime localNow(const Clock& clock)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count());
}

// The first name the notice carries; a missing or non-text entry names no one.
std::optional<std::string> demoName(const QVariantMap& details)
{
    const QVariant word = details.value(QStringLiteral("name"));
    if (word.typeId() == QMetaType::QString)
        return word.toString().toStdString();
    return std::nullopt;
}

} // namespace

PersonHover* PersonHover::attach(QWidget* anchor, AppState& state, PersonCard card)
{
    return new PersonHover(*anchor, state, std::move(card));
}

PersonHover::PersonHover(QWidget& anchor, AppState& state, PersonCard card)
    : QObject(&anchor), m_anchor(anchor), m_state(state), m_card(std::move(card)), m_timing(state.clock()),
      m_timer(new DueTimer(state.clock(), [this] { settle(); }, this))
{
    m_anchor.setAttribute(Qt::WA_Hover);
    m_anchor.installEventFilter(this);
    connect(&m_state.script(), &ScriptPlayer::posted, this,
            [this](const QString& name, const QVariant&, const QVariantMap& details) { demoPosted(name, details); });
}

void PersonHover::setCard(PersonCard card)
{
    m_card = std::move(card);
    if (m_popover) {
        close();
        open();
    }
}

bool PersonHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_anchor)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        m_timing.enter();
        m_timer->follow(m_timing.due());
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        m_timing.leave();
        apply();
        break;
    default:
        break;
    }
    return false;
}

void PersonHover::demoPosted(const QString& name, const QVariantMap& details)
{
    if (name != QLatin1String(demoHover) || !m_anchor.isVisible())
        return;
    const std::optional<std::string> named = demoName(details);
    m_timing.demo(demoNamesPerson(named ? std::optional<std::string_view>(*named) : std::nullopt, m_card.person));
    apply();
}

void PersonHover::settle()
{
    m_timing.settle();
    m_timer->follow(m_timing.due());
    apply();
}

void PersonHover::apply()
{
    if (m_timing.shown() && !m_popover)
        open();
    else if (!m_timing.shown() && m_popover)
        close();
}

void PersonHover::open()
{
    m_popover = new HoverPopover(m_anchor, new PersonHoverCard(m_card, localNow(m_state.clock())));
    m_popover->setObjectName(QStringLiteral("personHoverPopover"));
    m_popover->setClosesOnOutsideClick(true);
    connect(m_popover, &HoverPopover::closedFromOutside, this, [this] {
        m_timing.close();
        apply();
    });
    m_popover->present(m_anchor.rect(), HoverPopover::Side::trailing);
    m_recorded = m_anchor.rect();
    HeadlessAnchor::record(m_anchor, m_recorded);
}

void PersonHover::close()
{
    m_popover->hide();
    m_popover->deleteLater();
    m_popover = nullptr;
    HeadlessAnchor::clearIfHeld(m_anchor, m_recorded);
}

HoverPopover* PersonHover::popover() const
{
    return m_popover;
}
