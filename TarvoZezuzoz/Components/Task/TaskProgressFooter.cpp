#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/ChangeSize.h>

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/Text/OneLineText.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace TaskProgressFooterDrawing {

namespace {

constexpr double textSize = 11.5;
constexpr double symbolSize = 12;
constexpr double trackHeight = 4;
constexpr int barGap = 6;
constexpr double mergingSpacing = 6;
constexpr double rowSpacing = 8;
constexpr double questionSpacing = 5;
constexpr double checksSpacing = 3;

QFont detailFont()
{
    return Theme::font(textSize);
}

QFont mergingFont()
{
    return Theme::font(textSize, QFont::Medium);
}

QFont checksCountFont()
{
    QFont font = Theme::font(11);
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void drawLine(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink, const QString& text)
{
    painter.setFont(font);
    painter.setPen(ink);
    OneLineText::draw(painter, box, FittedText::shown(font, text, box.width()), false);
}

Symbol checksSymbol(TaskProgress::ChecksSummary::Icon icon)
{
    switch (icon) {
    case TaskProgress::ChecksSummary::Icon::none:
        return "circle.dashed"_symbol;
    case TaskProgress::ChecksSummary::Icon::failed:
        return "xmark.circle.fill"_symbol;
    case TaskProgress::ChecksSummary::Icon::running:
        return "circle.dotted.circle"_symbol;
    case TaskProgress::ChecksSummary::Icon::passed:
        return "checkmark.circle.fill"_symbol;
    }
    return "circle.dashed"_symbol;
}

ThemeColor checksColor(TaskProgress::ChecksSummary::Icon icon)
{
    switch (icon) {
    case TaskProgress::ChecksSummary::Icon::none:
        return Theme::textFaint;
    case TaskProgress::ChecksSummary::Icon::failed:
        return Theme::State::cancelled;
    case TaskProgress::ChecksSummary::Icon::running:
        return Theme::State::building;
    case TaskProgress::ChecksSummary::Icon::passed:
        return Theme::State::merged;
    }
    return Theme::textFaint;
}

double checksWidth(const TaskProgress::ChecksSummary& checks)
{
    const QString counts = fromStd(checks.counts());
    return symbolSize + (counts.isEmpty() ? 0 : checksSpacing + textWidth(checksCountFont(), counts));
}

// Draws the checks badge at the row's start and returns its width.
double paintChecks(QPainter& painter, const QRectF& row, Scheme scheme, const TaskProgress::ChecksSummary& checks)
{
    TaskPaint::drawSymbol(painter, checksSymbol(checks.icon), checksColor(checks.icon).in(scheme), symbolSize,
                          row.topLeft(), row.height());
    const QString counts = fromStd(checks.counts());
    if (!counts.isEmpty())
        drawLine(painter, QRectF(row.left() + symbolSize + checksSpacing, row.top(), row.width(), row.height()),
                 checksCountFont(), Theme::textMuted.in(scheme), counts);
    return checksWidth(checks);
}

} // namespace

} // namespace TaskProgressFooterDrawing


TaskProgressFooter::TaskProgressFooter(const ZezuzozTask& task, bool merging, bool compact)
    : m_reading(TaskProgress::reading(task, merging)), m_compact(compact), m_state(task.state),
      m_detail(QString::fromStdString(task.detail)), m_progress(task.progress), m_diff(changeSize(task, {}, false)),
      m_checksFailing(task.checksFailing), m_mergeAt(task.mergeAt)
{
    if (task.pr)
        m_checks = TaskProgress::checksSummary(task.pr->checks);
}

TaskProgressFooter::TaskProgressFooter(const AppState& state, const ZezuzozTask& task, bool compact)
    : TaskProgressFooter(task, state.operations().isMerging(task, state.clock().wallNow()), compact)
{
}

int TaskProgressFooter::lineHeight() const
{
    return qCeil(qMax(TaskProgressFooterDrawing::symbolSize, QFontMetricsF(TaskProgressFooterDrawing::mergingFont()).height()));
}

int TaskProgressFooter::heightForWidth(int) const
{
    if (m_reading == TaskProgress::Reading::progress && !m_compact)
        return qCeil(TaskProgressFooterDrawing::trackHeight) + TaskProgressFooterDrawing::barGap + lineHeight();
    return lineHeight();
}

int TaskProgressFooter::naturalWidth(TimePoint now) const
{
    using TaskProgress::Reading;
    namespace Drawing = TaskProgressFooterDrawing;
    const QFont font = Drawing::detailFont();
    const double detail = Drawing::textWidth(font, m_detail);
    double width = detail;
    switch (m_reading) {
    case Reading::merging:
    case Reading::countdown:
        width = TaskPaint::spinnerSize + Drawing::mergingSpacing + Drawing::textWidth(Drawing::mergingFont(), text(now));
        break;
    case Reading::progress:
        width = m_compact ? compactBarWidth + Drawing::rowSpacing + detail : detail;
        break;
    case Reading::changeSize: {
        const double checks = m_checks ? Drawing::checksWidth(*m_checks) : Drawing::symbolSize;
        const double counts = Drawing::textWidth(font, Drawing::fromStd(TaskProgress::addedText(m_diff->added))) + Drawing::rowSpacing +
                              Drawing::textWidth(font, Drawing::fromStd(TaskProgress::removedText(m_diff->removed)));
        width = checks + Drawing::rowSpacing + detail + Drawing::rowSpacing + counts;
        break;
    }
    case Reading::question:
        width = Drawing::symbolSize + Drawing::questionSpacing + detail;
        break;
    case Reading::planning:
        width = TaskPaint::spinnerSize + Drawing::mergingSpacing + detail;
        break;
    case Reading::detail:
        break;
    }
    return qCeil(width);
}

bool TaskProgressFooter::animates() const
{
    using TaskProgress::Reading;
    return m_reading == Reading::merging || m_reading == Reading::countdown || m_reading == Reading::planning;
}

QString TaskProgressFooter::text(TimePoint now) const
{
    using TaskProgress::Reading;
    switch (m_reading) {
    case Reading::merging:
        return TaskProgressFooterDrawing::fromStd(TaskProgress::mergingText());
    case Reading::countdown:
        return TaskProgressFooterDrawing::fromStd(TaskProgress::countdownText(*m_mergeAt, now));
    case Reading::changeSize:
        return m_detail + QLatin1Char(' ') + TaskProgressFooterDrawing::fromStd(TaskProgress::addedText(m_diff->added)) + QLatin1Char(' ') +
               TaskProgressFooterDrawing::fromStd(TaskProgress::removedText(m_diff->removed));
    case Reading::progress:
    case Reading::question:
    case Reading::planning:
    case Reading::detail:
        return m_detail;
    }
    return m_detail;
}

void TaskProgressFooter::paint(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now) const
{
    using TaskProgress::Reading;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_reading) {
    case Reading::merging:
    case Reading::countdown:
        paintMerging(painter, rect, scheme, now, text(now));
        break;
    case Reading::progress:
        paintProgress(painter, rect, scheme);
        break;
    case Reading::changeSize:
        paintChangeSize(painter, rect, scheme);
        break;
    case Reading::question:
    case Reading::planning:
        paintLeading(painter, rect, scheme, now);
        break;
    case Reading::detail:
        paintDetail(painter, QRectF(rect), scheme);
        break;
    }
    painter.restore();
}

