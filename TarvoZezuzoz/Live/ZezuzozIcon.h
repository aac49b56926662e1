#pragma once

// The signed-in factory's icon: downloaded once per icon link, kept as one file per factory so it
// shows at launch before any connection, remembered in the saved-factory list, and uploaded anew
// from the settings screen.

#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Client/UserDefaults.h>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <boost/url/url.hpp>

#include <optional>
#include <string>
#include <string_view>

class ZezuzozIcon final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype uploadLimit = 2'097'152;
    static constexpr std::string_view tooLarge = "The icon can be up to 2 MB.";

    // `root` holds one folder per factory (ZezuzozIcons::defaultRoot() in the app).
    ZezuzozIcon(ZezuzozClientLink& link, UserDefaults& defaults, QString root);
    ~ZezuzozIcon() override;

    // The icon link last received for the signed-in factory.
    const std::optional<std::string>& iconLink() const { return m_iconLink; }
    // Null when the factory has no icon to show.
    const QImage& icon() const { return m_icon; }

    // The link from a snapshot or an icon update: shows the stored file, downloads a new one, or
    // clears the icon when there is none.
    void showIcon(std::optional<std::string> link);
    // The remembered icon of the signed-in factory, before any connection.
    void showSavedIcon();
    HTTPCall upload(const QByteArray& iconData, ZezuzozAPI::Completion<ZezuzozRequests::Empty> done);
    HTTPCall removeIcon(ZezuzozAPI::Completion<ZezuzozRequests::Empty> done);

    // Deletes the stored icon of a factory signed out of.
    void forget(const boost::urls::url_view_base& server);
    // Clears the link and the icon and drops a download under way.
    void reset();

signals:
    void iconLinkChanged();
    void iconChanged();

private:
    void setIconLink(std::optional<std::string> link);
    void setIcon(QImage icon);
    void clearIcon(const boost::urls::url& server, const std::optional<QString>& folder);
    void download(const boost::urls::url& server, const std::string& link, const QString& folder, const QString& file);
    void store(const boost::urls::url& server, const QString& folder, const QString& file, const QByteArray& bytes);
    // Remembers the icon file of a saved factory; nothing when the factory is not saved.
    void setSavedIcon(const std::optional<std::string>& path, const boost::urls::url& server);

    ZezuzozRequests m_requests;
    UserDefaults& m_defaults;
    QString m_root;
    std::optional<std::string> m_iconLink;
    QImage m_icon;
    HTTPCall m_download;
};
