#include <TarvoZezuzoz/Components/TurnAnimation.h>

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

QVariantAnimation* makeTurnAnimation(QObject* owner, std::function<void(double degrees)> turned)
{
    auto* turn = new QVariantAnimation(owner);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(1'000);
    turn->setLoopCount(-1);
    QObject::connect(turn, &QVariantAnimation::valueChanged, owner,
                     [turned = std::move(turned)](const QVariant& value) { turned(value.toDouble()); });
    return turn;
}

ShownTurn::ShownTurn(QWidget& widget, bool on) : QObject(&widget), m_widget(widget)
{
    widget.installEventFilter(this);
    setOn(on);
}

void ShownTurn::setOn(bool on)
{
    if (on == (m_turn != nullptr))
        return;
    if (!on) {
        delete m_turn;
        m_turn = nullptr;
        m_angle = 0;
        m_widget.update();
        return;
    }
    m_turn = makeTurnAnimation(this, [this](double degrees) {
        m_angle = degrees;
        m_widget.update();
    });
    if (m_widget.isVisible())
        m_turn->start();
}

bool ShownTurn::isTurning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

bool ShownTurn::eventFilter(QObject*, QEvent* event)
{
    if (m_turn && event->type() == QEvent::Show)
        m_turn->start();
    else if (m_turn && event->type() == QEvent::Hide)
        m_turn->stop();
    return false;
}
