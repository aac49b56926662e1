#include <TarvoZezuzoz/Models/DerivedID.h>

#include <QString>

#include <string>

QUuid derivedID(std::string_view parent, std::string_view part, std::size_t position)
{
    // A name-based UUID: the same name always gives the same id. The namespace keeps ours apart from
    // any other name-based ids.
    static const QUuid space(QStringLiteral("{6f1d4c2a-9b3e-5d7f-8a10-2c4e6b8d0f13}"));
    std::string name(parent);
    name += '/';
    name += part;
    name += '/';
    name += std::to_string(position);
    return QUuid::createUuidV5(space, QString::fromStdString(name));
}