void TaskProgressFooter::paintMerging(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now,
                                      const QString& words) const
{
    const QColor ink = Theme::State::merged.in(scheme);
    const QRectF row(rect.left(), rect.top(), rect.width(), lineHeight());
    const double spinnerTop = row.top() + (row.height() - TaskPaint::spinnerSize) / 2;
    TaskPaint::paintSpinner(painter, QRectF(row.left(), spinnerTop, TaskPaint::spinnerSize, TaskPaint::spinnerSize),
                            ink, now);
    const double x = row.left() + TaskPaint::spinnerSize + TaskProgressFooterDrawing::mergingSpacing;
    TaskProgressFooterDrawing::drawLine(painter, QRectF(x, row.top(), row.right() - x, row.height()), TaskProgressFooterDrawing::mergingFont(), ink, words);
}

void TaskProgressFooter::paintBar(QPainter& painter, const QRectF& track, Scheme scheme) const
{
    const double radius = track.height() / 2;
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, radius, radius);
    painter.fillPath(trackShape, Theme::fillSelected.in(scheme));
    // The fraction is drawn as given: the factory's value, even past the ends.
    const QRectF filled(track.left(), track.top(), track.width() * m_progress.value_or(0), track.height());
    if (filled.width() <= 0)
        return;
    QPainterPath fillShape;
    fillShape.addRoundedRect(filled, radius, radius);
    painter.fillPath(fillShape, Theme::State::of(m_state).in(scheme));
}

