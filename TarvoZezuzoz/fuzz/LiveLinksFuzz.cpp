// Attachment links come from Markdown anyone can write, icon links and server addresses from the
// factory: the rules that read them must never crash, and whatever they accept must stay inside
// what they promise (a name that is one plain file name, a folder name that is one path segment).

#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Live/ZezuzozIcons.h>

#include <boost/url/parse.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkAttachmentLink(std::string_view text)
{
    const auto link = ZezuzozAttachments::attachmentLink(text);
    if (!link)
        return;
    if ("/attachments/" + link->id + "/" + link->name != text)
        std::abort();
    if (link->name.find('/') != std::string::npos || link->name.find("..") != std::string::npos || link->name.front() == '.')
        std::abort();
}

void checkIconLink(std::string_view text)
{
    const auto id = ZezuzozIcons::id(text);
    if (id && "/icon/" + *id != text)
        std::abort();
}

void checkFolderName(std::string_view text)
{
    const auto server = boost::urls::parse_uri(text);
    if (!server)
        return;
    const auto name = ZezuzozIcons::folderName(*server);
    if (name && (name->isEmpty() || name->contains('/') || name->startsWith('.')))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkAttachmentLink(text);
    checkIconLink(text);
    checkFolderName(text);
    return 0;
}
