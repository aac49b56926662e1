// Attachment names come from local files and from the factory, image links from Markdown anyone
// can write: whatever they hold, a name must stay literal text inside the Markdown the app writes,
// a path must come back unchanged from its encoded form, and reading a link must never crash.

#include <TarvoZezuzoz/Models/AttachmentLinks.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool isMarkup(QChar character)
{
    return QStringLiteral("\\`*_[]()<>!~&").contains(character);
}

void checkEscaped(const QString& text)
{
    const QString escaped = AttachmentLinks::escapedText(text);
    for (qsizetype at = 0; at < escaped.size(); ++at) {
        const QChar character = escaped.at(at);
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r'))
            std::abort();
        if (character == QLatin1Char('\\')) {
            if (at + 1 >= escaped.size() || !isMarkup(escaped.at(at + 1)))
                std::abort();
            ++at;
            continue;
        }
        if (isMarkup(character))
            std::abort();
    }
}

void checkEncoded(const QString& path)
{
    const QString encoded = AttachmentLinks::encodedPath(path);
    for (const QChar character : encoded) {
        const bool plain = character.isLetterOrNumber() && character.unicode() < 128;
        if (!plain && !QStringLiteral("-._~/%").contains(character))
            std::abort();
    }
    if (AttachmentLinks::attachmentPath(encoded) != path)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkEscaped(text);
    checkEncoded(text);
    AttachmentLinks::imageSourceOf(text);
    return 0;
}
