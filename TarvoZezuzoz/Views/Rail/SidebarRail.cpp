#include "SidebarRail.h"

#include "RailItem.h"
#include "RailTooltip.h"
#include "SidebarRailSection.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>
#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Notify/NotificationMenu.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Views/Shared/UpdateToast.h>
#include <TarvoZezuzoz/Views/Sidebar/SettingsFooter.h>
#include <TarvoZezuzoz/Views/Sidebar/ZezuzozMenu.h>

#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// The room under the factory button.
constexpr int factoryBelow = 10;

ThemeColor tintColor(RailRules::Tint tint)
{
    switch (tint) {
    case RailRules::Tint::awaitingApproval:
        return Theme::State::awaitingApproval;
    case RailRules::Tint::building:
        return Theme::State::building;
    case RailRules::Tint::cancelled:
        return Theme::State::cancelled;
    }
    return Theme::State::awaitingApproval;
}

std::optional<QString> qText(const std::optional<std::string>& text)
{
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

// A symbol centred in the rail item's frame.
SymbolView* tileSymbol(Symbol symbol, ThemeColor color, double size)
{
    auto* view = new SymbolView(symbol, color, size);
    view->setFixedSize(RailItem::tileWidth, RailItem::tileHeight);
    return view;
}

// The factory's picture, or the first letter of its name, on a card-coloured rounded square.
class FactoryLabel final : public QWidget {
public:
    FactoryLabel(QString name, QImage image) : m_name(std::move(name)), m_image(std::move(image)) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.fillPath(tile, Theme::card.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(tile);
        const QRectF icon(6, 6, 22, 22);
        if (!m_image.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(icon, 5, 5);
            painter.setClipPath(clip);
            painter.drawImage(icon, m_image);
            return;
        }
        QPainterPath monogram;
        monogram.addRoundedRect(icon, 5, 5);
        painter.fillPath(monogram, Theme::accent.in(*this));
        painter.setPen(Qt::white);
        painter.setFont(Theme::font(12, QFont::Bold));
        painter.drawText(icon, Qt::AlignCenter, m_name.left(1).toUpper());
    }

private:
    QString m_name;
    QImage m_image;
};

QWidget* updateContent(const RailRules::UpdateItem& face)
{
    if (!face.ring) {
        const Symbol symbol = Icons::find(face.symbol).value_or("checkmark.circle"_symbol);
        return tileSymbol(symbol, face.accent ? Theme::accent : Theme::textMuted, 15);
    }
    auto* holder = new QWidget;
    holder->setFixedSize(RailItem::tileWidth, RailItem::tileHeight);
    auto* ring = new UpdateRing(face.fraction, 20, 2, holder);
    ring->setObjectName(QStringLiteral("rail.update.ring"));
    ring->setGeometry((RailItem::tileWidth - 20) / 2, (RailItem::tileHeight - 20) / 2, 20, 20);
    auto* arrow = new SymbolView("arrow.down"_symbol, railFaded(Theme::text, 0.75), 9, holder);
    arrow->setGeometry((RailItem::tileWidth - 9) / 2, (RailItem::tileHeight - 9) / 2, 9, 9);
    return holder;
}

} // namespace

SidebarRail::SidebarRail(ShellCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands), m_state(commands.state())
{
    setObjectName(QStringLiteral("SidebarRail"));
    setFixedWidth(railWidth);
    build();
    followState();
    refresh();
}

void SidebarRail::build()
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 14);
    m_column->setSpacing(columnSpacing);
    m_column->setAlignment(Qt::AlignHCenter);
    for (const RailRules::PageItem& page : RailRules::pageItems({.signedIn = false}))
        m_column->addWidget(pageItem(page), 0, Qt::AlignHCenter);
    m_notifications = notificationsItem();
    m_column->addWidget(m_notifications, 0, Qt::AlignHCenter);
    m_column->addWidget(railDivider(this), 0, Qt::AlignHCenter);
    m_section = new SidebarRailSection(m_state, this);
    // In a short window the goals and machines give up their room first, down to one row; they scroll.
    m_section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_section->setMinimumHeight(RailItem::tileHeight);
    m_column->addWidget(m_section, 1);
    m_updateSlot = updateSlot();
    m_column->addWidget(m_updateSlot, 0, Qt::AlignHCenter);
    m_github = githubItem();
    m_column->addWidget(m_github, 0, Qt::AlignHCenter);
    m_column->addWidget(settingsItem(), 0, Qt::AlignHCenter);
    m_column->addWidget(expandItem(), 0, Qt::AlignHCenter);
}

