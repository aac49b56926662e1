#include "GitHubMarks.h"

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/PullRequests/GitHubColor.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <map>

using namespace SymbolLiterals;

namespace {

ThemeColor themed(ColorPair pair)
{
    return ThemeColor::of(pair);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

struct ChipMetrics {
    double spacing;
    double icon;
    QFont font;
    double leading;
    double trailing;
    int height;
};

ChipMetrics chipMetrics(PRStateChip::Style style)
{
    if (style == PRStateChip::Style::large)
        return {5, 13, Theme::font(12, QFont::DemiBold), 9, 11, 26};
    return {4, 10, Theme::font(10.5, QFont::DemiBold), 6, 6, 18};
}

const char* bundledName(GitHubMark mark)
{
    switch (mark) {
    case GitHubMark::logo: return "github";
    case GitHubMark::open: return "pr-open";
    case GitHubMark::draft: return "pr-draft";
    case GitHubMark::merged: return "pr-merged";
    case GitHubMark::closed: return "pr-closed";
    }
    return "github";
}

} // namespace

namespace GitHubMarks {

Symbol symbol(GitHubMark mark)
{
    switch (mark) {
    case GitHubMark::logo: return "chevron.left.forwardslash.chevron.right"_symbol;
    case GitHubMark::open: return "arrow.triangle.pull"_symbol;
    case GitHubMark::draft: return "circle.dashed"_symbol;
    case GitHubMark::merged: return "arrow.triangle.merge"_symbol;
    case GitHubMark::closed: return "xmark.circle"_symbol;
    }
    return "chevron.left.forwardslash.chevron.right"_symbol;
}

std::optional<QByteArray> bundled(GitHubMark mark)
{
    static std::map<GitHubMark, QByteArray> kept;
    if (const auto found = kept.find(mark); found != kept.end())
        return found->second;
    QFile file(QStringLiteral(":/github/%1.svg").arg(QLatin1String(bundledName(mark))));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!QSvgRenderer(bytes).isValid())
        return std::nullopt;
    return kept.emplace(mark, bytes).first->second;
}

QPixmap pixmap(GitHubMark mark, const QColor& color, double size, qreal devicePixelRatio)
{
    const std::optional<QByteArray> picture = bundled(mark);
    if (!picture)
        return Icons::pixmap(symbol(mark), color, size * 0.8, devicePixelRatio);
    const int side = static_cast<int>(std::ceil(size * devicePixelRatio));
    QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(*picture).render(&painter, QRectF(0, 0, side, side));
    // The picture's own colours are ignored: its drawn area takes the colour around it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(mask.rect(), color);
    painter.end();
    QPixmap drawn = QPixmap::fromImage(std::move(mask));
    drawn.setDevicePixelRatio(devicePixelRatio);
    return drawn;
}

GitHubMark ofState(PullRequest::State state)
{
    switch (state) {
    case PullRequest::State::draft: return GitHubMark::draft;
    case PullRequest::State::open: return GitHubMark::open;
    case PullRequest::State::merged: return GitHubMark::merged;
    case PullRequest::State::closed: return GitHubMark::closed;
    }
    return GitHubMark::open;
}

QString stateLabel(PullRequest::State state)
{
    switch (state) {
    case PullRequest::State::draft: return QStringLiteral("Draft");
    case PullRequest::State::open: return QStringLiteral("Open");
    case PullRequest::State::merged: return QStringLiteral("Merged");
    case PullRequest::State::closed: return QStringLiteral("Closed");
    }
    return QStringLiteral("Open");
}

Symbol toneSymbol(CheckSummary::Tone tone)
{
    switch (tone) {
    case CheckSummary::Tone::passing: return "checkmark.circle.fill"_symbol;
    case CheckSummary::Tone::failing: return "xmark.circle.fill"_symbol;
    case CheckSummary::Tone::pending: return "circle.dotted.circle"_symbol;
    case CheckSummary::Tone::empty: break;
    }
    return "circle.dashed"_symbol;
}

ThemeColor toneColor(CheckSummary::Tone tone)
{
    switch (tone) {
    case CheckSummary::Tone::passing: return themed(GitHubColor::passed);
    case CheckSummary::Tone::failing: return themed(GitHubColor::failed);
    case CheckSummary::Tone::pending: return themed(GitHubColor::running);
    case CheckSummary::Tone::empty: break;
    }
    return Theme::textFaint;
}

ThemeColor checkColor(CICheck::Status status)
{
    return themed(GitHubColor::of(status));
}

QWidget* checkIcon(CICheck::Status status, QWidget* parent)
{
    QWidget* icon = nullptr;
    switch (status) {
    case CICheck::Status::running: icon = new Spinner(9, parent); break;
    case CICheck::Status::queued: icon = new SymbolView("clock"_symbol, checkColor(status), 9, parent); break;
    case CICheck::Status::passed: icon = new SymbolView("checkmark"_symbol, checkColor(status), 9, parent); break;
    case CICheck::Status::failed: icon = new SymbolView("xmark"_symbol, checkColor(status), 9, parent); break;
    }
    icon->setObjectName(QStringLiteral("check.glyph"));
    return icon;
}

} // namespace GitHubMarks

