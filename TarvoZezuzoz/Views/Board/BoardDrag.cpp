#include "BoardDrag.h"

namespace BoardDrag {

QMimeData* carrying(const std::string& taskID)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(taskType), QByteArray::fromStdString(taskID));
    return data;
}

std::optional<std::string> taskID(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(taskType)))
        return std::nullopt;
    std::string id = data->data(QString::fromLatin1(taskType)).toStdString();
    if (id.empty())
        return std::nullopt;
    return id;
}

} // namespace BoardDrag