RailItem* SidebarRail::pageItem(const RailRules::PageItem& page)
{
    auto* icon = new RailPageIcon(page.icon);
    auto* item = new RailItem(QString::fromStdString(page.title), qText(page.detail), icon, m_state.clock(), this);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, [this, destination = page.destination] {
        m_state.navigation().setFocusedTask(std::nullopt);
        m_state.setDestination(destination);
    });
    m_pages.push_back({page.destination, item, icon});
    return item;
}

QWidget* SidebarRail::updateSlot()
{
    auto* slot = new QWidget(this);
    slot->setObjectName(QStringLiteral("rail.update"));
    auto* stack = new QVBoxLayout(slot);
    stack->setContentsMargins(0, 0, 0, 2);
    return slot;
}

// Opens GitHub's status pages only: the incident's address comes from outside.
RailItem* SidebarRail::githubItem()
{
    auto* item = new RailItem(QStringLiteral("GitHub is having issues"), std::nullopt,
                              tileSymbol("exclamationmark.triangle.fill"_symbol, Theme::warning, 13), m_state.clock(), this);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, [this] {
        const ZezuzozRecords& factory = m_state.factory();
        if (factory.feed().githubStatus() && m_commands.openUrl)
            m_commands.openUrl(QUrl(QString::fromStdString(GitHubStatusNotice::link(*factory.feed().githubStatus()))));
    });
    return item;
}

RailItem* SidebarRail::notificationsItem()
{
    auto* item = new RailItem(QStringLiteral("Notifications"), std::nullopt, tileSymbol("bell"_symbol, railFaded(Theme::text, 0.75), 14),
                              m_state.clock(), this);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, &SidebarRail::openNotificationsMenu);
    return item;
}

RailItem* SidebarRail::settingsItem()
{
    auto* item = new RailItem(QStringLiteral("Settings"), QKeySequence(Qt::CTRL | Qt::Key_Comma).toString(QKeySequence::NativeText),
                              tileSymbol("gearshape"_symbol, railFaded(Theme::text, 0.75), 14), m_state.clock(), this);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, [this] { SidebarSettingsFooter::openByClick(m_state); });
    return item;
}

RailItem* SidebarRail::expandItem()
{
    auto* item = new RailItem(QStringLiteral("Expand sidebar"), QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText), tileSymbol("sidebar.left"_symbol, Theme::textMuted, 13),
                              m_state.clock(), this);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, [this] { m_state.windowLayout().toggleSidebar(); });
    return item;
}

void SidebarRail::followState()
{
    connect(&m_state.navigation(), &Navigation::changed, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.preferences(), &Preferences::changed, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.preferences(), &Preferences::notificationsChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.composer(), &Composer::changed, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.notesAndDocs(), &NotesAndDocs::notesChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.notesAndDocs(), &NotesAndDocs::docsChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.goals(), &GoalList::changed, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.inbox(), &InboxState::dismissedChanged, this, &SidebarRail::scheduleRefresh);
    for (const auto signal : {&DemoOrganisation::changed, &DemoOrganisation::machinesChanged})
        connect(&m_state.demo(), signal, this, &SidebarRail::scheduleRefresh);
    for (const auto signal : {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::savedFactoriesChanged, &ZezuzozRecords::meChanged,
             &ZezuzozRecords::membersChanged, &ZezuzozRecords::machinesChanged, &ZezuzozRecords::docsChanged,
             &ZezuzozRecords::intakeChanged, &ZezuzozRecords::githubStatusChanged, &ZezuzozRecords::notesChanged,
             &ZezuzozRecords::statusChanged})
        connect(&m_state.factory(), signal, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::goalsChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::membersChanged, this, &SidebarRail::scheduleRefresh);
    connect(&m_state.updater(), &Updater::phaseChanged, this, &SidebarRail::scheduleRefresh);
}

// Many changes in one pass of the event loop make one refresh.
void SidebarRail::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void SidebarRail::flush()
{
    m_refreshCall.flush();
}

void SidebarRail::refresh()
{
    refreshFactorySlot();
    refreshPages();
    refreshNotifications();
    m_section->refresh();
    refreshUpdate();
    refreshGitHub();
    // The update and GitHub items come and go, and the room above them with them.
    fitToHeight();
}

