#include <TarvoZezuzoz/Views/Compose/DraftTranscriptView.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariantAnimation>

namespace {

constexpr int transcriptRowSpacing = 5;
constexpr int transcriptPadding = 10;
constexpr double transcriptCornerRadius = 8;
constexpr double transcriptToolOpacity = 0.8;

QColor transcriptRowColour(DraftTranscriptRow::Kind kind, Scheme scheme)
{
    switch (kind) {
    case DraftTranscriptRow::Kind::placeholder:
    case DraftTranscriptRow::Kind::end:
        return Theme::textFaint.in(scheme);
    case DraftTranscriptRow::Kind::tool: {
        QColor muted = Theme::textMuted.in(scheme);
        muted.setAlphaF(float(muted.alphaF() * transcriptToolOpacity));
        return muted;
    }
    case DraftTranscriptRow::Kind::line:
        break;
    }
    return Theme::text.in(scheme);
}

} // namespace

DraftTranscriptView::DraftTranscriptView(QWidget* parent)
    : QTextEdit(parent)
    , m_follow(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("draftTranscript"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(boxHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(transcriptPadding);
    viewport()->setAutoFillBackground(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(qRound(11.5));
    setFont(mono);
    m_follow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_follow, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_holdBottom && m_follow->state() != QAbstractAnimation::Running)
            verticalScrollBar()->setValue(maximum);
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        m_holdBottom = false;
        m_follow->stop();
    });
    writeRows();
}

void DraftTranscriptView::setLines(const std::vector<Wire::DraftLine>& lines, std::uint64_t from, bool running)
{
    std::vector<DraftTranscriptRow> rows = DraftTranscript::rows(lines, from, running);
    if (rows == m_rows && running == m_running)
        return;
    m_rows = std::move(rows);
    m_running = running;
    const int kept = verticalScrollBar()->value();
    writeRows();
    if (DraftTranscript::followRow(m_rows, m_running))
        scrollToBottom(true);
    else {
        m_holdBottom = false;
        verticalScrollBar()->setValue(kept);
    }
}

void DraftTranscriptView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (DraftTranscript::firstScrollRow(m_rows, m_running))
        scrollToBottom(false);
}

void DraftTranscriptView::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        writeRows();
}

void DraftTranscriptView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const Scheme scheme = schemeOf(*this);
        QPainterPath box;
        box.addRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), transcriptCornerRadius, transcriptCornerRadius);
        painter.fillPath(box, Theme::editorBG.in(scheme));
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.drawPath(box);
    }
    QTextEdit::paintEvent(event);
}

void DraftTranscriptView::writeRows()
{
    const Scheme scheme = schemeOf(*this);
    document()->clear();
    QTextCursor cursor(document());
    QTextBlockFormat spaced;
    spaced.setBottomMargin(transcriptRowSpacing);
    if (m_rows.empty())
        m_rows = DraftTranscript::rows({}, 0, false);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (index > 0)
            cursor.insertBlock();
        cursor.setBlockFormat(spaced);
        QTextCharFormat format;
        format.setForeground(transcriptRowColour(m_rows[index].kind, scheme));
        cursor.insertText(QString::fromStdString(m_rows[index].text), format);
    }
}

void DraftTranscriptView::scrollToBottom(bool animated)
{
    QScrollBar* bar = verticalScrollBar();
    m_follow->stop();
    m_holdBottom = true;
    const int duration = animated ? Motion::shared().duration(150) : 0;
    if (duration == 0 || !isVisible()) {
        bar->setValue(bar->maximum());
        return;
    }
    m_follow->setDuration(duration);
    m_follow->setStartValue(bar->value());
    m_follow->setEndValue(bar->maximum());
    m_follow->start();
}
