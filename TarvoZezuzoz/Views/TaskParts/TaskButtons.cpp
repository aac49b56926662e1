#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

using namespace SymbolLiterals;

namespace {

// The empty circle of a missing sign-off: a 1 px dashed outline in the faint text colour.
class TaskButtonsDashedCircle final : public QWidget {
public:
    explicit TaskButtonsDashedCircle(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(int(PendingSignOffRow::circleSize), int(PendingSignOffRow::circleSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::textFaint.in(*this), 1, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

constexpr int signOffSpacing = 8;
constexpr int signOffSlideDistance = 6;

} // namespace

RequestChangesButton::RequestChangesButton(QWidget* parent)
    : SecondaryButton(tr("Request changes"), Form::decision, parent)
{
}

DecisionButtons::DecisionButtons(std::vector<QAbstractButton*> content, QWidget* parent)
    : QWidget(parent), m_content(std::move(content))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QAbstractButton* button : m_content)
        button->setParent(this);
    arrange();
}

bool DecisionButtons::fitsInRow(int width) const
{
    int natural = 0;
    for (const QAbstractButton* button : m_content)
        if (!button->isHidden())
            natural += button->sizeHint().width() + (natural > 0 ? gap : 0);
    return natural <= width;
}

int DecisionButtons::heightForWidth(int width) const
{
    int tallest = 0;
    int column = 0;
    for (const QAbstractButton* button : m_content)
        if (!button->isHidden()) {
            tallest = std::max(tallest, button->sizeHint().height());
            column += button->sizeHint().height() + (column > 0 ? gap : 0);
        }
    return fitsInRow(width) ? tallest : column;
}

QSize DecisionButtons::sizeHint() const
{
    int natural = 0;
    for (const QAbstractButton* button : m_content)
        if (!button->isHidden())
            natural += button->sizeHint().width() + (natural > 0 ? gap : 0);
    return {natural, heightForWidth(natural)};
}

QSize DecisionButtons::minimumSizeHint() const
{
    int widest = 0;
    for (const QAbstractButton* button : m_content)
        widest = std::max(widest, button->minimumSizeHint().width());
    return {widest, heightForWidth(widest)};
}

bool DecisionButtons::event(QEvent* event)
{
    // A button's title or visibility changed its natural width: the arrangement may change with it.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void DecisionButtons::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DecisionButtons::arrange()
{
    std::vector<QAbstractButton*> shown;
    for (QAbstractButton* button : m_content)
        if (!button->isHidden())
            shown.push_back(button);
    if (shown.empty())
        return;
    if (fitsInRow(width())) {
        const int count = int(shown.size());
        int natural = 0;
        for (const QAbstractButton* button : shown)
            natural += button->sizeHint().width();
        // Each button keeps its natural width and takes an equal part of the room left, so no title
        // is cut while the row fits.
        const int extra = (width() - gap * (count - 1) - natural) / count;
        int x = 0;
        for (int index = 0; index < count; ++index) {
            // The last button takes what the rounding left, so the row ends at the group's edge.
            const int share = shown[std::size_t(index)]->sizeHint().width() + extra;
            const int buttonWidth = index == count - 1 ? width() - x : share;
            const int buttonHeight = shown[std::size_t(index)]->sizeHint().height();
            shown[std::size_t(index)]->setGeometry(x, (height() - buttonHeight) / 2, buttonWidth, buttonHeight);
            x += buttonWidth + gap;
        }
        return;
    }
    int y = 0;
    for (QAbstractButton* button : shown) {
        const int buttonHeight = button->sizeHint().height();
        button->setGeometry(0, y, width(), buttonHeight);
        y += buttonHeight + gap;
    }
}

SignOffMeter::SignOffMeter(int done, int needed, QWidget* parent) : QWidget(parent), m_done(done), m_needed(needed)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SignOffMeter::setCounts(int done, int needed)
{
    if (m_done == done && m_needed == needed)
        return;
    m_done = done;
    m_needed = needed;
    updateGeometry();
    update();
}

int SignOffMeter::pipCount() const
{
    return std::max(m_needed, 1);
}

QSize SignOffMeter::sizeHint() const
{
    return {pipCount() * pipWidth + (pipCount() - 1) * pipGap, pipHeight};
}

void SignOffMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - pipHeight) / 2.0;
    for (int index = 0; index < pipCount(); ++index) {
        QPainterPath pip;
        pip.addRoundedRect(QRectF(index * (pipWidth + pipGap), top, pipWidth, pipHeight), pipHeight / 2.0,
                           pipHeight / 2.0);
        painter.fillPath(pip, (isPipFilled(index) ? Theme::State::merged : Theme::fillSelected).in(*this));
    }
}

SignOffRow::SignOffRow(Agent person, QString text, const Agent& me, QWidget* parent)
    : QWidget(parent), m_person(std::move(person))
{
    const QFont font = Theme::font(fontSize);
    const QString name = isSameMember(m_person, me) ? tr("You") : QString::fromStdString(m_person.firstName());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(signOffSpacing);
    layout->addWidget(new AgentAvatar(m_person, avatarSize, false, false, this));
    m_name = new ThemedLabel(name, Theme::text, font, this);
    m_text = ThemedLabel::elided(text, Theme::textMuted, font, this);
    layout->addWidget(m_name);
    layout->addWidget(m_text, 1);
    layout->addWidget(new SymbolView("checkmark.circle.fill"_symbol, Theme::State::merged, fontSize, this));
}

QString SignOffRow::shownName() const
{
    return m_name->text();
}

QString SignOffRow::shownText() const
{
    return m_text->text();
}

void SignOffRow::animateIn()
{
    const int duration = Motion::shared().duration(PrimaryButton::transitionMilliseconds);
    if (duration == 0)
        return;
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(duration);
    auto* slide = new QPropertyAnimation(this, "pos", group);
    slide->setStartValue(pos() - QPoint(0, signOffSlideDistance));
    slide->setEndValue(pos());
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(group, &QAbstractAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

PendingSignOffRow::PendingSignOffRow(QString text, bool highlight, QWidget* parent)
    : QWidget(parent), m_highlight(highlight)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(signOffSpacing);
    layout->addWidget(new TaskButtonsDashedCircle(this));
    m_text = ThemedLabel::elided(text, textColor(), Theme::font(fontSize, QFont::Medium), this);
    layout->addWidget(m_text, 1);
}

void PendingSignOffRow::setText(const QString& text)
{
    m_text->setText(text);
}

QString PendingSignOffRow::shownText() const
{
    return m_text->text();
}

void PendingSignOffRow::setHighlight(bool highlight)
{
    m_highlight = highlight;
    m_text->setColor(textColor());
}

ThemeColor PendingSignOffRow::textColor() const
{
    return m_highlight ? Theme::State::awaitingApproval : Theme::textMuted;
}
