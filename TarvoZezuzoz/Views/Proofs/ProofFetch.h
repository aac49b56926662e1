#pragma once

// How a proof view reaches its stored file: only the factory's own attachments are fetched, with
// the signed-in factory's token; any other address is never fetched by the app: a web page is
// offered as a link the person may open, anything else is refused.

#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class AppState;
class QAbstractButton;
class QWidget;

namespace ProofFetch {

struct Refusal {
    QString text;
    // The address is a web page the person may open themselves.
    bool web = false;
};
// Why `path` cannot be fetched now, or none when it can.
std::optional<Refusal> refusal(AppState& state, const std::string& path);

// Fetches the attachment at `path` from the signed-in factory; `done` gets the bytes or the
// sentence that says why not. Call only when `refusal` gave none.
HTTPCall fetch(AppState& state, const std::string& path, std::function<void(ZezuzozAttachments::Bytes)> done, std::uint64_t maxBytes = 0);

// "Open in the browser", hidden until shown for a refused web address: the person may open it
// themselves; the app never fetches it.
QAbstractButton* openOutsideButton(AppState& state, const std::string& path, const QString& name, QWidget* parent);

} // namespace ProofFetch
