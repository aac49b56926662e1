#pragma once

// The one-shot token a scripted demo hover carries: when the same task shows in several places, the
// first that can show its card takes the claim, so only one card opens. Posted as the notice's
// object, shared by every view that receives it.

#include <QMetaType>
#include <QVariant>

#include <memory>

struct DemoClaim {
    bool taken = false;

    // A fresh claim wrapped as a demo notice's object.
    static QVariant fresh() { return QVariant::fromValue(std::make_shared<DemoClaim>()); }
    // The claim a notice's object carries, if it carries one.
    static std::shared_ptr<DemoClaim> of(const QVariant& object)
    {
        return object.canConvert<std::shared_ptr<DemoClaim>>() ? object.value<std::shared_ptr<DemoClaim>>() : nullptr;
    }
};

Q_DECLARE_METATYPE(std::shared_ptr<DemoClaim>)
