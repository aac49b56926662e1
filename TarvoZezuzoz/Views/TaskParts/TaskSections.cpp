#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int foldChevronBox = 12;
constexpr int foldHeaderSpacing = 8;
constexpr double foldSummarySize = 12.5;

} // namespace

TaskSection::TaskSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), m_title(title), m_caption(new SectionLabel(title, this)), m_content(content)
{
    QVBoxLayout* column = bareColumn(this, spacing);
    column->addWidget(m_caption, 0, Qt::AlignLeft);
    if (m_content)
        column->addWidget(m_content);
}

FoldableSectionHeader::FoldableSectionHeader(const QString& title, const QString& summary, QWidget* parent)
    : QWidget(parent), m_caption(new SectionLabel(title, this)),
      m_summary(new ThemedLabel(summary, Theme::textMuted, Theme::font(foldSummarySize), this))
{
    setCursor(Qt::PointingHandCursor);
    // The summary is the task's own text: shown as written, cut to the room the row leaves it.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setElidedAtEnd(true);
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(foldChevronBox + foldHeaderSpacing, 0, 0, 0);
    row->setSpacing(foldHeaderSpacing);
    row->addWidget(m_caption);
    row->addWidget(m_summary, 1);
    row->addStretch(0);
}

void FoldableSectionHeader::setChevronAngle(double degrees)
{
    m_chevronAngle = degrees;
    update();
}

void FoldableSectionHeader::setSummary(const QString& summary)
{
    m_summary->setText(summary);
}

void FoldableSectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void FoldableSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(foldChevronBox / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.rotate(m_chevronAngle);
    const QPixmap chevron =
        Icons::pixmap("chevron.right"_symbol, Theme::textMuted.in(*this), chevronSize, devicePixelRatioF());
    painter.drawPixmap(QPointF(-chevronSize / 2, -chevronSize / 2), chevron);
}

FoldableSection::FoldableSection(const QString& title, const QString& summary, bool folded, QWidget* content,
                                 QWidget* parent)
    : QWidget(parent), m_title(title), m_summaryText(summary), m_folded(folded),
      m_header(new FoldableSectionHeader(title, summary, this)), m_content(content)
{
    QVBoxLayout* column = bareColumn(this, spacing);
    column->addWidget(m_header);
    if (!m_content)
        m_content = new QWidget(this);
    column->addWidget(m_content);
    m_contentFade = new QGraphicsOpacityEffect(m_content);
    m_contentFade->setEnabled(false);
    m_content->setGraphicsEffect(m_contentFade);
    m_chevronTurn = new QPropertyAnimation(m_header, "chevronAngle", this);
    m_chevronTurn->setEasingCurve(QEasingCurve::OutCubic);
    m_contentAppear = new QPropertyAnimation(m_contentFade, "opacity", this);
    m_contentAppear->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_contentAppear, &QAbstractAnimation::finished, this, [this] {
        m_contentFade->setEnabled(false);
        m_content->setVisible(!m_folded);
    });
    connect(m_header, &FoldableSectionHeader::clicked, this, &FoldableSection::toggle);
    applyFolded(false);
}

void FoldableSection::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    applyFolded(true);
}

void FoldableSection::setSummary(const QString& summary)
{
    m_summaryText = summary;
    m_header->setSummary(summary);
}

QString FoldableSection::helpText() const
{
    return m_folded ? tr("Show the %1").arg(m_title.toLower()) : tr("Fold the %1").arg(m_title.toLower());
}

bool FoldableSection::isAnimating() const
{
    return m_chevronTurn->state() == QAbstractAnimation::Running
        || m_contentAppear->state() == QAbstractAnimation::Running;
}

void FoldableSection::toggle()
{
    m_folded = !m_folded;
    applyFolded(true);
    emit foldedChanged(m_folded);
}

void FoldableSection::applyFolded(bool animated)
{
    m_header->setToolTip(helpText());
    m_header->summaryLabel()->setVisible(m_folded);
    const double angle = m_folded ? 0 : openAngle;
    const int duration = animated && isVisible() ? Motion::shared().duration(foldMilliseconds) : 0;
    m_chevronTurn->stop();
    m_contentAppear->stop();
    if (duration == 0) {
        m_header->setChevronAngle(angle);
        m_contentFade->setEnabled(false);
        m_content->setVisible(!m_folded);
        return;
    }
    m_chevronTurn->setDuration(duration);
    m_chevronTurn->setStartValue(m_header->chevronAngle());
    m_chevronTurn->setEndValue(angle);
    m_chevronTurn->start();
    m_contentFade->setEnabled(true);
    m_contentAppear->setDuration(duration);
    m_contentAppear->setStartValue(m_content->isHidden() ? 0.0 : m_contentFade->opacity());
    m_contentAppear->setEndValue(m_folded ? 0.0 : 1.0);
    m_content->setVisible(true);
    m_contentAppear->start();
}
