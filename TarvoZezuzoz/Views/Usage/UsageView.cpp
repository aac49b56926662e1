#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Usage/UsageView.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozReviewData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Usage/UsageAccountCard.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>
#include <TarvoZezuzoz/Views/Usage/UsageCard.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>

using namespace SymbolLiterals;

namespace usageviewparts {

QString pageText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace usageviewparts

using namespace usageviewparts;

// Agent time by goal: a title and note, then per goal its dot, name, tasks, amount and a bar.
class GoalTimeCard final : public UsageCard {
public:
    GoalTimeCard(QString title, QString note, QWidget* parent) : UsageCard(parent), m_title(std::move(title)), m_note(std::move(note))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void bind(std::vector<UsageScreenRules::GoalRow> rows, std::vector<QColor> colors)
    {
        m_rows = std::move(rows);
        m_colors = std::move(colors);
        updateGeometry();
        update();
    }
    const std::vector<UsageScreenRules::GoalRow>& rows() const { return m_rows; }

    QSize sizeHint() const override
    {
        const double line = QFontMetricsF(Theme::font(12.5)).height();
        return {400, int(std::ceil(40 + 20 + double(m_rows.size()) * (12 + line + 5 + 12)))};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        UsageCard::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = contentsRect();
        painter.setFont(Theme::font(11.5));
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(QRectF(box.left(), box.top(), box.width(), 20), Qt::AlignRight | Qt::AlignVCenter, m_note);
        painter.setFont(Theme::font(14, QFont::DemiBold));
        painter.setPen(Theme::text.in(*this));
        painter.drawText(QRectF(box.left(), box.top(), box.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        const double scale = UsageScreenRules::goalScale(m_rows);
        const double line = QFontMetricsF(Theme::font(12.5)).height();
        double y = box.top() + 20 + 12;
        for (std::size_t index = 0; index < m_rows.size(); ++index) {
            const UsageScreenRules::GoalRow& row = m_rows[index];
            const QColor color = m_colors[index];
            QPainterPath dot;
            dot.addEllipse(QRectF(box.left(), y + line / 2 - 3.5, 7, 7));
            painter.fillPath(dot, color);
            painter.setFont(Theme::monospacedFont(12.5));
            painter.setPen(Theme::text.in(*this));
            painter.drawText(QRectF(box.left(), y, box.width(), line), Qt::AlignRight | Qt::AlignVCenter, pageText(row.amount));
            painter.setFont(Theme::font(12.5));
            const QString goal = pageText(row.goal);
            painter.drawText(QRectF(box.left() + 14, y, box.width(), line), Qt::AlignLeft | Qt::AlignVCenter, goal);
            painter.setFont(Theme::monospacedFont(11));
            painter.setPen(Theme::textFaint.in(*this));
            const double goalWidth = QFontMetricsF(Theme::font(12.5)).horizontalAdvance(goal);
            painter.drawText(QRectF(box.left() + 14 + goalWidth + 7, y, box.width() - goalWidth - 80, line), Qt::AlignLeft | Qt::AlignVCenter, pageText(row.tasks));
            paintUsageBar(painter, QRectF(box.left(), y + line + 5, box.width(), 12), row.share / scale, color, Theme::fill.in(*this), color, std::nullopt);
            y += line + 5 + 12 + 12;
        }
    }

private:
    QString m_title;
    QString m_note;
    std::vector<UsageScreenRules::GoalRow> m_rows;
    std::vector<QColor> m_colors;
};

UsageView::UsageView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_accounts(ZezuzozData::usageAccounts()), m_schedule(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("UsageView"));
    // The page's texts and bars carry colours of a scheme, so a new scheme draws them again.
    Theme::follow(*this, [this](QWidget&, Scheme) { refresh(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("usage.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(1120);
    centring->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(22);

    column->addLayout(buildHeader());
    column->addWidget(buildBanner());

    auto* grid = new QWidget(m_column);
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(18);
    column->addWidget(grid);

    column->addWidget(buildNoReadings());
    m_capHint = ThemedLabel::wrapped(QStringLiteral("Cap how much of an account the factory may use per machine: Machines \u2192 \u22ef \u2192 Zezuzoz Settings."),
        Theme::textMuted, Theme::font(12), m_column);
    m_capHint->setObjectName(QStringLiteral("usage.capHint"));
    column->addWidget(m_capHint);
    m_liveGoalTime = new GoalTimeCard(QStringLiteral("Agent time this week"), QStringLiteral("all machines"), m_column);
    m_liveGoalTime->setObjectName(QStringLiteral("usage.goalTime"));
    m_liveGoalTime->setMaximumWidth(540);
    column->addWidget(m_liveGoalTime);
    column->addWidget(buildDemoPair());
    column->addStretch(1);
    scroll->setWidget(page);

    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::machineAgesChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::factoryTasksChanged,
                                              &ZezuzozRecords::factoryChanged});
    connect(&m_state.windowLayout(), &WindowLayout::changed, m_schedule, &ClientFollow::schedule);
    refresh();
}

// The page's title and what it shows.
QLayout* UsageView::buildHeader()
{
    auto* title = new ThemedLabel(QStringLiteral("Usage"), Theme::text, Theme::font(28, QFont::DemiBold), m_column);
    auto* subtitle = ThemedLabel::wrapped(QStringLiteral("How much of each plan's 5-hour and weekly limits the factory has used, per account. Machines signed in to the "
                                                         "same account share its limits, so each card is the newest reading from any of them."),
                                          Theme::textMuted, Theme::font(13.5), m_column);
    subtitle->setMaximumWidth(720);
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(subtitle);
    return header;
}

// The banner over the cards, its text and whether it shows set as the page refreshes.
QWidget* UsageView::buildBanner()
{
    m_banner = CardFrame::tinted(10, Theme::State::awaitingApproval, m_column);
    m_banner->setObjectName(QStringLiteral("usage.banner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(new SymbolView("gauge.with.dots.needle.67percent"_symbol, Theme::State::awaitingApproval, 13, m_banner), 0, Qt::AlignTop);
    m_bannerText = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(12.5), m_banner, QStringLiteral("usage.banner.text"));
    m_bannerText->setTextFormat(Qt::RichText);
    bannerRow->addWidget(m_bannerText, 1);
    return m_banner;
}

// The card shown in place of the accounts' while no machine has reported a reading.
QWidget* UsageView::buildNoReadings()
{
    auto* noReadings = new UsageCard(m_column);
    m_noReadings = noReadings;
    m_noReadings->setObjectName(QStringLiteral("usage.noReadings"));
    QVBoxLayout* none = &noReadings->column(6);
    none->addWidget(new ThemedLabel(QStringLiteral("No readings yet"), Theme::text, Theme::font(14, QFont::DemiBold), m_noReadings));
    auto* noneDetail = ThemedLabel::wrapped(QStringLiteral("Machines report each account's limits from the status line of Claude Code sessions and from Codex's own "
                                                           "reports, once an agent has run there."),
                                            Theme::textMuted, Theme::font(12.5), m_noReadings);
    none->addWidget(noneDetail);
    return m_noReadings;
}

// The sample organisation's pair: where the week's agent time went, beside how work is routed.
QWidget* UsageView::buildDemoPair()
{
    m_demoPair = new QWidget(m_column);
    auto* pair = new QBoxLayout(QBoxLayout::LeftToRight, m_demoPair);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(18);
    m_sampleGoalTime = new GoalTimeCard(QStringLiteral("Where it went this week"), QStringLiteral("all accounts"), m_demoPair);
    m_sampleGoalTime->setObjectName(QStringLiteral("usage.sampleGoalTime"));
    pair->addWidget(m_sampleGoalTime, 1, Qt::AlignTop);
    pair->addWidget(buildRouting(), 1, Qt::AlignTop);
    return m_demoPair;
}

UsageView::~UsageView()
{
    m_goalTimeCall.cancel();
}

QWidget* UsageView::buildRouting()
{
    auto* card = new UsageCard(m_demoPair);
    card->setObjectName(QStringLiteral("usage.routing"));
    QVBoxLayout* column = &card->column(12);
    column->addWidget(new ThemedLabel(QStringLiteral("When an account runs low"), Theme::text, Theme::font(14, QFont::DemiBold), card));
    const std::array<std::pair<const char*, const char*>, 3> rules{{
        {"Pause new planning above 90% of a session", "Building and reviews keep going so nothing is left half-done."},
        {"Move queued work to the account with most headroom", "Agents switch accounts between tasks, never mid-task."},
        {"Keep 15% of each week in reserve", "Held back for change requests, CI fixes and review follow-ups."},
    }};
    for (std::size_t index = 0; index < rules.size(); ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(new ThemedLabel(QString::fromUtf8(rules[index].first), Theme::text, Theme::font(12.5, QFont::Medium), card));
        auto* detail = ThemedLabel::wrapped(QString::fromUtf8(rules[index].second), Theme::textMuted, Theme::font(12), card);
        words->addWidget(detail);
        row->addLayout(words, 1);
        auto* toggle = new QCheckBox(card);
        toggle->setObjectName(QStringLiteral("usage.rule.%1").arg(index));
        toggle->setAccessibleName(QString::fromUtf8(rules[index].first));
        toggle->setChecked(true);
        row->addWidget(toggle, 0, Qt::AlignTop);
        m_rules.push_back(toggle);
        column->addLayout(row);
    }
    return card;
}

bool UsageView::live() const
{
    return m_state.factory().isSignedIn();
}

bool UsageView::narrow() const
{
    const double width = m_state.windowLayout().windowWidth();
    const double panel = m_state.taskPanelVisible() && width >= 1180 ? 380 : 0;
    return width - m_state.windowLayout().sidebarSpace() - panel < 920;
}

std::vector<UsageAccount> UsageView::shownAccounts() const
{
    if (!live())
        return m_accounts;
    const ZezuzozRecords& factory = m_state.factory();
    return LiveAdapter::usageAccounts(factory.feed().machines(), factory.feed().members(), factory.factoryTasks(), m_state.clock().wallNow());
}

void UsageView::askGoalTime()
{
    if (!live())
        return;
    m_goalTimeCall.cancel();
    m_goalTimeCall = m_state.factory().review().goalTime([this](std::vector<ZezuzozReviewData::GoalTime> goals) {
        m_goalTime.clear();
        for (const ZezuzozReviewData::GoalTime& goal : goals) {
            std::vector<std::string> tasks;
            for (const auto& task : goal.tasks)
                tasks.push_back(task.id);
            m_goalTime.push_back({goal.goal, goal.name, goal.ms, std::move(tasks)});
        }
        m_schedule->schedule();
    });
}

void UsageView::placeCards(const std::vector<UsageAccount>& accounts)
{
    const int columns = narrow() ? 1 : 2;
    std::map<std::string, UsageAccountCard*> kept;
    for (std::size_t index = 0; index < accounts.size(); ++index) {
        const UsageAccount& account = accounts[index];
        UsageAccountCard*& card = m_cards[account.id];
        if (!card)
            card = new UsageAccountCard(m_grid->parentWidget());
        std::function<void(UsageAccount)> refresh;
        if (!live())
            refresh = [this, id = account.id](UsageAccount refreshed) {
                for (UsageAccount& sample : m_accounts)
                    if (sample.id == id)
                        sample = std::move(refreshed);
                m_schedule->schedule();
            };
        card->bind(account, std::move(refresh));
        m_grid->removeWidget(card);
        m_grid->addWidget(card, int(index) / columns, int(index) % columns, Qt::AlignTop);
        kept[account.id] = card;
    }
    for (auto& [id, card] : m_cards)
        if (!kept.contains(id)) {
            m_grid->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    m_cards = std::move(kept);
    for (int column = 0; column < 2; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
}

void UsageView::refresh()
{
    const bool isLive = live();
    if (isLive && m_wasLive != true)
        askGoalTime();
    if (!isLive)
        m_goalTime.clear();
    m_wasLive = isLive;
    const bool isNarrow = narrow();
    const int side = isNarrow ? 24 : 40;
    m_column->layout()->setContentsMargins(side, 30, side, 30);
    const std::vector<UsageAccount> accounts = shownAccounts();
    placeCards(accounts);
    m_noReadings->setVisible(isLive && accounts.empty());
    m_capHint->setVisible(isLive);
    const auto colorOf = [this](const std::string& goal) { return ThemeColor::of(ZezuzozData::goalNamed(m_state.liveData(), goal).color).in(*this); };
    std::vector<UsageScreenRules::GoalRow> liveRows = UsageScreenRules::goalTimeRows(m_goalTime);
    std::vector<QColor> liveColors;
    for (const auto& row : liveRows)
        liveColors.push_back(colorOf(row.goal));
    m_liveGoalTime->setVisible(isLive && !liveRows.empty());
    m_liveGoalTime->setMaximumWidth(isNarrow ? QWIDGETSIZE_MAX : 540);
    m_liveGoalTime->bind(std::move(liveRows), std::move(liveColors));
    const auto banner = isLive ? std::nullopt : UsageScreenRules::forecast(m_accounts);
    m_banner->setVisible(banner.has_value());
    if (banner)
        m_bannerText->setText(QStringLiteral("<span style=\"font-weight:500\">%1</span><span style=\"color:%2\">%3</span>")
                                  .arg(pageText(banner->strong).toHtmlEscaped(), Theme::textMuted.in(*this).name(), pageText(banner->rest).toHtmlEscaped()));
    m_demoPair->setVisible(!isLive);
    static_cast<QBoxLayout*>(m_demoPair->layout())->setDirection(isNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    std::vector<QColor> sampleColors;
    for (const auto& row : UsageScreenRules::sampleGoalRows())
        sampleColors.push_back(colorOf(row.goal));
    m_sampleGoalTime->bind(UsageScreenRules::sampleGoalRows(), std::move(sampleColors));
}

void UsageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && live())
        askGoalTime();
}
