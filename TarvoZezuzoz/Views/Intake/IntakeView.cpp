#include "IntakeView.h"

#include "IntakeDetail.h"
#include "IntakeParts.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CountPill.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString viewText(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// A clear capsule while not chosen, its count closer than the inbox's chips and stronger when chosen.
CountPill::Look pillLook()
{
    return CountPill::Look{22, 7, 11.5, std::nullopt, Theme::fillSelected, Theme::textFaint, Theme::textMuted, Theme::textMuted, 4, false};
}

std::string_view pillHelp(IntakeFilter filter)
{
    return filter == IntakeFilter::waiting ? std::string_view("Waiting on requester") : filter.title();
}

// One request in the list; the whole row takes clicks.
class IntakeRow final : public QWidget {
public:
    IntakeRow(const IntakeRequest& request, const IntakePage::Pill& pill, bool selected, std::function<void()> select)
        : m_selected(selected), m_select(std::move(select))
    {
        setObjectName(QStringLiteral("intake.row.") + QString::fromStdString(request.id));
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(6);
        auto* source = new QHBoxLayout;
        source->setSpacing(6);
        source->addWidget(new SourceGlyph(std::string(IntakeRules::glyph(request.source)), ThemeColor::of(IntakeRules::color(request.source)), 16, this));
        auto* label = ThemedLabel::elided(QString::fromStdString(IntakeRules::label(request.source)), Theme::textMuted, Theme::font(11.5), this);
        source->addWidget(label, 1);
        source->addWidget(new ThemedLabel(QString::fromStdString(request.when), Theme::textFaint, Theme::font(11), this));
        layout->addLayout(source);
        const bool fresh = request.status == IntakeStatus::newRequest();
        auto* title = ThemedLabel::wrapped(QString::fromStdString(request.title), request.status == IntakeStatus::declined() ? Theme::textMuted : Theme::text,
                                           Theme::font(13, fresh ? QFont::DemiBold : QFont::Normal), this, QStringLiteral("intake.row.title"));
        layout->addWidget(title);
        auto* people = new QHBoxLayout;
        people->setSpacing(6);
        people->addWidget(new AgentAvatar(request.requester, 16, false, false, this));
        people->addWidget(new ThemedLabel(QString::fromStdString(request.requester.firstName()), Theme::textMuted, Theme::font(11.5), this));
        if (!request.tickets.empty()) {
            auto* tickets = new QLabel(this);
            const auto tint = [](QWidget& label, Scheme scheme) {
                static_cast<QLabel&>(label).setPixmap(Icons::pixmap("ticket"_symbol, Theme::textMuted.in(scheme), 11, label.devicePixelRatioF()));
            };
            tint(*tickets, schemeOf(*this));
            Theme::follow(*tickets, tint);
            people->addWidget(tickets);
            people->addWidget(new ThemedLabel(QString::number(request.tickets.size()), Theme::textMuted, Theme::font(11), this));
        }
        people->addStretch(1);
        auto* status = new StatusPill(QString::fromStdString(pill.text), pillColor(pill), this);
        status->setObjectName(QStringLiteral("intake.row.status"));
        people->addWidget(status);
        layout->addLayout(people);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_selected)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fillSelected.in(*this));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_select();
    }

private:
    bool m_selected;
    std::function<void()> m_select;
};

// What a row shows, so that it is made again exactly when that changes.
auto rowLook(const IntakeRequest& request, const IntakePage::Pill& pill, bool selected)
{
    return std::make_tuple(request.title, request.when, IntakeRules::label(request.source), request.requester.name, request.tickets.size(),
                           request.status == IntakeStatus::newRequest(), request.status == IntakeStatus::declined(), pill, selected);
}

struct Integration {
    std::string name;
    std::string detail;
    std::string icon;
    ThemeColor color;
};

} // namespace

