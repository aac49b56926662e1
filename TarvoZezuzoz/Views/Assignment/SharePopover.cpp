#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Assignment/ShareRules.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

using namespace SymbolLiterals;

namespace {

// One action: the symbol in a 16-wide slot, the title, and the row's whole width takes the click.
class ActionLine final : public QWidget {
public:
    ActionLine(const QString& title, Symbol symbol, std::function<void()> perform, QWidget* parent)
        : QWidget(parent), m_perform(std::move(perform))
    {
        setObjectName(QStringLiteral("share.action"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* icon = new SymbolView(symbol, Theme::text, 11.5, this);
        icon->setFixedWidth(16);
        row->addWidget(icon);
        auto* label = new ThemedLabel(title, Theme::text, Theme::font(12.5), this);
        label->setObjectName(QStringLiteral("share.action.title"));
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        row->addStretch(1);
        for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(label)})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString title() const { return findChild<ThemedLabel*>()->text(); }
    void run() const { m_perform(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_perform();
    }

private:
    std::function<void()> m_perform;
};

QWidget* personLine(const ShareRow& row, bool isMe, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("share.person.") + QString::fromStdString(row.login));
    auto* box = new QHBoxLayout(line);
    box->setContentsMargins(0, 5, 0, 5);
    box->setSpacing(10);
    box->addWidget(new AgentAvatar(row.person, 24, row.online, row.mobile, line));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ThemedLabel(QString::fromStdString(row.person.name + (isMe ? " (you)" : "")), Theme::text, Theme::font(12.5, QFont::Medium), line);
    name->setObjectName(QStringLiteral("share.name"));
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    auto* status = new ThemedLabel(QString::fromStdString(ShareRules::status(row)), Theme::textMuted, Theme::font(11), line);
    status->setObjectName(QStringLiteral("share.status"));
    status->setTextFormat(Qt::PlainText);
    texts->addWidget(status);
    box->addLayout(texts);
    box->addStretch(1);
    if (ShareRules::isAdmin(row)) {
        // The text's colour at a low opacity reads as the neutral fill of chips.
        auto* badge = new CapsuleBadge(CapsuleStyle{.text = QStringLiteral("Admin"), .textSize = 10.5, .textWeight = QFont::Medium,
                                                    .color = Theme::textMuted, .padding = 6, .height = 18, .fillOpacity = 0.14},
                                       line);
        badge->setObjectName(QStringLiteral("share.admin"));
        box->addWidget(badge);
    }
    return line;
}

} // namespace

SharePopover::SharePopover(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_state(state),
      m_title(new ThemedLabel(QString(), Theme::text, Theme::font(15, QFont::DemiBold), this)),
      m_note(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this))
{
    setObjectName(QStringLiteral("SharePopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    m_title->setObjectName(QStringLiteral("share.title"));
    m_title->setTextFormat(Qt::PlainText);
    m_note->setObjectName(QStringLiteral("share.note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    header->addWidget(m_title);
    header->addWidget(m_note);
    column->addLayout(header);
    auto* people = new QVBoxLayout;
    people->setSpacing(2);
    column->addLayout(people);
    m_people.emplace(*people);
    column->addWidget(new Hairline(false, this));
    auto* actions = new QVBoxLayout;
    actions->setSpacing(8);
    column->addLayout(actions);
    m_actions.emplace(*actions);
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(&state.factory(), &ZezuzozRecords::membersChanged, this, later);
    connect(&state.factory(), &ZezuzozRecords::onlineChanged, this, later);
    connect(&state.navigation(), &Navigation::changed, this, later);
    connect(&state.liveData(), &LiveData::presenceChanged, this, later);
    refresh();
}

bool SharePopover::signedIn() const
{
    return m_state.factory().isSignedIn();
}

std::string SharePopover::workspace() const
{
    const ZezuzozRecords& factory = m_state.factory();
    return factory.displayName().value_or(factory.orgName());
}

std::string SharePopover::org() const
{
    return ShareRules::org(signedIn(), signedIn() ? m_state.factory().org() : std::string(), workspace());
}

std::string SharePopover::signInLink() const
{
    if (!signedIn())
        return productSite;
    return std::string(m_state.factory().server()->buffer());
}

QString SharePopover::title() const
{
    return m_title->text();
}

QString SharePopover::note() const
{
    return m_note->text();
}

std::vector<std::string> SharePopover::logins() const
{
    return m_logins;
}

QStringList SharePopover::actionTitles() const
{
    QStringList titles;
    for (const std::string& key : m_actions->keys())
        if (const auto* line = dynamic_cast<const ActionLine*>(m_actions->part(key)))
            titles.append(line->title());
    return titles;
}

void SharePopover::runAction(const QString& title)
{
    for (const std::string& key : m_actions->keys())
        if (const auto* line = dynamic_cast<const ActionLine*>(m_actions->part(key)); line && line->title() == title)
            return line->run();
}

void SharePopover::refresh()
{
    m_refreshCall.cancel();
    const bool live = signedIn();
    m_title->setText(QString::fromStdString(ShareRules::title(live, workspace())));
    m_note->setText(QString::fromStdString(ShareRules::note(org())));
    const ZezuzozRecords& factory = m_state.factory();
    std::vector<ShareRow> rows;
    if (live) {
        const auto& members = factory.feed().members();
        rows = ShareRules::rows(members, factory.feed().online(), [&](const std::string& login) { return LiveAdapter::person(login, members); });
    } else {
        rows = ShareRules::demoRows(m_state.liveData().presence().value_or(ZezuzozData::seedPresence()));
    }
    const std::optional<std::string> myLogin = live && factory.signedInMember() ? std::optional(factory.signedInMember()->login) : std::nullopt;
    std::vector<std::string> keys;
    std::map<std::string, std::pair<const ShareRow*, bool>> rowOf;
    m_logins.clear();
    for (const ShareRow& row : rows) {
        const bool isMe = ShareRules::isMe(row, myLogin);
        keys.push_back(m_people->versioned("person " + row.login, std::pair(row, isMe)));
        rowOf.emplace(keys.back(), std::pair(&row, isMe));
        m_logins.push_back(row.login);
    }
    m_people->show(keys, [&](const std::string& key) { return personLine(*rowOf.at(key).first, rowOf.at(key).second, this); });

    std::vector<std::string> actions;
    const std::optional<std::string> focused = m_state.navigation().focusedTask();
    if (focused)
        actions.push_back(m_actions->versioned("copy task link", *focused));
    actions.emplace_back("copy sign-in link");
    actions.emplace_back("people page");
    m_actions->show(actions, [&](const std::string& key) -> QWidget* {
        if (key == "copy sign-in link")
            return new ActionLine(QStringLiteral("Copy sign-in link"), "person.badge.plus"_symbol, [this] { copySignInLink(); }, this);
        if (key == "people page")
            return new ActionLine(QStringLiteral("Add people on GitHub"), "arrow.up.right.square"_symbol, [this] { openPeoplePage(); }, this);
        return new ActionLine(QStringLiteral("Copy link to ") + QString::fromStdString(*focused), "link"_symbol,
                              [this, id = *focused] { m_state.operations().copyLink(id); }, this);
    });
    adjustSize();
}

void SharePopover::copySignInLink()
{
    m_state.operations().copyToClipboard(signInLink());
    m_state.showToast(ShareRules::signInCopied(org()), "person.badge.plus", Palette::accent);
}

void SharePopover::openPeoplePage()
{
    const QUrl page(QString::fromStdString(ShareRules::peoplePage(m_state.operations().githubHost, org())), QUrl::StrictMode);
    if (page.isValid())
        m_state.operations().openInBrowser(page);
}

void SharePopover::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 10, Theme::cardBG, Theme::stroke);
}
