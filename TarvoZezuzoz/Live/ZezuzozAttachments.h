#pragma once

// Files attached to tasks and comments: upload, download with an in-memory cache, the rule that
// recognises an attachment link, and opening a downloaded copy safely.

#include <TarvoZezuzoz/Live/ZezuzozFileOpener.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Wire/Coding.h>

#include <QByteArray>
#include <QCache>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// What the factory answers after an upload.
struct ZezuzozAttachment {
    std::string id;
    std::string name;
    std::string mime;
    std::int64_t size = 0;
    // The attachment's link on the factory, as written into Markdown.
    std::string path;
};
BOOST_DESCRIBE_STRUCT(ZezuzozAttachment, (), (id, name, mime, size, path))

class ZezuzozAttachments final : public QObject {
    Q_OBJECT

public:
    using Attachment = ZezuzozAttachment;
    // The identifier and file name an attachment link names.
    struct Link {
        std::string id;
        std::string name;
        friend bool operator==(const Link&, const Link&) = default;
    };
    using Bytes = ZezuzozAPI::Result<QByteArray>;

    static constexpr std::int64_t uploadLimit = 26'214'400;
    static constexpr qsizetype cacheLimit = 67'108'864;
    static constexpr std::string_view notAnAttachment = "Not an attachment.";
    static constexpr std::string_view tooLarge = "It's over 25 MB.";
    static constexpr std::string_view gone = "It isn't there anymore.";

    // Opened copies go to "tarvo-attachments/<id>/" in `cacheFolder`, every folder of it the person's alone.
    ZezuzozAttachments(ZezuzozClientLink& link, ZezuzozFileOpener& opener, QString cacheFolder);

    HTTPCall upload(const QByteArray& data, const std::string& filename, const std::string& mime,
                    ZezuzozAPI::Completion<Attachment> done);
    // The bytes behind an attachment link: from the cache, else from the signed-in factory. With a
    // `maxBytes`, a larger attachment fails as too large, its download stopped as soon as it is seen.
    HTTPCall attachment(const std::string& link, std::function<void(Bytes)> done, std::uint64_t maxBytes = 0);
    // Downloads the attachment, copies it into the cache folder and opens it when its kind is
    // safe to open, else shows it in the file manager. Failures go to the client's notice.
    void open(const std::string& link);

    static std::optional<Link> attachmentLink(std::string_view link);
    // Marks a downloaded copy with where it came from (the extended attribute user.xdg.origin.url,
    // which file managers and browsers read), so the file is known to come from elsewhere. Failures
    // are ignored: not every file system keeps extended attributes.
    static void quarantine(const QString& file, const QUrl& origin);
    static const std::set<std::string>& safeToOpen();
    // The kinds of recording an outside player is handed; any other file named as a recording is
    // only shown in the file manager, whatever its name says it is.
    static const std::set<std::string>& recordingKinds();
    // Hands a copy already on this machine to the desktop: opened with its default application when
    // its kind is among `safe`, else shown in the file manager.
    void hand(const QString& file, const std::set<std::string>& safe);

    // Forgets every downloaded attachment: they belong to the factory signed in until now.
    void reset();
    // Names the downloads made since this client was made or last forgot them, unlike any other
    // client's or any earlier sign-in's, so that what is kept of them outside this cache (a
    // proof's thumbnail) is kept under it and never shown for another factory.
    std::uint64_t era() const { return m_era; }

private:
    // The absolute address of an attachment link on the signed-in factory's host.
    static std::optional<QUrl> downloadURL(const ZezuzozAPI& api, const Link& link);
    void finishOpen(const Link& link, const QUrl& origin, const QByteArray& bytes);

    ZezuzozRequests m_requests;
    ZezuzozFileOpener& m_opener;
    QString m_cacheFolder;
    QCache<QString, QByteArray> m_cache{cacheLimit};
    std::uint64_t m_era;
};

WIRE_CODING(ZezuzozAttachment)