void TaskProgressFooter::paintProgress(QPainter& painter, const QRect& rect, Scheme scheme) const
{
    const int line = lineHeight();
    if (m_compact) {
        paintBar(painter, QRectF(rect.left(), rect.top() + (line - TaskProgressFooterDrawing::trackHeight) / 2, compactBarWidth, TaskProgressFooterDrawing::trackHeight),
                 scheme);
        const double x = rect.left() + compactBarWidth + TaskProgressFooterDrawing::rowSpacing;
        paintDetail(painter, QRectF(x, rect.top(), rect.right() + 1 - x, line), scheme);
        return;
    }
    paintBar(painter, QRectF(rect.left(), rect.top(), rect.width(), TaskProgressFooterDrawing::trackHeight), scheme);
    paintDetail(painter, QRectF(rect.left(), rect.top() + TaskProgressFooterDrawing::trackHeight + TaskProgressFooterDrawing::barGap, rect.width(), line), scheme);
}

void TaskProgressFooter::paintChangeSize(QPainter& painter, const QRect& rect, Scheme scheme) const
{
    const QRectF row(rect.left(), rect.top(), rect.width(), lineHeight());
    const QFont font = TaskProgressFooterDrawing::detailFont();
    double x = row.left();
    if (m_checks) {
        x += TaskProgressFooterDrawing::paintChecks(painter, row, scheme, *m_checks);
    } else {
        const Symbol mark = m_checksFailing ? "xmark.circle.fill"_symbol : "checkmark.circle.fill"_symbol;
        const ThemeColor color = m_checksFailing ? Theme::State::cancelled : Theme::State::merged;
        TaskPaint::drawSymbol(painter, mark, color.in(scheme), TaskProgressFooterDrawing::symbolSize, row.topLeft(), row.height());
        x += TaskProgressFooterDrawing::symbolSize;
    }
    x += TaskProgressFooterDrawing::rowSpacing;
    // The counts keep their full size; the detail takes what is left.
    const QString added = TaskProgressFooterDrawing::fromStd(TaskProgress::addedText(m_diff->added));
    const QString removed = TaskProgressFooterDrawing::fromStd(TaskProgress::removedText(m_diff->removed));
    const double addedWidth = TaskProgressFooterDrawing::textWidth(font, added);
    const double removedWidth = TaskProgressFooterDrawing::textWidth(font, removed);
    const double countsWidth = addedWidth + TaskProgressFooterDrawing::rowSpacing + removedWidth;
    const double detailRoom = qMax(0.0, row.right() - x - TaskProgressFooterDrawing::rowSpacing - countsWidth);
    const double detailWidth = m_compact ? qMin(detailRoom, TaskProgressFooterDrawing::textWidth(font, m_detail)) : detailRoom;
    TaskProgressFooterDrawing::drawLine(painter, QRectF(x, row.top(), detailWidth, row.height()), font, Theme::textMuted.in(scheme), m_detail);
    double countsX = m_compact ? x + detailWidth + TaskProgressFooterDrawing::rowSpacing : row.right() - countsWidth;
    countsX = qMax(countsX, x);
    TaskProgressFooterDrawing::drawLine(painter, QRectF(countsX, row.top(), addedWidth + 1, row.height()), font, Theme::State::merged.in(scheme),
             added);
    countsX += addedWidth + TaskProgressFooterDrawing::rowSpacing;
    TaskProgressFooterDrawing::drawLine(painter, QRectF(countsX, row.top(), removedWidth + 1, row.height()), font,
             Theme::State::cancelled.in(scheme), removed);
}

void TaskProgressFooter::paintLeading(QPainter& painter, const QRect& rect, Scheme scheme, TimePoint now) const
{
    const QRectF row(rect.left(), rect.top(), rect.width(), lineHeight());
    double x = row.left();
    if (m_reading == TaskProgress::Reading::question) {
        TaskPaint::drawSymbol(painter, "questionmark.bubble.fill"_symbol, Theme::State::planning.in(scheme), TaskProgressFooterDrawing::symbolSize,
                              row.topLeft(), row.height());
        x += TaskProgressFooterDrawing::symbolSize + TaskProgressFooterDrawing::questionSpacing;
    } else {
        const double top = row.top() + (row.height() - TaskPaint::spinnerSize) / 2;
        TaskPaint::paintSpinner(painter, QRectF(x, top, TaskPaint::spinnerSize, TaskPaint::spinnerSize),
                                Theme::textMuted.in(scheme), now);
        x += TaskPaint::spinnerSize + TaskProgressFooterDrawing::mergingSpacing;
    }
    paintDetail(painter, QRectF(x, row.top(), row.right() - x, row.height()), scheme);
}

void TaskProgressFooter::paintDetail(QPainter& painter, const QRectF& rect, Scheme scheme) const
{
    TaskProgressFooterDrawing::drawLine(painter, QRectF(rect.left(), rect.top(), rect.width(), lineHeight()), TaskProgressFooterDrawing::detailFont(),
             Theme::textMuted.in(scheme), m_detail);
}
