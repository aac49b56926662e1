#include <TarvoZezuzoz/Components/TurnAnimation.h>

#include <QVariantAnimation>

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
