#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Sessions/SessionSharePopover.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

using namespace SymbolLiterals;
namespace Edits = SessionShareEdits;

namespace SharePopoverParts {

constexpr int contentWidth = SessionSharePopover::panelWidth - 32;

QString shareText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::vector<std::string> grantedBy(const Wire::LiveSession& live)
{
    std::vector<std::string> by;
    for (const Wire::SessionShare& share : live.shares.value_or(std::vector<Wire::SessionShare>{}))
        by.push_back(share.by);
    return by;
}

} // namespace SharePopoverParts

using namespace SharePopoverParts;

SessionSharePopover::SessionSharePopover(AppState& state, Wire::Machine machine, Wire::LiveSession live, QWidget* parent)
    : QWidget(parent), m_state(state), m_machine(std::move(machine)), m_live(std::move(live))
{
    setObjectName(QStringLiteral("SessionSharePopover"));
    setAutoFillBackground(true);
    setFixedWidth(panelWidth);
    build();
    for (auto signal : {&ZezuzozRecords::membersChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::onlineChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

SessionSharePopover::~SessionSharePopover() = default;

void SessionSharePopover::setSession(Wire::Machine machine, Wire::LiveSession live)
{
    const std::vector<Wire::ShareGrant> before = Edits::grantsOf(m_live.shares);
    const std::vector<std::string> shownBy = grantedBy(m_live);
    const std::tuple<std::string, std::string> shownMachine{m_machine.name, m_machine.owner};
    m_machine = std::move(machine);
    m_live = std::move(live);
    const std::vector<Wire::ShareGrant> now = Edits::grantsOf(m_live.shares);
    // Our list coming back, or anyone's change, is the factory's answer: later edits build on it.
    if (m_sent && (Edits::sameGrants(now, *m_sent) || !Edits::sameGrants(now, before)))
        answerArrived();
    // Other news of the machine leaves an open choice list alone.
    if (Edits::sameGrants(now, before) && shownBy == grantedBy(m_live) && shownMachine == std::tie(m_machine.name, m_machine.owner))
        return;
    refresh();
}

void SessionSharePopover::set(const std::string& login, bool canType)
{
    edit(Edits::Edit{login, canType});
}

void SessionSharePopover::remove(const std::string& login)
{
    edit(Edits::Edit{login, std::nullopt});
}

void SessionSharePopover::edit(Edits::Edit change)
{
    m_held.push_back(std::move(change));
    sendNext();
}

// One list in flight at a time, each built on the factory's latest answer; an edit that changes
// nothing sends nothing.
void SessionSharePopover::sendNext()
{
    while (!m_sent && !m_held.empty()) {
        const Edits::Edit next = m_held.front();
        m_held.pop_front();
        const std::vector<Wire::ShareGrant> known = Edits::grantsOf(m_live.shares);
        std::vector<Wire::ShareGrant> grants = Edits::applied(known, next);
        if (Edits::sameGrants(grants, known))
            continue;
        if (!m_state.send(Wire::ClientMessageSessionShare{m_machine.id, m_live.session.id, grants})) {
            m_held.clear();
            return;
        }
        m_sent = std::move(grants);
        const unsigned sending = ++m_sendCount;
        m_state.clock().after(answerWait, this, [this, sending] {
            if (sending == m_sendCount && m_sent)
                answerArrived();
        });
    }
}

void SessionSharePopover::answerArrived()
{
    m_sent.reset();
    sendNext();
}

void SessionSharePopover::copyLink()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(shareText(Edits::sessionLink(m_machine.id, m_live.session.id)));
    m_state.showToast("Copied a link to this session: it opens for the people it's shared with", "link", Palette::accent);
}

// Built once; an update changes the parts in place, so an open add menu or choice list stays open.
void SessionSharePopover::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(makeHeader());
    m_column = column;
    auto* grants = new QWidget;
    grants->setObjectName(QStringLiteral("shareGrants"));
    auto* grantColumn = new QVBoxLayout(grants);
    grantColumn->setContentsMargins(0, 0, 0, 0);
    grantColumn->setSpacing(2);
    m_grantRows = std::make_unique<KeyedWidgets>(*grantColumn);
    column->addWidget(grants);
    m_offers = std::make_unique<KeyedWidgets>(*column, column->count());
    column->addWidget(new Hairline);
    column->addWidget(makeCopyLink());
}

void SessionSharePopover::refresh()
{
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    m_detail->setText(tr("Teammates you add can open its terminal from Machines. ") + shareText(Edits::ownerName(me, m_machine.owner)) +
                      tr(" and admins always can."));
    refreshGrants();
    refreshOffers();
    adjustSize();
}

// The add menu while there is anyone to add, or while it is open; the warning while anyone may type.
void SessionSharePopover::refreshOffers()
{
    std::vector<std::pair<std::string, QString>> entries;
    for (const Wire::Member& member : addable())
        entries.emplace_back(member.login, shareText(Edits::addTitle(member)));
    auto* menu = m_offers->part("add") ? m_offers->part("add")->findChild<QMenu*>(QStringLiteral("shareAddMenu")) : nullptr;
    std::vector<std::string> keys;
    if (!entries.empty() || (menu && menu->isVisible()))
        keys.emplace_back("add");
    if (Edits::anyoneMayType(m_live.shares))
        keys.emplace_back("warning");
    m_offers->show(keys, [this](const std::string& key) { return key == "add" ? makeAddMenu() : makeWarning(); });
    if (QWidget* add = m_offers->part("add")) {
        m_column->setAlignment(add, Qt::AlignLeft);
        add->show();
        refreshAddMenu(*add->findChild<QMenu*>(QStringLiteral("shareAddMenu")), std::move(entries));
    }
    if (QWidget* warning = m_offers->part("warning")) {
        warning->findChild<QLabel*>(QStringLiteral("shareWarningText"))->setText(shareText(Edits::warning(m_machine.name)));
        warning->show();
    }
}

// A row is made again only when what it shows of its grant changed; the others stay as they are.
void SessionSharePopover::refreshGrants()
{
    const std::vector<Wire::Member>& members = m_state.factory().feed().members();
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    const std::vector<Wire::SessionShare> shares = m_live.shares.value_or(std::vector<Wire::SessionShare>{});
    std::vector<std::string> keys;
    std::map<std::string, const Wire::SessionShare*> byKey;
    for (const Wire::SessionShare& share : shares) {
        const std::string key = m_grantRows->versioned(
            "grant:" + share.login,
            std::tuple(share.canType, Edits::displayName(share.login, members), Edits::grantLine(share, me), isOnline(share.login)));
        keys.push_back(key);
        byKey.emplace(key, &share);
    }
    if (shares.empty())
        keys.emplace_back("none");
    m_grantRows->show(keys, [&](const std::string& key) -> QWidget* {
        if (key == "none") {
            auto* nobody = new ThemedLabel(tr("Not shared with anyone."), Theme::textFaint, Theme::font(12));
            nobody->setObjectName(QStringLiteral("shareNone"));
            nobody->setContentsMargins(0, 6, 0, 6);
            return nobody;
        }
        return makeGrantRow(*byKey.at(key));
    });
    for (const std::string& key : keys)
        m_grantRows->part(key)->show();
}

bool SessionSharePopover::isOnline(const std::string& login) const
{
    return std::ranges::any_of(m_state.factory().feed().online(), [&](const Wire::Presence& each) { return each.login == login; });
}

std::vector<Wire::Member> SessionSharePopover::addable() const
{
    return Edits::addable(m_state.factory().feed().members(), m_machine.owner, m_live.shares);
}

QWidget* SessionSharePopover::makeHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new ThemedLabel(tr("Share this session"), Theme::text, Theme::font(15, QFont::DemiBold));
    title->setObjectName(QStringLiteral("shareTitle"));
    column->addWidget(title);
    m_detail = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12));
    m_detail->setFixedWidth(contentWidth);
    m_detail->setObjectName(QStringLiteral("shareDetail"));
    column->addWidget(m_detail);
    return header;
}

