#include "ProofFetch.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QObject>

namespace ProofFetch {

std::optional<Refusal> refusal(AppState& state, const std::string& path)
{
    if (!ZezuzozAttachments::attachmentLink(path)) {
        if (HandOff::isWebAddress(path))
            return Refusal{QObject::tr("It's stored outside the factory: %1").arg(QString::fromStdString(path)), true};
        return Refusal{QString::fromUtf8(ZezuzozAttachments::notAnAttachment.data()), false};
    }
    ZezuzozClient* client = state.client();
    if (!client || !client->isSignedIn())
        return Refusal{QObject::tr("Not signed in."), false};
    return std::nullopt;
}

HTTPCall fetch(AppState& state, const std::string& path, std::function<void(ZezuzozAttachments::Bytes)> done, std::uint64_t maxBytes)
{
    return state.client()->attachments().attachment(path, std::move(done), maxBytes);
}

} // namespace ProofFetch