RailRules::Counts SidebarRail::counts() const
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    RailRules::Counts counts;
    counts.signedIn = signedIn;
    counts.isAdmin = signedIn && factory.isAdmin();
    counts.inboxMine = RailRules::inboxBadge(*m_state.inbox().items(), m_state.taskSource().me());
    counts.newIntake = static_cast<int>(
        std::ranges::count_if(m_state.demo().intake(), [](const IntakeRequest& request) { return request.status == IntakeStatus::newRequest(); }));
    counts.handRaises = static_cast<int>(m_state.inbox().handRaises().size());
    counts.notes = m_state.notesAndDocs().notes().size();
    counts.docs = signedIn ? factory.feed().activeDocs().size() : 1;
    if (!signedIn) {
        counts.usage = RailRules::demoUsage;
        return counts;
    }
    const auto accounts = LiveAdapter::usageAccounts(factory.feed().machines(), factory.feed().members(), {}, m_state.clock().wallNow());
    counts.usage = RailRules::usageDetail(accounts, factory.signedInMember() ? std::optional(factory.signedInMember()->login) : std::nullopt);
    return counts;
}

void SidebarRail::refreshPages()
{
    const std::vector<RailRules::PageItem> pages = RailRules::pageItems(counts());
    for (const Page& page : m_pages) {
        const auto shown = std::ranges::find(pages, page.destination, &RailRules::PageItem::destination);
        page.item->setVisible(shown != pages.end());
        if (shown == pages.end())
            continue;
        const bool selected = RailRules::isPageSelected(page.destination, m_state.navigation().destination(), m_state.navigation().focusedTask().has_value(),
                                                        m_state.composer().isComposing());
        page.item->setSelected(selected);
        page.icon->setSelected(selected);
        page.icon->setBadge(shown->badge, tintColor(shown->badgeTint));
        page.item->setDetail(qText(shown->detail));
    }
}

void SidebarRail::refreshNotifications()
{
    const NotificationSnooze& snooze = m_state.preferences().notificationSnooze();
    const auto now = m_state.clock().wallNow();
    auto* bell = static_cast<SymbolView*>(m_notifications->content());
    const bool on = NotificationMenu::isOn(m_state);
    bell->setSymbol(on ? "bell"_symbol : "bell.slash"_symbol);
    const bool dot = RailRules::notificationsDot(snooze, now) || NotifierRules::isQuiet(NotificationMenu::quietHours(m_state), now);
    m_notifications->setDot(dot ? std::optional(Theme::State::awaitingApproval) : std::nullopt);
    m_notifications->setDetail(QString::fromStdString(NotificationMenu::statusText(m_state)));
    // Quiet hours begin and end by the clock, and the snooze ends by itself: look again then.
    NotificationMenu::watchQuietHours(m_state, *this, m_quietWatch, [this] { scheduleRefresh(); });
    if (dot && snooze.isSnoozed(now) && m_watchedSnooze != snooze.snoozedUntil) {
        m_watchedSnooze = snooze.snoozedUntil;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*snooze.snoozedUntil - now);
        m_state.clock().after(left, this, [this] { scheduleRefresh(); });
    }
}

void SidebarRail::refreshUpdate()
{
    const std::optional<RailRules::UpdateItem> face = RailRules::updateItem(m_state.updater().phase());
    m_updateSlot->setVisible(face.has_value());
    if (!face) {
        delete m_update;
        m_update = nullptr;
        m_updateKey.clear();
        return;
    }
    QString key = QString::fromStdString(face->title);
    key += QLatin1Char('\n');
    key += face->fraction ? QString::number(*face->fraction) : QStringLiteral("spin");
    if (key == m_updateKey) {
        m_update->setDetail(qText(face->detail));
        return;
    }
    m_updateKey = key;
    delete m_update;
    m_update = new RailItem(QString::fromStdString(face->title), qText(face->detail), updateContent(*face), m_state.clock(), m_updateSlot);
    m_update->tooltip().followDemo(m_state);
    if (const std::optional<UpdatePhase::Action> action = face->action)
        connect(m_update, &RailItem::clicked, this, [this, action = *action] { m_state.updater().perform(action); });
    m_updateSlot->layout()->addWidget(m_update);
    m_update->show();
}

