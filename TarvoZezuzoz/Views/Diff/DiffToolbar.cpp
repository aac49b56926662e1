#include <TarvoZezuzoz/Views/Diff/DiffToolbar.h>

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace SymbolLiterals;

namespace {

constexpr int toolbarSpacing = 10;
constexpr int toolbarInset = 12;
constexpr int controlHeight = 24;
constexpr int controlRadius = 6;
constexpr int chipInset = 9;
constexpr int chipSpacing = 5;
constexpr int stepWidth = 22;
constexpr int pickerSpacing = 4;
constexpr int subjectMaximumWidth = 280;
constexpr double toolbarFontSize = 12;
constexpr double chipIconSize = 10.5;
constexpr double stepIconSize = 10;

void paintControlFill(QPainter& painter, const QRectF& rect, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, controlRadius, controlRadius);
}

// A 22 x 24 button with one symbol on the neutral fill, faint while it cannot act.
class DiffStepButton final : public QAbstractButton {
public:
    DiffStepButton(Symbol symbol, const QString& help, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
    {
        setToolTip(help);
        setAccessibleName(help);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(stepWidth, controlHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintControlFill(painter, rect(), Theme::fill.in(*this));
        const QColor ink = (isEnabled() ? Theme::text : Theme::textFaint).in(*this);
        const QPixmap glyph = Icons::pixmap(m_symbol, ink, stepIconSize, devicePixelRatioF());
        const QSizeF size = glyph.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyph);
    }

private:
    Symbol m_symbol;
};

// The chip that shows or hides the review threads: a bubble symbol, "Threads" and their count.
class DiffThreadsChip final : public QAbstractButton {
public:
    explicit DiffThreadsChip(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(controlHeight);
    }

    void setCount(std::size_t count)
    {
        m_count = QString::number(count);
        setText(QStringLiteral("Threads"));
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics label(Theme::font(toolbarFontSize));
        const QFontMetrics digits(Theme::monospacedFont(toolbarFontSize));
        const int content = int(chipIconSize) + chipSpacing + label.horizontalAdvance(text()) + chipSpacing +
            digits.horizontalAdvance(m_count);
        return {content + 2 * chipInset, controlHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintControlFill(painter, rect(), (isChecked() ? Theme::fillSelected : Theme::fill).in(*this));
        const QColor ink = (isChecked() ? Theme::text : Theme::textMuted).in(*this);
        const Symbol symbol = isChecked() ? "bubble.left.and.bubble.right.fill"_symbol : "bubble.left.and.bubble.right"_symbol;
        const QPixmap glyph = Icons::pixmap(symbol, ink, chipIconSize, devicePixelRatioF());
        double x = chipInset;
        painter.drawPixmap(QPointF(x, (height() - glyph.deviceIndependentSize().height()) / 2), glyph);
        x += chipIconSize + chipSpacing;
        painter.setFont(Theme::font(toolbarFontSize));
        painter.setPen(ink);
        const QRectF labelRect(x, 0, width() - x, height());
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, text());
        x += QFontMetrics(painter.font()).horizontalAdvance(text()) + chipSpacing;
        painter.setFont(Theme::monospacedFont(toolbarFontSize));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_count);
    }

private:
    QString m_count;
};

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

} // namespace

