#include "ProofFetch.h"

#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QObject>
#include <QUrl>

namespace ProofFetch {

std::optional<Refusal> refusal(AppState& state, const std::string& path)
{
    if (!ZezuzozAttachments::attachmentLink(path)) {
        if (HandOff::isWebAddress(path))
            return Refusal{QObject::tr("It's stored outside the factory: %1").arg(QString::fromStdString(path)), true};
        return Refusal{QString::fromUtf8(ZezuzozAttachments::notAnAttachment.data()), false};
    }
    const ZezuzozRecords& factory = state.factory();
    if (!factory.isSignedIn())
        return Refusal{QObject::tr("Not signed in."), false};
    return std::nullopt;
}

HTTPCall fetch(AppState& state, const std::string& path, std::function<void(ZezuzozAttachments::Bytes)> done, std::uint64_t maxBytes)
{
    return state.factory().attachments().attachment(path, std::move(done), maxBytes);
}

QAbstractButton* openOutsideButton(AppState& state, const std::string& path, const QString& name, QWidget* parent)
{
    auto* button = new TextButton(QObject::tr("Open in the browser"), parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromStdString(path));
    button->hide();
    QObject::connect(button, &QAbstractButton::clicked, &state,
                     [&state, path] { state.operations().openInBrowser(QUrl(QString::fromStdString(path), QUrl::StrictMode)); });
    return button;
}

} // namespace ProofFetch
