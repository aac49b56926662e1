#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>

#include <TarvoKit/Client/PrivateFolder.h>
#include <TarvoKit/Wire/CodingImpl.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <boost/url/url.hpp>

#include <atomic>

#include <sys/xattr.h>

WIRE_CODING_INSTANTIATE(ZezuzozAttachment)

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

ZezuzozAPI::Failure clientError(std::string_view message)
{
    return ZezuzozAPI::ClientError{std::string(message)};
}

// Counted for the whole app, so no two clients ever name their downloads alike.
std::uint64_t nextEra()
{
    static std::atomic<std::uint64_t> last = 0;
    return ++last;
}

}  // namespace

ZezuzozAttachments::ZezuzozAttachments(ZezuzozClientLink& link, ZezuzozFileOpener& opener, QString cacheFolder)
    : m_requests(link), m_opener(opener), m_cacheFolder(std::move(cacheFolder)), m_era(nextEra())
{
}

const std::set<std::string>& ZezuzozAttachments::safeToOpen()
{
    static const std::set<std::string> extensions = {"png", "jpg",  "jpeg", "gif", "webp", "heic", "tiff", "pdf",
                                                     "txt", "log",  "md",   "json", "csv", "mp4",  "mov",  "webm"};
    return extensions;
}

const std::set<std::string>& ZezuzozAttachments::recordingKinds()
{
    static const std::set<std::string> extensions = {"mp4", "mov", "webm"};
    return extensions;
}

std::optional<ZezuzozAttachments::Link> ZezuzozAttachments::attachmentLink(std::string_view link)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            R"(/attachments/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})/([\w.\-]{1,120}))"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = pattern.match(fromStd(link));
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(2);
    if (name.contains("..") || name.startsWith('.'))
        return std::nullopt;
    return Link{match.captured(1).toStdString(), name.toStdString()};
}

void ZezuzozAttachments::quarantine(const QString& file, const QUrl& origin)
{
    const QByteArray path = QFile::encodeName(file);
    const QByteArray value = origin.toString(QUrl::RemoveUserInfo).toUtf8();
    ::setxattr(path.constData(), "user.xdg.origin.url", value.constData(), static_cast<std::size_t>(value.size()), 0);
}

std::optional<QUrl> ZezuzozAttachments::downloadURL(const ZezuzozAPI& api, const Link& link)
{
    // An attachment lives at the root of the factory's host, whatever path the server address has.
    boost::urls::url root = api.server();
    root.set_encoded_path("");
    root.remove_query();
    root.remove_fragment();
    const auto request = ZezuzozAPI(root, api.token()).request({"attachments", link.id, link.name}, "GET");
    if (!request)
        return std::nullopt;
    const QUrl url(fromStd(request->url), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

HTTPCall ZezuzozAttachments::upload(const QByteArray& data, const std::string& filename, const std::string& mime,
                                    ZezuzozAPI::Completion<Attachment> done)
{
    auto api = m_requests.signedIn();
    if (!api) {
        m_requests.fail(std::move(done), api.error());
        return {};
    }
    if (data.size() > uploadLimit) {
        m_requests.fail(std::move(done), clientError(tooLarge));
        return {};
    }
    auto request = api->request({"api", "attachments"}, "POST");
    if (!request) {
        m_requests.fail(std::move(done), request.error());
        return {};
    }
    boost::urls::url url(request->url);
    url.params().clear();
    url.params().append({"name", filename});
    request->url = std::string(url.buffer());
    request->headers.emplace_back("Content-Type", mime);
    request->body = data.toStdString();
    return m_requests.load<Attachment>(*request, std::move(done));
}

HTTPCall ZezuzozAttachments::attachment(const std::string& link, std::function<void(Bytes)> done, std::uint64_t maxBytes)
{
    auto& transport = m_requests.link().transport();
    auto fail = [&transport, &done](ZezuzozAPI::Failure failure) {
        transport.post([done = std::move(done), failure = std::move(failure)] { done(failure); });
    };
    if (const QByteArray* cached = m_cache.object(fromStd(link))) {
        if (maxBytes > 0 && static_cast<std::uint64_t>(cached->size()) > maxBytes) {
            fail(ZezuzozAPI::Failure(TransportError::tooLarge(maxBytes)));
            return {};
        }
        transport.post([done = std::move(done), bytes = *cached] { done(bytes); });
        return {};
    }
    auto api = m_requests.signedIn();
    if (!api) {
        fail(api.error());
        return {};
    }
    const auto parts = attachmentLink(link);
    const auto url = parts ? downloadURL(*api, *parts) : std::nullopt;
    if (!url) {
        fail(clientError(notAnAttachment));
        return {};
    }
    HTTPRequest request{.url = url->toString(QUrl::FullyEncoded).toStdString(),
                        .headers = {{"Authorization", "Bearer " + api->token()}},
                        .maxBody = maxBytes};
    QPointer<ZezuzozAttachments> self(this);
    return m_requests.send(request, [self, link, done = std::move(done)](HTTPTransport::Answer answer) {
        if (!answer)
            return done(ZezuzozAPI::Failure(answer.error()));
        if (answer->status == 404)
            return done(clientError(gone));
        if (answer->status != 200)
            return done(clientError("The server answered " + std::to_string(answer->status) + "."));
        QByteArray bytes = QByteArray::fromStdString(answer->body);
        if (self)
            self->m_cache.insert(fromStd(link), new QByteArray(bytes), bytes.size());
        done(std::move(bytes));
    });
}

void ZezuzozAttachments::open(const std::string& link)
{
    auto& client = m_requests.link();
    const auto parts = attachmentLink(link);
    if (!parts) {
        client.showNotice(std::string(notAnAttachment));
        return;
    }
    const auto api = m_requests.signedIn();
    const QUrl origin = api ? downloadURL(*api, *parts).value_or(QUrl()) : QUrl();
    QPointer<ZezuzozAttachments> self(this);
    attachment(link, [self, parts = *parts, origin](Bytes bytes) {
        if (!self)
            return;
        if (!bytes)
            return self->m_requests.link().showNotice(ZezuzozAPI::describe(bytes.error()));
        self->finishOpen(parts, origin, *bytes);
    });
}

// The copy is the person's alone: written in folders no other account can have made or entered,
// under a new name renamed over the old copy, so that nothing found at its name is written through
// and no file left there keeps its permissions. A copy from the factory is never executable.
void ZezuzozAttachments::finishOpen(const Link& link, const QUrl& origin, const QByteArray& bytes)
{
    auto& client = m_requests.link();
    const PrivateFolder folder = PrivateFolder::open(QFile::encodeName(m_cacheFolder).toStdString(), {"tarvo-attachments", link.id});
    if (!folder.isOpen())
        return client.showNotice("Couldn't make a private folder for the copy at " + folder.path() + ": " + folder.error() + ".");
    const QString file = QFile::decodeName(QByteArray::fromStdString(folder.filePath(link.name)));
    if (const auto failed = folder.write(link.name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return client.showNotice("Couldn't write " + file.toStdString() + ": " + *failed + ".");
    quarantine(file, origin);
    hand(file, safeToOpen());
}

void ZezuzozAttachments::hand(const QString& file, const std::set<std::string>& safe)
{
    if (safe.contains(QFileInfo(file).suffix().toLower().toStdString()))
        m_opener.open(file);
    else
        m_opener.reveal(file);
}

void ZezuzozAttachments::reset()
{
    m_cache.clear();
    m_era = nextEra();
}