IntakeView::IntakeView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("IntakeView"));
    const std::optional<std::string> stored = state.appDefaults().string(filterKey);
    m_selection.filter = stored ? IntakeFilter::fromRaw(*stored).value_or(IntakeFilter::all) : IntakeFilter::all;
    m_selection.selected = state.demo().selectedIntake();

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("intake.list"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buildHeader());
    column->addWidget(new Hairline(false, m_column));
    column->addWidget(buildList(), 1);
    page->addWidget(m_column);
    page->addWidget(new Hairline(true, this));
    auto* side = new QWidget(this);
    m_side = new QVBoxLayout(side);
    m_side->setContentsMargins(0, 0, 0, 0);
    page->addWidget(side, 1);

    connect(&state.demo(), &DemoOrganisation::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.navigation(), &Navigation::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.preferences(), &Preferences::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.windowLayout(), &WindowLayout::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.factory(), &ZezuzozRecords::intakeChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == viewText(demoName))
            onDemo(object);
    });
    m_refresh.schedule();
    selectionMoved();
    refresh();
}

// The list's title, its count and the how-to button, over the filter pills.
QLayout* IntakeView::buildHeader()
{
    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new ThemedLabel(QStringLiteral("Requests"), Theme::text, Theme::font(15, QFont::DemiBold), m_column));
    m_count = new ThemedLabel(QString(), Theme::textFaint, Theme::font(12.5), m_column);
    m_count->setObjectName(QStringLiteral("intake.count"));
    titleRow->addWidget(m_count);
    titleRow->addStretch(1);
    m_info = new QToolButton(m_column);
    m_info->setObjectName(QStringLiteral("intake.info"));
    m_info->setAutoRaise(true);
    m_info->setFixedSize(22, 22);
    m_info->setIcon(Icons::icon("info.circle"_symbol, Theme::textMuted, 13));
    m_info->setToolTip(QStringLiteral("How requests come in"));
    connect(m_info, &QToolButton::clicked, this, &IntakeView::toggleHowTo);
    titleRow->addWidget(m_info);
    header->addLayout(titleRow);
    header->addWidget(buildFilterPills());
    return header;
}

