#pragma once

// The one-shot token a scripted demo notice carries, shared by every view that receives it. A view
// that acts on the notice takes it, so the step can tell that something answered. For a hover the
// first view that can show its card takes the claim, so only one card opens when the same task shows
// in several places; it rides as the notice's object. Other notices, whose object says what to open,
// carry it in their details under `detailKey`.

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <memory>

struct DemoClaim {
    bool taken = false;

    static constexpr const char* detailKey = "claim";

    // A fresh claim wrapped as a demo notice's object.
    static QVariant fresh() { return QVariant::fromValue(std::make_shared<DemoClaim>()); }
    // The claim a notice's object carries, if it carries one.
    static std::shared_ptr<DemoClaim> of(const QVariant& object)
    {
        return object.canConvert<std::shared_ptr<DemoClaim>>() ? object.value<std::shared_ptr<DemoClaim>>() : nullptr;
    }
    // Marks the claim a notice's details carry, if they carry one, as taken.
    static void take(const QVariantMap& details)
    {
        if (const std::shared_ptr<DemoClaim> claim = of(details.value(QLatin1String(detailKey))))
            claim->taken = true;
    }
};

Q_DECLARE_METATYPE(std::shared_ptr<DemoClaim>)
