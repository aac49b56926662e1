#include <TarvoKit/Client/ZezuzozLink.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <vector>

std::optional<ZezuzozLink> ZezuzozLink::fromURL(std::string_view text)
{
    const auto parsed = boost::urls::parse_uri(text);
    if (!parsed)
        return std::nullopt;
    const boost::urls::url_view& url = *parsed;
    const std::string scheme = UnicodeText::asciiLowercased(url.scheme());
    if (scheme != "tarvofactory" || !url.has_authority())
        return std::nullopt;

    std::vector<std::string> segments;
    for (const auto segment : url.segments())
        if (!segment.empty())
            segments.push_back(segment);

    const std::string_view host = url.encoded_host();
    if (host == "task" && segments.size() == 1)
        return ZezuzozLink(Task{segments[0]});
    if (host == "doc" && segments.size() == 1)
        return ZezuzozLink(Doc{segments[0]});
    if (host == "session" && segments.size() == 2)
        return ZezuzozLink(Session{segments[0], segments[1]});
    return std::nullopt;
}
