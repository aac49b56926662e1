#include <TarvoZezuzoz/Models/TaskPageLinks.h>

#include <algorithm>

namespace TaskPageLinks {

namespace {

bool isPlainSegment(std::string_view segment)
{
    return !segment.empty() && segment != "." && segment != "..";
}

QByteArray encoded(std::string_view segment)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(segment.data(), qsizetype(segment.size())));
}

} // namespace

std::optional<QUrl> webAddress(const QUrl& base, const std::vector<std::string>& segments)
{
    if (!base.isValid() || (base.scheme() != "https" && base.scheme() != "http") || base.host().isEmpty())
        return std::nullopt;
    if (!std::ranges::all_of(segments, [](const std::string& segment) { return isPlainSegment(segment); }))
        return std::nullopt;
    QByteArray path = base.path(QUrl::FullyEncoded).toUtf8();
    if (!path.endsWith('/'))
        path += '/';
    for (std::size_t index = 0; index < segments.size(); ++index)
        path += (index ? "/" : "") + encoded(segments[index]);
    QUrl address = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    address.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

std::vector<std::string> parts(std::string_view name)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        pieces.emplace_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::string appLink(std::string_view taskID)
{
    return "tarvofactory://task/" + encoded(taskID).toStdString();
}

} // namespace TaskPageLinks
