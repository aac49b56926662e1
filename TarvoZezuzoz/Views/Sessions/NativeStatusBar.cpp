#include <TarvoZezuzoz/Views/Sessions/NativeStatusBar.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/NativeStatusLine.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int statusDotSize = 6;

// A small round mark in the colour of what the agent does.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(const ThemeColor* color) : m_color(color) { setFixedSize(statusDotSize, statusDotSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color->in(*this));
        painter.drawEllipse(rect());
    }

private:
    const ThemeColor* m_color;
};

struct StatusLook {
    ThemeColor text;
    ThemeColor dot;
};

StatusLook statusLook(NativeStatusLine::Activity activity)
{
    switch (activity) {
    case NativeStatusLine::Activity::working:
        return {Theme::State::building, Theme::State::building};
    case NativeStatusLine::Activity::waiting:
        return {Theme::State::awaitingApproval, Theme::State::awaitingApproval};
    case NativeStatusLine::Activity::idle:
        break;
    }
    return {Theme::textMuted, Theme::textFaint};
}

} // namespace

NativeStatusBar::NativeStatusBar(QWidget* parent) : QWidget(parent), m_dotColor(Theme::textFaint)
{
    setObjectName(QStringLiteral("nativeStatusBar"));
    setFixedHeight(barHeight);
    const QFont font = Theme::font(11.5, QFont::Medium);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    m_spinner = new Spinner(10);
    m_spinner->setObjectName(QStringLiteral("statusSpinner"));
    row->addWidget(m_spinner);
    m_dot = new StatusDot(&m_dotColor);
    m_dot->setObjectName(QStringLiteral("statusDot"));
    row->addWidget(m_dot);
    m_state = new ThemedLabel(QString(), Theme::textMuted, font);
    m_state->setObjectName(QStringLiteral("statusState"));
    row->addWidget(m_state);
    row->addStretch(1);
    m_usage = new ThemedLabel(QString(), Theme::textMuted, font);
    m_usage->setObjectName(QStringLiteral("statusUsage"));
    row->addWidget(m_usage);
    setTurn(std::nullopt, std::nullopt);
}

void NativeStatusBar::setTurn(const std::optional<Wire::TurnState>& state, const std::optional<Wire::TurnUsage>& usage)
{
    const NativeStatusLine::Activity activity = NativeStatusLine::activity(state);
    const StatusLook look = statusLook(activity);
    const bool working = activity == NativeStatusLine::Activity::working;
    m_spinner->setVisible(working);
    m_dot->setVisible(!working);
    m_dotColor = look.dot;
    m_dot->update();
    m_state->setText(tr(NativeStatusLine::word(activity)));
    m_state->setColor(look.text);
    m_usage->setText(usage ? QString::fromStdString(NativeStatusLine::describe(*usage)) : QString());
    m_usage->setVisible(usage.has_value());
}

QString NativeStatusBar::stateText() const
{
    return m_state->text();
}

QString NativeStatusBar::usageText() const
{
    return m_usage->isVisibleTo(this) ? m_usage->text() : QString();
}

bool NativeStatusBar::spins() const
{
    return m_spinner->isVisibleTo(this);
}

void NativeStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::fillSubtle.in(*this));
}
