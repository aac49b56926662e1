#pragma once

// The endless turn of a spinner or a turning symbol: 0 to 360 degrees once a second, over and over.
// The owner starts it while it can be seen and stops it when hidden.

#include <functional>

class QObject;
class QVariantAnimation;

QVariantAnimation* makeTurnAnimation(QObject* owner, std::function<void(double degrees)> turned);