QWidget* SessionSharePopover::makeGrantRow(const Wire::SessionShare& share)
{
    const std::vector<Wire::Member>& members = m_state.factory().feed().members();
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("shareRow-") + shareText(share.login));
    auto* layout = bareRow(row, 10);
    layout->setContentsMargins(0, 5, 0, 5);

    layout->addWidget(new AgentAvatar(LiveAdapter::person(share.login, members), 24, isOnline(share.login), false));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ThemedLabel(shareText(Edits::displayName(share.login, members)), Theme::text, Theme::font(12.5, QFont::Medium));
    name->setObjectName(QStringLiteral("shareName"));
    texts->addWidget(name);
    auto* by = new ThemedLabel(shareText(Edits::grantLine(share, me)), Theme::textMuted, Theme::font(11));
    by->setObjectName(QStringLiteral("shareBy"));
    texts->addWidget(by);
    layout->addLayout(texts);
    layout->addStretch(1);

    auto* kind = new QComboBox;
    kind->setObjectName(QStringLiteral("shareKind"));
    kind->addItem(tr("Can watch"), false);
    kind->addItem(tr("Can type"), true);
    kind->setCurrentIndex(share.canType ? 1 : 0);
    connect(kind, &QComboBox::activated, this, [this, login = share.login, kind](int index) {
        const bool canType = kind->itemData(index).toBool();
        set(login, canType);
    });
    layout->addWidget(kind);

    auto* remove = new LiveSessionControl("xmark"_symbol, {}, {Theme::textMuted, Theme::fill, 0, std::nullopt}, Theme::font(10, QFont::DemiBold));
    remove->setObjectName(QStringLiteral("shareRemove"));
    remove->setFixedSize(22, 22);
    remove->setToolTip(shareText(Edits::removeHelp(share.login)));
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QAbstractButton::clicked, this, [this, login = share.login] { this->remove(login); });
    layout->addWidget(remove);
    return row;
}

