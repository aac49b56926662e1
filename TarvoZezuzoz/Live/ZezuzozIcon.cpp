#include <TarvoZezuzoz/Live/ZezuzozIcon.h>

#include <TarvoZezuzoz/Live/ZezuzozIcons.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QDir>
#include <QFile>
#include <QPointer>

ZezuzozIcon::ZezuzozIcon(ZezuzozClientLink& link, UserDefaults& defaults, QString root)
    : m_requests(link), m_defaults(defaults), m_root(std::move(root))
{
}

ZezuzozIcon::~ZezuzozIcon()
{
    m_download.cancel();
}

void ZezuzozIcon::setIconLink(std::optional<std::string> link)
{
    if (m_iconLink == link)
        return;
    m_iconLink = std::move(link);
    emit iconLinkChanged();
}

// Callers record the icon in the saved-factory list first: those told of the change read it there.
void ZezuzozIcon::setIcon(QImage icon)
{
    if (icon.isNull() && m_icon.isNull())
        return;
    if (!icon.isNull() && !m_icon.isNull() && icon.cacheKey() == m_icon.cacheKey())
        return;
    m_icon = std::move(icon);
    emit iconChanged();
}

void ZezuzozIcon::showIcon(std::optional<std::string> link)
{
    const auto server = m_requests.link().server();
    if (!server)
        return;
    setIconLink(link);
    const auto folder = ZezuzozIcons::folder(m_root, *server);
    const auto id = link ? ZezuzozIcons::id(*link) : std::nullopt;
    if (!id || !folder)
        return clearIcon(*server, folder);
    const QString file = QDir(*folder).filePath(QString::fromStdString(*id));
    if (QImage stored = ZezuzozIcons::image(file); !stored.isNull()) {
        setSavedIcon(file.toStdString(), *server);
        return setIcon(std::move(stored));
    }
    download(*server, *link, *folder, file);
}

void ZezuzozIcon::clearIcon(const boost::urls::url& server, const std::optional<QString>& folder)
{
    if (folder)
        QDir(*folder).removeRecursively();
    setSavedIcon(std::nullopt, server);
    setIcon({});
}

void ZezuzozIcon::download(const boost::urls::url& server, const std::string& link, const QString& folder,
                           const QString& file)
{
    // An icon is public: fetched without the bearer token, from the root of the factory's host.
    boost::urls::url address = server;
    address.set_encoded_path(link);
    address.remove_query();
    address.remove_fragment();
    QPointer<ZezuzozIcon> self(this);
    m_download.cancel();
    m_download = m_requests.send({.url = std::string(address.buffer())},
                                 [self, server, link, folder, file](HTTPTransport::Answer answer) {
                                     if (!self || !answer || answer->status != 200 || self->m_iconLink != link)
                                         return;
                                     self->store(server, folder, file, QByteArray::fromStdString(answer->body));
                                 });
}

void ZezuzozIcon::store(const boost::urls::url& server, const QString& folder, const QString& file,
                        const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return;
    // The folder holds one icon: the old one goes with it.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    out.close();
    setSavedIcon(file.toStdString(), server);
    setIcon(std::move(image));
}

void ZezuzozIcon::setSavedIcon(const std::optional<std::string>& path, const boost::urls::url& server)
{
    auto saved = SavedFactories::load(m_defaults);
    if (!saved)
        return;
    const std::string key = SavedZezuzoz::key(server);
    for (auto& entry : *saved) {
        if (entry.id() != key)
            continue;
        if (entry.icon == path)
            return;
        entry.icon = path;
        SavedFactories::store(*saved, m_defaults);
        return;
    }
}

void ZezuzozIcon::showSavedIcon()
{
    const auto server = m_requests.link().server();
    if (!server)
        return;
    const auto saved = SavedFactories::load(m_defaults).value_or(std::vector<SavedZezuzoz>{});
    const std::string key = SavedZezuzoz::key(*server);
    for (const auto& entry : saved) {
        if (entry.id() != key)
            continue;
        setIcon(entry.icon ? ZezuzozIcons::image(QString::fromStdString(*entry.icon)) : QImage());
        return;
    }
    setIcon({});
}

HTTPCall ZezuzozIcon::upload(const QByteArray& iconData, ZezuzozAPI::Completion<ZezuzozRequests::Empty> done)
{
    auto api = m_requests.signedIn();
    if (!api) {
        m_requests.fail(std::move(done), api.error());
        return {};
    }
    if (iconData.size() > uploadLimit) {
        m_requests.fail(std::move(done), ZezuzozAPI::ClientError{std::string(tooLarge)});
        return {};
    }
    auto request = api->request({"api", "icon"}, "PUT");
    if (!request) {
        m_requests.fail(std::move(done), request.error());
        return {};
    }
    request->headers.emplace_back("Content-Type", "application/octet-stream");
    request->body = iconData.toStdString();
    return m_requests.load<ZezuzozRequests::Empty>(*request, std::move(done));
}

HTTPCall ZezuzozIcon::removeIcon(ZezuzozAPI::Completion<ZezuzozRequests::Empty> done)
{
    return m_requests.removeIcon(std::move(done));
}

void ZezuzozIcon::forget(const boost::urls::url_view_base& server)
{
    if (const auto folder = ZezuzozIcons::folder(m_root, server))
        QDir(*folder).removeRecursively();
}

void ZezuzozIcon::reset()
{
    m_download.cancel();
    m_download = {};
    setIconLink(std::nullopt);
    setIcon({});
}
