#include "BudgetMeter.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

class BudgetMeter::Bar final : public QWidget {
public:
    explicit Bar(BudgetMeter& meter) : QWidget(&meter), m_meter(meter)
    {
        setObjectName(QStringLiteral("budgetMeter.bar"));
        setFixedHeight(5);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        const double radius = track.height() / 2;
        QPainterPath whole;
        whole.addRoundedRect(track, radius, radius);
        painter.fillPath(whole, Theme::fillSelected.in(*this));
        const QColor tone = ThemeColor::of(RiskBoxRules::toneColor(m_meter.tone())).in(*this);
        const double filled = track.width() * m_meter.fill();
        if (filled > 0) {
            QPainterPath part;
            part.addRoundedRect(QRectF(0, 0, filled, track.height()), radius, radius);
            painter.fillPath(part, tone);
        }
        if (m_meter.tone() != RiskBoxRules::BudgetTone::over)
            return;
        QColor cap = tone;
        cap.setAlphaF(0.35f);
        QPainterPath end;
        end.addRoundedRect(QRectF(track.width() - 14, 0, 14, track.height()), radius, radius);
        painter.fillPath(end, cap);
    }

private:
    BudgetMeter& m_meter;
};

BudgetMeter::BudgetMeter(const QString& label, QWidget* parent)
    : QWidget(parent),
      m_valueLabel(new ThemedLabel(QString(), Theme::text, Theme::font(12, QFont::Medium), this)),
      m_limitLabel(new ThemedLabel(QString(), Theme::textFaint, Theme::font(12), this)),
      m_bar(new Bar(*this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    auto* name = new ThemedLabel(label, Theme::textMuted, Theme::font(12), this);
    name->setObjectName(QStringLiteral("budgetMeter.label"));
    m_valueLabel->setObjectName(QStringLiteral("budgetMeter.value"));
    m_limitLabel->setObjectName(QStringLiteral("budgetMeter.limit"));
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(m_valueLabel);
    line->addWidget(m_limitLabel);
    stack->addLayout(line);
    stack->addWidget(m_bar);
}

// The numbers take the locale's grouping, so 1200 reads as the person writes it.
void BudgetMeter::bind(long long value, long long limit, bool estimated)
{
    m_value = value;
    m_limit = limit;
    m_valueLabel->setText(QString::fromStdString(RiskBoxRules::budgetValueText(QLocale().toString(value).toStdString(), estimated)));
    m_valueLabel->setColor(tone() == RiskBoxRules::BudgetTone::over ? Theme::State::cancelled : Theme::text);
    m_limitLabel->setText(QStringLiteral("/ ") + QLocale().toString(limit));
    m_bar->update();
}

QString BudgetMeter::valueText() const
{
    return m_valueLabel->text();
}

QString BudgetMeter::limitText() const
{
    return m_limitLabel->text();
}
