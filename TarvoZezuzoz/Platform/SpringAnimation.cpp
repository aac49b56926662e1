#include <TarvoZezuzoz/Platform/SpringAnimation.h>

#include <TarvoZezuzoz/Platform/Motion.h>

#include <QVariantAnimation>

namespace SpringAnimation {

QVariantAnimation* run(QObject& owner, const Spring& spring, std::function<void(double)> frame, std::function<void()> done)
{
    const int duration = Motion::shared().duration(spring.milliseconds());
    if (duration == 0) {
        frame(1);
        if (done)
            done();
        return nullptr;
    }
    // The animation keeps time from 0 to 1 evenly; the spring bends it.
    auto* clock = new QVariantAnimation(&owner);
    clock->setDuration(duration);
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    clock->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(clock, &QVariantAnimation::valueChanged, &owner,
                     [spring, frame](const QVariant& progress) { frame(spring.at(progress.toDouble())); });
    QObject::connect(clock, &QAbstractAnimation::finished, &owner, [frame, done = std::move(done)] {
        frame(1);
        if (done)
            done();
    });
    clock->start(QAbstractAnimation::DeleteWhenStopped);
    return clock;
}

QVariantAnimation* replace(QObject& owner, const QString& name, const Spring& spring, std::function<void(double)> frame,
                           std::function<void()> done)
{
    delete running(owner, name);
    QVariantAnimation* animation = run(owner, spring, std::move(frame), std::move(done));
    if (animation)
        animation->setObjectName(name);
    return animation;
}

// A finished animation lingers under its name until its deletion comes round; a newer one may run
// beside it.
QVariantAnimation* running(const QObject& owner, const QString& name)
{
    for (QVariantAnimation* animation : owner.findChildren<QVariantAnimation*>(name, Qt::FindDirectChildrenOnly))
        if (animation->state() == QAbstractAnimation::Running)
            return animation;
    return nullptr;
}

} // namespace SpringAnimation
