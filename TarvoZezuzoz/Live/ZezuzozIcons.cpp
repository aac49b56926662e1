#include <TarvoZezuzoz/Live/ZezuzozIcons.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

namespace ZezuzozIcons {

QString defaultRoot()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath("Tarvo Zezuzoz/Zezuzoz Icons");
}

std::optional<QString> folderName(const boost::urls::url_view_base& server)
{
    std::string name(server.encoded_host());
    if (server.has_port()) {
        name += ':';
        name += std::string(server.port());
    }
    static const QRegularExpression safe(QRegularExpression::anchoredPattern(R"([A-Za-z0-9\-_:\[\]][A-Za-z0-9.\-_:\[\]]{0,254})"));
    const QString segment = QString::fromStdString(name);
    if (!safe.match(segment).hasMatch())
        return std::nullopt;
    return segment;
}

std::optional<QString> folder(const QString& root, const boost::urls::url_view_base& server)
{
    const auto name = folderName(server);
    if (!name)
        return std::nullopt;
    return QDir(root).filePath(*name);
}

std::optional<std::string> id(std::string_view link)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(R"(/icon/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}))"));
    const auto match = pattern.match(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toStdString();
}

QImage image(const QString& path)
{
    // Main thread only, like every other part of the client.
    static std::map<QString, QImage> images;
    if (const auto found = images.find(path); found != images.end())
        return found->second;
    QImage loaded(path);
    if (loaded.isNull())
        return {};
    images.emplace(path, loaded);
    return loaded;
}

}  // namespace ZezuzozIcons