DiffToolbar::DiffToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diff.toolbar"));
    setFixedHeight(barHeight);
    setFont(Theme::font(toolbarFontSize));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(toolbarInset, 0, toolbarInset, 0);
    row->setSpacing(toolbarSpacing);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("diff.commitMenu"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFixedHeight(controlHeight);
    m_menuButton->setToolTip(QStringLiteral("Show All changes, or one commit at a time"));
    auto* label = new QHBoxLayout(m_menuButton);
    label->setContentsMargins(chipInset, 0, chipInset, 0);
    label->setSpacing(chipSpacing);
    m_pickerSymbol = new SymbolView("square.stack.3d.up"_symbol, Theme::text, chipIconSize, m_menuButton);
    m_pickerSubject = new ThemedLabel(QString(), Theme::text, Theme::font(toolbarFontSize), m_menuButton);
    m_pickerSubject->setObjectName(QStringLiteral("diff.commitSubject"));
    m_pickerCounter = new EqualDigitsLabel(Theme::textMuted, Theme::font(toolbarFontSize), m_menuButton);
    m_pickerCounter->setObjectName(QStringLiteral("diff.commitCounter"));
    auto* mark = new SymbolView("chevron.down"_symbol, Theme::textMuted, 8, m_menuButton);
    for (QWidget* part : {static_cast<QWidget*>(m_pickerSymbol), static_cast<QWidget*>(m_pickerSubject),
                          static_cast<QWidget*>(m_pickerCounter), static_cast<QWidget*>(mark)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(part, 0, Qt::AlignVCenter);
    }
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    m_previous = new DiffStepButton("chevron.left"_symbol, QStringLiteral("Previous commit"), this);
    m_previous->setObjectName(QStringLiteral("diff.previousCommit"));
    m_next = new DiffStepButton("chevron.right"_symbol, QStringLiteral("Next commit"), this);
    m_next->setObjectName(QStringLiteral("diff.nextCommit"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { emit stepped(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { emit stepped(1); });
    auto* picker = new QHBoxLayout;
    picker->setSpacing(pickerSpacing);
    picker->addWidget(m_menuButton);
    picker->addWidget(m_previous);
    picker->addWidget(m_next);
    row->addLayout(picker);

    m_fileCount = new ThemedLabel(QString(), Theme::textMuted, Theme::font(toolbarFontSize), this);
    m_fileCount->setObjectName(QStringLiteral("diff.fileCount"));
    row->addWidget(m_fileCount);
    auto* totals = new QHBoxLayout;
    totals->setSpacing(pickerSpacing);
    m_added = new ThemedLabel(QString(), Theme::State::merged, Theme::monospacedFont(toolbarFontSize), this);
    m_removed = new ThemedLabel(QString(), Theme::State::cancelled, Theme::monospacedFont(toolbarFontSize), this);
    totals->addWidget(m_added);
    totals->addWidget(m_removed);
    row->addLayout(totals);
    row->addStretch(1);

    m_threads = new DiffThreadsChip(this);
    m_threads->setObjectName(QStringLiteral("diff.threadsToggle"));
    connect(m_threads, &QAbstractButton::clicked, this, [this] { emit threadsToggled(); });
    row->addWidget(m_threads);
    setContent({});
}

void DiffToolbar::setContent(Content content)
{
    m_content = std::move(content);
    const bool hasCommits = !m_content.commits.empty();
    m_menuButton->setVisible(hasCommits);
    m_previous->setVisible(hasCommits);
    m_next->setVisible(hasCommits);
    m_fileCount->setText(fromStd(DiffScreen::fileCountText(m_content.files.files)));
    m_added->setText(fromStd(DiffScreen::addedText(m_content.files.added)));
    m_removed->setText(fromStd(DiffScreen::removedText(m_content.files.removed)));
    m_threads->setVisible(!m_content.threads.empty() && !m_content.readOnly);
    static_cast<DiffThreadsChip*>(m_threads)->setCount(m_content.threads.size());
    m_threads->setChecked(m_content.showThreads);
    m_threads->setToolTip(fromStd(DiffScreen::threadsHelpText(m_content.showThreads, m_content.threads)));
    updatePicker();
    rebuildMenu();
}

// The picker's colours are set, not drawn, so they are set again for a new scheme.
void DiffToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updatePicker();
}

QString DiffToolbar::fileCountText() const { return m_fileCount->text(); }

QString DiffToolbar::totalsText() const { return m_added->text() + QLatin1Char(' ') + m_removed->text(); }

QString DiffToolbar::commitCounterText() const
{
    return fromStd(DiffScreen::commitCounterText(m_content.commits, m_content.commit));
}

void DiffToolbar::updatePicker()
{
    const auto index = DiffScreen::commitIndex(m_content.commits, m_content.commit);
    const QString subject = index ? fromStd(m_content.commits[*index].subject) : QStringLiteral("All changes");
    const QString shown = FittedText::shown(m_pickerSubject->font(), subject, subjectMaximumWidth);
    m_pickerSubject->setText(shown);
    m_pickerSubject->setToolTip(shown == subject ? QString() : subject);
    m_pickerCounter->setText(commitCounterText());
    m_menuButton->setAccessibleName(subject + QLatin1Char(' ') + commitCounterText());
    const bool picked = m_content.commit.has_value();
    m_pickerSymbol->setSymbol(picked ? "smallcircle.filled.circle"_symbol : "square.stack.3d.up"_symbol);
    m_menuButton->setProperty("picked", picked);
    Theme::setStyleSheet(*m_menuButton, [fill = picked ? Theme::fillSelected : Theme::fill](Scheme scheme) {
        return QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                              "QToolButton::menu-indicator { image: none; width: 0; }")
            .arg(fill.in(scheme).name(QColor::HexArgb))
            .arg(controlRadius);
    });
    // Its ideal size always: the bar never squeezes the picker.
    m_menuButton->setFixedWidth(m_menuButton->layout()->sizeHint().width());
    m_previous->setEnabled(index.has_value());
    m_next->setEnabled(!index || *index + 1 < m_content.commits.size());
}

void DiffToolbar::rebuildMenu()
{
    m_menu->clear();
    const auto index = DiffScreen::commitIndex(m_content.commits, m_content.commit);
    QAction* all = m_menu->addAction(QStringLiteral("All changes"));
    all->setCheckable(true);
    all->setChecked(!m_content.commit);
    connect(all, &QAction::triggered, this, [this] { emit chosen(std::nullopt); });
    m_menu->addSeparator();
    for (std::size_t position = 0; position < m_content.commits.size(); ++position) {
        const DiffCommit& commit = m_content.commits[position];
        QAction* item = m_menu->addAction(fromStd(DiffScreen::commitRowTitle(position, commit)));
        item->setData(fromStd(commit.sha));
        item->setCheckable(true);
        item->setChecked(index == position);
        connect(item, &QAction::triggered, this, [this, sha = commit.sha] { emit chosen(sha); });
    }
}

DiffCommitStrip::DiffCommitStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diff.commitStrip"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_subject = ThemedLabel::elided(QString(), Theme::text, Theme::font(13, QFont::DemiBold), this);
    m_subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sha = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(11.5), this);
    m_sha->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_subject, 1);
    top->addWidget(m_sha);
    stack->addLayout(top);
    m_body = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), this);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(m_body);
    m_byline = new ThemedLabel(QString(), Theme::textFaint, Theme::font(11.5), this);
    m_byline->setTextFormat(Qt::RichText);
    stack->addWidget(m_byline);
}

