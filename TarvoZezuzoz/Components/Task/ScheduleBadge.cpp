#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>

#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Models/SchedulePicks.h>
#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QTimeZone>

using namespace SymbolLiterals;

namespace ScheduleBadge {

namespace {

constexpr double symbolSize = 10;
constexpr double textSize = 10.5;
constexpr double spacing = 3;
constexpr double padding = 6;
constexpr double fillOpacity = 0.14;

TaskPaint::Chip chip(const QString& text, Scheme scheme)
{
    const QColor ink = Theme::State::awaitingApproval.in(scheme);
    return {text,    Theme::font(textSize, QFont::DemiBold), ink, TaskPaint::faded(ink, fillOpacity), padding, height,
            std::nullopt, "clock"_symbol, symbolSize, spacing};
}

} // namespace

bool shows(const std::optional<TimePoint>& startAt, TimePoint now)
{
    return TaskCardRules::showsScheduleBadge(startAt, now);
}

QDateTime localTime(TimePoint moment)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), QTimeZone::systemTimeZone());
}

QString text(TimePoint at, TimePoint now, const QLocale& locale)
{
    return SchedulePicks::badgeText(localTime(at), localTime(now), locale);
}

QString helpText(TimePoint at, const QLocale& locale)
{
    return SchedulePicks::badgeHelp(localTime(at), locale);
}

QSizeF size(const QString& text)
{
    return {TaskPaint::chipWidth(chip(text, Scheme::light)), height};
}

void paint(QPainter& painter, QPointF topLeft, const QString& text, Scheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    TaskPaint::paintChip(painter, topLeft, chip(text, scheme));
    painter.restore();
}

} // namespace ScheduleBadge

ScheduleBadgeView::ScheduleBadgeView(ScheduleBadge::TimePoint at, ScheduleBadge::TimePoint now, QWidget* parent)
    : QWidget(parent), m_text(ScheduleBadge::text(at, now))
{
    setObjectName(QStringLiteral("scheduleBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(ScheduleBadge::helpText(at));
    setAccessibleName(m_text);
}

QSize ScheduleBadgeView::sizeHint() const
{
    return ScheduleBadge::size(m_text).toSize() + QSize(1, 0);
}

void ScheduleBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ScheduleBadge::paint(painter, QPointF(0, 0), m_text, schemeOf(*this));
}