QWidget* SessionSharePopover::makeAddMenu()
{
    auto* button = new LiveSessionControl("person.badge.plus"_symbol, tr("Add a teammate"), {Theme::text, Theme::fill, 1, Theme::stroke},
                                          Theme::font(12.5, QFont::Medium));
    button->setObjectName(QStringLiteral("shareAdd"));
    button->setFixedHeight(28);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("shareAddMenu"));
    connect(button, &QAbstractButton::clicked, menu, [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    m_addEntries.clear();
    return button;
}

// The menu follows the members while open; a choice is checked again when it is taken, so a
// teammate granted meanwhile keeps the grant they have.
void SessionSharePopover::refreshAddMenu(QMenu& menu, std::vector<std::pair<std::string, QString>> entries)
{
    if (entries == m_addEntries)
        return;
    m_addEntries = std::move(entries);
    menu.clear();
    for (const auto& [login, title] : m_addEntries) {
        QAction* action = menu.addAction(title);
        connect(action, &QAction::triggered, this, [this, login = login] {
            if (std::ranges::any_of(addable(), [&](const Wire::Member& member) { return member.login == login; }))
                set(login, false);
        });
    }
}

QWidget* SessionSharePopover::makeWarning()
{
    auto* warning = new QWidget;
    warning->setObjectName(QStringLiteral("shareWarning"));
    auto* layout = bareRow(warning, 6);
    layout->addWidget(new SymbolView("exclamationmark.triangle.fill"_symbol, Theme::State::awaitingApproval, 11.5), 0, Qt::AlignTop);
    auto* text = ThemedLabel::wrapped(QString(), Theme::State::awaitingApproval, Theme::font(11.5), nullptr, QStringLiteral("shareWarningText"));
    layout->addWidget(text, 1);
    return warning;
}

QWidget* SessionSharePopover::makeCopyLink()
{
    auto* copy = new LiveSessionControl("link"_symbol, tr("Copy link"), {Theme::text, Theme::fill, 0, std::nullopt}, Theme::font(12.5));
    copy->setObjectName(QStringLiteral("shareCopyLink"));
    copy->setFixedWidth(contentWidth);
    connect(copy, &QAbstractButton::clicked, this, &SessionSharePopover::copyLink);
    return copy;
}