void DiffCommitStrip::setCommit(const DiffCommit& commit, std::chrono::system_clock::time_point now)
{
    m_subject->setText(fromStd(commit.subject));
    m_sha->setText(fromStd(commit.shortSHA()));
    m_sha->setToolTip(fromStd(commit.sha));
    const QString body = commit.body ? fromStd(*commit.body) : QString();
    // At most four lines of the body show; the rest is in the commit itself.
    m_body->setText(body.split(QLatin1Char('\n')).mid(0, 4).join(QLatin1Char('\n')));
    m_body->setVisible(commit.body.has_value());
    QString byline = fromStd(DiffScreen::bylineText(commit, now)).toHtmlEscaped();
    if (commit.truncated) {
        byline += QStringLiteral(" \u00B7 <span style=\"color:%1\">Too big to show in full</span>")
                      .arg(Theme::State::awaitingApproval.in(*this).name());
    }
    m_byline->setText(byline);
}

QString DiffCommitStrip::subjectText() const { return m_subject->text(); }
QString DiffCommitStrip::shortSHAText() const { return m_sha->text(); }
QString DiffCommitStrip::bodyText() const { return m_body->isVisibleTo(this) ? m_body->text() : QString(); }
QString DiffCommitStrip::bylineText() const { return QTextDocumentFragment::fromHtml(m_byline->text()).toPlainText(); }

void DiffCommitStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor tint = Theme::State::planning.in(*this);
    tint.setAlphaF(0.05f);
    painter.fillRect(rect(), tint);
}

DiffResizeHandle::DiffResizeHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diff.resizeHandle"));
    setFixedWidth(handleWidth);
    setCursor(Qt::SplitHCursor);
}

void DiffResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressedAt = event->globalPosition().x();
    m_dragging = false;
}

void DiffResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - *m_pressedAt;
    // A drag starts once the pointer has moved a point; a click that wobbles less changes nothing.
    if (!m_dragging && std::abs(translation) < 1)
        return;
    m_dragging = true;
    emit dragged(translation);
}

void DiffResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return QWidget::mouseReleaseEvent(event);
    m_pressedAt.reset();
    if (std::exchange(m_dragging, false))
        emit dragEnded();
}