GitHubIcon::GitHubIcon(GitHubMark mark, ThemeColor color, double size, QWidget* parent)
    : QWidget(parent), m_mark(mark), m_color(color), m_size(size)
{
    setObjectName(QStringLiteral("GitHubIcon"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GitHubIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void GitHubIcon::paintEvent(QPaintEvent*)
{
    const QPixmap drawn = GitHubMarks::pixmap(m_mark, m_color.in(*this), m_size, devicePixelRatioF());
    const QSizeF shown = drawn.deviceIndependentSize();
    QPainter(this).drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), drawn);
}

PRStateChip::PRStateChip(PullRequest::State state, Style style, QWidget* parent) : QWidget(parent), m_state(state), m_style(style)
{
    setObjectName(QStringLiteral("PRStateChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PRStateChip::sizeHint() const
{
    const ChipMetrics metrics = chipMetrics(m_style);
    const double text = QFontMetricsF(metrics.font).horizontalAdvance(label());
    return {static_cast<int>(std::ceil(metrics.leading + metrics.icon + metrics.spacing + text + metrics.trailing)), metrics.height};
}

void PRStateChip::paintEvent(QPaintEvent*)
{
    const ChipMetrics metrics = chipMetrics(m_style);
    const QColor chip = themed(GitHubColor::chip(m_state)).in(*this);
    const bool large = m_style == Style::large;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, large ? chip : withAlpha(chip, 0.13));
    const QColor ink = large ? QColor(Qt::white) : chip;
    const double iconTop = (height() - metrics.icon) / 2.0;
    painter.drawPixmap(QPointF(metrics.leading, iconTop),
                       GitHubMarks::pixmap(GitHubMarks::ofState(m_state), ink, metrics.icon, devicePixelRatioF()));
    painter.setFont(metrics.font);
    painter.setPen(ink);
    painter.drawText(QRectF(metrics.leading + metrics.icon + metrics.spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label());
}

BranchPill::BranchPill(AppState& state, std::string name, const QString& role, QWidget* parent)
    : QWidget(parent), m_state(state), m_name(std::move(name))
{
    setObjectName(QStringLiteral("BranchPill"));
    setFixedHeight(20);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("%1 branch %2: click to copy").arg(role, QString::fromStdString(m_name)));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize BranchPill::sizeHint() const
{
    const QFontMetrics metrics(Theme::monospacedFont(11, QFont::Medium));
    // Two pixels of slack, so a name given its whole width never elides by rounding.
    return {metrics.horizontalAdvance(QString::fromStdString(m_name)) + 16, 20};
}

QSize BranchPill::minimumSizeHint() const
{
    return {40, 20};
}

void BranchPill::paintEvent(QPaintEvent*)
{
    const QColor blue = themed(GitHubColor::branch).in(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, withAlpha(blue, m_hovering ? 0.16 : 0.10));
    const QFont font = Theme::monospacedFont(11, QFont::Medium);
    painter.setFont(font);
    painter.setPen(blue);
    const QRect text = rect().adjusted(7, 0, -7, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(QString::fromStdString(m_name), Qt::ElideMiddle, text.width()));
}

void BranchPill::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromStdString(m_name));
    // A clipboard that did not take the text gets no "Copied" toast.
    if (clipboard->text() == QString::fromStdString(m_name))
        m_state.showToast("Copied " + m_name, "doc.on.doc", Palette::approve);
}

void BranchPill::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void BranchPill::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

OpenOnGitHubButton::OpenOnGitHubButton(QUrl url, QWidget* parent) : QWidget(parent), m_url(std::move(url))
{
    setObjectName(QStringLiteral("OpenOnGitHub"));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_url.toString());
}

QSize OpenOnGitHubButton::sizeHint() const
{
    const QFontMetrics metrics(Theme::font(11.5, QFont::Medium));
    return {9 + 12 + 5 + metrics.horizontalAdvance(tr("Open on GitHub")) + 5 + 9 + 9, 24};
}

void OpenOnGitHubButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, (m_hovering ? Theme::fillSelected : Theme::fill).in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
    const QColor ink = Theme::text.in(*this);
    painter.drawPixmap(QPointF(9, 6), Icons::pixmap(GitHubMarks::symbol(GitHubMark::logo), ink, 12, devicePixelRatioF()));
    const QFont font = Theme::font(11.5, QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    const QString title = tr("Open on GitHub");
    painter.drawText(QRectF(26, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    const double arrow = 26 + QFontMetricsF(font).horizontalAdvance(title) + 5;
    painter.drawPixmap(QPointF(arrow, 7.5), Icons::pixmap("arrow.up.right"_symbol, ink, 9, devicePixelRatioF()));
}

void OpenOnGitHubButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened(m_url);
}

void OpenOnGitHubButton::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void OpenOnGitHubButton::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

CheckProgressBar::CheckProgressBar(CheckSummary summary, QWidget* parent) : QWidget(parent), m_summary(summary)
{
    setObjectName(QStringLiteral("CheckProgressBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(m_summary.detail()));
}

void CheckProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, Theme::fill.in(*this));
    const auto segments = m_summary.segments();
    const auto widths = m_summary.segmentWidths(width(), gap);
    double left = 0;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        QPainterPath segment;
        segment.addRoundedRect(QRectF(left, 0, widths[index], height()), radius, radius);
        painter.fillPath(segment, GitHubMarks::checkColor(segments[index].first).in(*this));
        left += widths[index] + gap;
    }
}
