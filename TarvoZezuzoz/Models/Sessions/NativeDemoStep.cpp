#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>

namespace NativeDemoStep {

std::optional<QStringList> words(const QVariant& object)
{
    if (object.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList list = object.toStringList();
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

std::optional<QStringList> step(const QString& name, const QVariant& object, const QString& step)
{
    if (name != QLatin1String(notice))
        return std::nullopt;
    std::optional<QStringList> list = words(object);
    if (!list || list->front() != step)
        return std::nullopt;
    return list;
}

} // namespace NativeDemoStep