void SidebarRail::refreshGitHub()
{
    const ZezuzozRecords& factory = m_state.factory();
    const auto* status = factory.isSignedIn() && factory.feed().githubStatus() ? &*factory.feed().githubStatus() : nullptr;
    m_github->setVisible(status != nullptr);
    if (status)
        m_github->setDetail(QString::fromStdString(GitHubStatusNotice::detail(*status)));
}

QWidget* SidebarRail::factorySlot()
{
    auto* slot = new QWidget(this);
    slot->setObjectName(QStringLiteral("rail.factory"));
    m_factoryPad = factorySpace;
    if (m_state.windowLayout().showsZezuzozRail()) {
        slot->setFixedHeight(m_factoryPad);
        return slot;
    }
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    const QString name = QString::fromStdString(
        RailRules::factoryName(signedIn, signedIn ? factory.displayName() : std::nullopt, signedIn ? factory.orgName() : std::string()));
    auto* stack = new QVBoxLayout(slot);
    stack->setContentsMargins(0, m_factoryPad, 0, factoryBelow);
    auto* label = new FactoryLabel(name, signedIn ? factory.factoryIcon().icon() : QImage());
    auto* item = new RailItem(name, QStringLiteral("Switch or add factories"), label, m_state.clock(), slot);
    item->tooltip().followDemo(m_state);
    connect(item, &RailItem::clicked, this, &SidebarRail::openFactoryMenu);
    stack->addWidget(item, 0, Qt::AlignHCenter);
    return slot;
}

void SidebarRail::refreshFactorySlot()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    QString key = m_state.windowLayout().showsZezuzozRail() ? QStringLiteral("rail") : QStringLiteral("button");
    if (signedIn) {
        key += QLatin1Char('\n') + QString::fromStdString(factory.displayName().value_or(factory.orgName()));
        key += QLatin1Char('\n') + QString::number(factory.factoryIcon().icon().cacheKey());
    }
    if (m_factorySlot && key == m_factoryKey)
        return;
    m_factoryKey = key;
    delete m_factorySlot;
    m_factorySlot = factorySlot();
    m_column->insertWidget(0, m_factorySlot, 0, Qt::AlignHCenter);
    m_factorySlot->show();
    fitToHeight();
}

void SidebarRail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToHeight();
}

int SidebarRail::fullHeight() const
{
    int total = 0;
    int shown = 0;
    for (int index = 0; index < m_column->count(); ++index) {
        const QWidget* part = m_column->itemAt(index)->widget();
        if (!part || part->isHidden())
            continue;
        ++shown;
        if (part == m_section)
            total += m_section->minimumHeight();
        else if (part == m_factorySlot)
            total += (m_state.windowLayout().showsZezuzozRail() ? 0 : part->sizeHint().height() - m_factoryPad) + factorySpace;
        else
            total += part->sizeHint().height();
    }
    const QMargins margins = m_column->contentsMargins();
    return total + std::max(0, shown - 1) * columnSpacing + margins.top() + margins.bottom();
}

// A window too short for the whole column gives up, in this order, the room above the factory
// button and half of every gap, so the factory button and a row of goals and machines stay in reach.
void SidebarRail::fitToHeight()
{
    if (!m_factorySlot)
        return;
    const int shortBy = std::max(0, fullHeight() - height());
    setFactoryPad(factorySpace - std::min(shortBy, factorySpace));
    const int spacing = shortBy > factorySpace ? tightSpacing : columnSpacing;
    if (m_column->spacing() != spacing)
        m_column->setSpacing(spacing);
}

void SidebarRail::setFactoryPad(int pad)
{
    if (pad == m_factoryPad)
        return;
    m_factoryPad = pad;
    if (m_state.windowLayout().showsZezuzozRail())
        m_factorySlot->setFixedHeight(pad);
    else
        m_factorySlot->layout()->setContentsMargins(0, pad, 0, factoryBelow);
}

void SidebarRail::openFactoryMenu()
{
    auto* menu = new ZezuzozMenu(m_state, this);
    menu->setObjectName(QStringLiteral("rail.factory.menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_factorySlot->mapToGlobal(QPoint(railWidth, m_factoryPad)));
}

void SidebarRail::openNotificationsMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rail.notifications.menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    NotificationMenu::fill(*menu, m_state);
    menu->popup(m_notifications->mapToGlobal(QPoint(RailItem::tileWidth, 0)));
}

RailItem* SidebarRail::item(const QString& title) const
{
    for (RailItem* each : findChildren<RailItem*>())
        if (each->title() == title && each->isVisibleTo(this))
            return each;
    return nullptr;
}