// One pill a filter, each showing its count.
QWidget* IntakeView::buildFilterPills()
{
    auto* pillsHolder = new QWidget(m_column);
    auto* pills = new FlowLayout(pillsHolder);
    pills->setSpacing(2);
    pills->setLineSpacing(4);
    for (std::size_t index = 0; index < IntakeFilter::allCases().size(); ++index) {
        const IntakeFilter filter = IntakeFilter::allCases()[index];
        auto* pill = new CountPill(viewText(filter.title()), pillLook(), pillsHolder);
        pill->setObjectName(QStringLiteral("intake.filter.") + viewText(filter.rawValue()));
        pill->setToolTip(viewText(pillHelp(filter)));
        connect(pill, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
        pills->addWidget(pill);
        m_pills[index] = pill;
    }
    return pillsHolder;
}

// The requests' rows, in a scroll of their own.
QWidget* IntakeView::buildList()
{
    auto* scroll = new QScrollArea(m_column);
    scroll->setObjectName(QStringLiteral("intake.list.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsHolder = new QWidget(scroll);
    auto* rows = new QVBoxLayout(m_rowsHolder);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(2);
    rows->addStretch(1);
    m_rows = std::make_unique<KeyedWidgets>(*rows);
    scroll->setWidget(m_rowsHolder);
    return scroll;
}

IntakeView::~IntakeView() = default;

IntakePage::TaskStateOf IntakeView::taskState() const
{
    return [this](const std::string& id) { return m_state.demo().taskState(id); };
}

std::vector<std::string> IntakeView::listed() const
{
    return m_rows->keys();
}

void IntakeView::setFilter(IntakeFilter filter)
{
    m_state.appDefaults().setString(filterKey, filter.rawValue());
    if (m_selection.filter == filter)
        return;
    m_selection.filter = filter;
    m_selection = IntakePage::filterChanged(m_selection, m_state.demo().intake(), taskState());
    m_state.demo().setSelectedIntake(m_selection.selected);
    refreshNow();
}

void IntakeView::selectionMoved()
{
    const IntakeFilter before = m_selection.filter;
    m_selection.selected = m_state.demo().selectedIntake();
    m_selection = IntakePage::selectionChanged(m_selection, m_state.demo().intake(), taskState());
    if (m_selection.filter != before)
        m_state.appDefaults().setString(filterKey, m_selection.filter.rawValue());
    m_matching = IntakePage::matching(m_state.demo().intake(), m_selection.filter, taskState());
    if (m_selection.selected != m_state.demo().selectedIntake())
        m_state.demo().setSelectedIntake(m_selection.selected);
}

void IntakeView::refreshNow()
{
    m_refresh.cancel();
    refresh();
}

void IntakeView::refresh()
{
    const std::vector<IntakeRequest>& requests = m_state.demo().intake();
    if (m_state.demo().selectedIntake() != m_selection.selected)
        selectionMoved();
    const std::vector<std::string> matching = IntakePage::matching(requests, m_selection.filter, taskState());
    if (matching != m_matching) {
        m_matching = matching;
        const IntakePage::Selection moved = IntakePage::requestsChanged(m_selection, requests, taskState());
        if (moved != m_selection) {
            m_selection = moved;
            if (m_selection.selected != m_state.demo().selectedIntake())
                m_state.demo().setSelectedIntake(m_selection.selected);
        }
    }
    const double free = IntakePage::freeWidth(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
    m_column->setFixedWidth(IntakePage::listWidth(free));
    const std::map<IntakeFilter, std::size_t> counts = IntakeFilter::counts(requests, [this](const std::string& id) {
        return IntakeRules::isFinished(m_state.demo().taskState(id));
    });
    m_count->setText(QString::number(requests.size()));
    for (std::size_t index = 0; index < m_pills.size(); ++index) {
        const IntakeFilter filter = IntakeFilter::allCases()[index];
        const auto found = counts.find(filter);
        m_pills[index]->setCount(found == counts.end() ? 0 : found->second);
        m_pills[index]->setSelected(filter == m_selection.filter);
    }
    const std::vector<IntakeRequest> visible = IntakePage::visible(requests, m_selection, taskState());
    showList(visible);
    showDetail(visible);
    if (m_detail)
        m_detail->setNarrow(IntakePage::narrow(free));
}

void IntakeView::showList(const std::vector<IntakeRequest>& visible)
{
    std::vector<std::string> keys;
    std::map<std::string, const IntakeRequest*> byKey;
    for (const IntakeRequest& request : visible) {
        const IntakePage::Pill pill = IntakePage::statusPill(request.status, taskState());
        const std::string key = m_rows->versioned(request.id, rowLook(request, pill, request.id == m_selection.selected));
        keys.push_back(key);
        byKey[key] = &request;
    }
    m_rows->show(keys, [this, &byKey](const std::string& key) -> QWidget* {
        const IntakeRequest& request = *byKey.at(key);
        const std::string id = request.id;
        return new IntakeRow(request, IntakePage::statusPill(request.status, taskState()), id == m_selection.selected,
                             [this, id] { m_state.demo().setSelectedIntake(id); });
    });
    auto* rows = static_cast<QVBoxLayout*>(m_rowsHolder->layout());
    const QString emptyKey = visible.empty() ? viewText(m_selection.filter.rawValue()) : QString();
    if (emptyKey == m_listEmptyKey)
        return;
    m_listEmptyKey = emptyKey;
    if (m_listEmpty)
        KeyedWidgets::letGo(m_listEmpty);
    m_listEmpty = nullptr;
    if (visible.empty()) {
        EmptyState state{viewText(m_selection.filter.emptyTitle()), *Icons::find(m_selection.filter.icon()), std::nullopt, std::nullopt, std::nullopt};
        state.inList = true;
        if (m_selection.filter != IntakeFilter::all)
            state.secondary = EmptyState::Action{QStringLiteral("Show all"), std::nullopt, [this] { setFilter(IntakeFilter::all); }};
        m_listEmpty = new EmptyStateView(std::move(state), m_rowsHolder);
        m_listEmpty->setObjectName(QStringLiteral("intake.list.empty"));
        rows->insertWidget(0, m_listEmpty, 1, Qt::AlignHCenter);
    }
    // With nothing listed the empty state takes the whole room below the pills, so it sits in its
    // middle; rows keep to the top.
    rows->setStretch(rows->count() - 1, visible.empty() ? 0 : 1);
}

void IntakeView::showDetail(const std::vector<IntakeRequest>& visible)
{
    const IntakeRequest* shown = nullptr;
    if (m_selection.selected && std::ranges::find(visible, *m_selection.selected, &IntakeRequest::id) != visible.end())
        shown = m_state.demo().intakeRequest(*m_selection.selected);
    if (m_detail && (!shown || m_detail->requestID() != shown->id)) {
        KeyedWidgets::letGo(m_detail);
        m_detail = nullptr;
    }
    if (shown) {
        if (m_detail)
            m_detail->showRequest(*shown);
        else {
            m_detail = new IntakeDetail(m_state, *shown, m_side->parentWidget());
            m_side->addWidget(m_detail);
        }
    }
    const IntakePage::EmptyDetail empty = IntakePage::emptyDetail(!m_state.demo().intake().empty(), !visible.empty());
    const QString key = shown ? QString() : QString::fromStdString(empty.title + "|" + empty.detail);
    if (key == m_sideEmptyKey)
        return;
    m_sideEmptyKey = key;
    if (m_sideEmpty)
        KeyedWidgets::letGo(m_sideEmpty);
    m_sideEmpty = nullptr;
    if (shown)
        return;
    m_sideEmpty = new EmptyStateView(EmptyState{QString::fromStdString(empty.title), "tray.and.arrow.down"_symbol, QString::fromStdString(empty.detail),
                                                std::nullopt, std::nullopt},
                                     m_side->parentWidget());
    m_sideEmpty->setObjectName(QStringLiteral("intake.detail.empty"));
    m_side->addWidget(m_sideEmpty, 1, Qt::AlignCenter);
}

void IntakeView::toggleHowTo()
{
    if (m_howTo) {
        m_howTo->close();
        return;
    }
    std::vector<Integration> entries;
    if (m_state.taskSource().isLive()) {
        entries = {{"Slack", "/tarvo <what you need>, once the Slack app is set up", "number", ThemeColor::hex(0xE01E5A, 0xE01E5A)},
                   {"API", "POST /api/intake with the org's intake key", "curlybraces", Theme::textMuted}};
    } else {
        for (const auto& each : ZezuzozData::integrations())
            entries.push_back({each.name, each.detail, each.icon, ThemeColor::of(each.color)});
    }
    auto* panel = new QWidget(this, Qt::Popup);
    panel->setObjectName(QStringLiteral("intake.howTo"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAutoFillBackground(true);
    panel->setFixedWidth(340);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(new ThemedLabel(QStringLiteral("How requests come in"), Theme::text, Theme::font(13, QFont::DemiBold), panel));
    for (const Integration& entry : entries) {
        auto* line = new QHBoxLayout;
        line->setSpacing(7);
        line->addWidget(new SourceGlyph(entry.icon, entry.color, 16, panel));
        line->addWidget(new ThemedLabel(QString::fromStdString(entry.name), Theme::text, Theme::font(12, QFont::Medium), panel));
        auto* detail = new ThemedLabel(QString::fromStdString(entry.detail), Theme::textMuted, Theme::font(11.5), panel);
        detail->setTextFormat(Qt::PlainText);
        line->addWidget(detail, 1);
        layout->addLayout(line);
    }
    auto* footnote = ThemedLabel::wrapped(QStringLiteral("Each request becomes a task with Turn into task, or joins an existing one."), Theme::textMuted,
                                          Theme::font(11.5), panel);
    layout->addWidget(footnote);
    panel->adjustSize();
    const QPoint below = m_info->mapToGlobal(QPoint(m_info->width() / 2, m_info->height()));
    panel->move(below.x() - panel->width() / 2, below.y() + 4);
    HeadlessAnchor::follow(*panel, *m_info);
    panel->show();
    m_howTo = panel;
}

void IntakeView::onDemo(const QVariant& object)
{
    const QStringList words = object.toStringList();
    if (object.typeId() != QMetaType::QStringList || words.isEmpty())
        return;
    const QString verb = words.front();
    if (verb == QLatin1String("info")) {
        if (!m_howTo)
            toggleHowTo();
        return;
    }
    if (words.size() < 2)
        return;
    const std::string argument = words[1].toStdString();
    if (verb == QLatin1String("select"))
        m_state.demo().setSelectedIntake(argument);
    else if (verb == QLatin1String("decline"))
        m_state.demo().declineIntake(argument);
    else if (verb == QLatin1String("filter"))
        if (const std::optional<IntakeFilter> filter = IntakeFilter::fromRaw(argument))
            setFilter(*filter);
}
