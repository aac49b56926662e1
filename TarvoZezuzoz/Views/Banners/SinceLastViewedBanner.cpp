#include "SinceLastViewedBanner.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Banners/ActivityIdentity.h>
#include <TarvoZezuzoz/Models/Banners/SinceLastViewed.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/InboxState.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace {

ThemeColor bannerTint(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

// Plain text whose whole rectangle takes a click.
class BannerAction final : public QWidget {
public:
    BannerAction(const QString& text, std::function<void()> run, QWidget* parent) : QWidget(parent), m_run(std::move(run))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ThemedLabel(text, Theme::State::building, Theme::font(11.5, QFont::Medium), this));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_run();
    }

private:
    std::function<void()> m_run;
};

// The narrowest a cut banner text gets: a few letters and the ellipsis.
constexpr int narrowestCut = 24;

} // namespace

SinceLastViewedBanner::SinceLastViewedBanner(AppState& state, std::string taskID, bool compact, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_compact(compact)
{
    setObjectName(QStringLiteral("SinceLastViewedBanner"));
    // As tall as its lines at the width it is given: a height held to its size hint would cut a title
    // that a narrow row breaks onto more lines than the hint foresaw.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(12, 12, 12, 12);
    connect(&m_state.inbox(), &InboxState::seenChanged, this, &SinceLastViewedBanner::refresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (changes.reset || std::ranges::count(changes.updated, m_taskID) || std::ranges::count(changes.added, m_taskID)
            || std::ranges::count(changes.removed, m_taskID))
            refresh();
    });
    connect(&m_state.taskSource().changes(), &ChangeStream::membersChanged, this, &SinceLastViewedBanner::refresh);
    refresh();
}

QString SinceLastViewedBanner::title() const
{
    auto* shown = findChild<QLabel*>(QStringLiteral("banner.title"));
    return shown ? shown->text() : QString();
}

void SinceLastViewedBanner::refresh()
{
    delete m_content;
    m_content = nullptr;
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::vector<ActivityItem> changes = task ? m_state.inbox().unseenChanges(*task) : std::vector<ActivityItem>{};
    setVisible(!changes.empty());
    if (changes.empty())
        return;
    m_content = new QWidget(this);
    auto* list = new QVBoxLayout(m_content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    list->addWidget(header(changes.size()));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(7);
    const std::size_t listed = SinceLastViewed::listedRows(changes.size(), m_compact);
    for (std::size_t index = 0; index < listed; ++index)
        rows->addWidget(row(changes[index]));
    if (const std::optional<std::string> more = SinceLastViewed::moreLine(changes.size(), m_compact))
        rows->addWidget(
            ThemedLabel::line(QString::fromStdString(*more), Theme::textMuted, Theme::font(11.5), m_content, QStringLiteral("banner.more")));
    list->addLayout(rows);
    m_stack->addWidget(m_content);
}

QWidget* SinceLastViewedBanner::header(std::size_t changes)
{
    auto* header = new QWidget(m_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto* dot = new QWidget(header);
    dot->setFixedSize(7, 7);
    dot->setObjectName(QStringLiteral("banner.dot"));
    row->addWidget(dot);
    // What changed is the banner's point: on one line where the row has room, and in a narrow column
    // on a second line rather than losing its end.
    ThemedLabel* title = ThemedLabel::wrapped(QString::fromStdString(SinceLastViewed::title(changes)), Theme::text, Theme::font(12.5, QFont::DemiBold),
                                              header, QStringLiteral("banner.title"));
    title->setAsksForOneLine(true);
    row->addWidget(title);
    if (const std::optional<std::string> lastViewed = m_state.inbox().lastViewedLabel(*m_state.taskSource().task(m_taskID)))
        row->addWidget(
            ThemedLabel::line(QString::fromStdString(*lastViewed), Theme::textMuted, Theme::font(11.5), header, QStringLiteral("banner.lastViewed")));
    row->addStretch(1);
    auto* markSeen = new BannerAction(QStringLiteral("Mark as seen"), [this] { m_state.inbox().markSeen(m_taskID); }, header);
    markSeen->setObjectName(QStringLiteral("banner.markSeen"));
    row->addWidget(markSeen);
    return header;
}

QWidget* SinceLastViewedBanner::row(const ActivityItem& entry)
{
    auto* line = new QWidget(m_content);
    line->setObjectName(QStringLiteral("banner.row"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::optional<Agent> who = ZezuzozData::identity(entry, ZezuzozData::people(m_state.liveData()));
    if (who) {
        auto* avatar = new AgentAvatar(*who, 18, false, false, line);
        avatar->setObjectName(QStringLiteral("banner.avatar"));
        row->addWidget(avatar);
    }
    // The name, two spaces, then what they did, as one line.
    auto* run = new QHBoxLayout;
    run->setSpacing(0);
    run->addWidget(ThemedLabel::line(QString::fromStdString(who ? who->firstName() : entry.who), Theme::text, Theme::font(12.5, QFont::Medium), line,
                                     QStringLiteral("banner.name")));
    // What they did keeps its own width where the banner has room for it and is cut, never pushing
    // the banner wider than its column, where it has not.
    auto* did = ThemedLabel::elided(QStringLiteral("  ") + QString::fromStdString(entry.text), Theme::textMuted, Theme::font(12.5), line,
                                    QStringLiteral("banner.text"));
    did->setMinimumWidth(narrowestCut);
    run->addWidget(did);
    row->addLayout(run);
    row->addStretch(1);
    row->addWidget(ThemedLabel::line(QString::fromStdString(entry.when), Theme::textFaint, Theme::font(11.5), line, QStringLiteral("banner.when")));
    return line;
}

void SinceLastViewedBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(box, bannerTint(Theme::State::building, 0.07).in(*this));
    painter.setPen(QPen(bannerTint(Theme::State::building, 0.25).in(*this), 1));
    painter.drawPath(box);
    if (auto* dot = findChild<QWidget*>(QStringLiteral("banner.dot"))) {
        const QRectF circle(QRectF(dot->mapTo(this, QPoint(0, 0)), QSizeF(7, 7)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::State::building.in(*this));
        painter.drawEllipse(circle);
    }
}
