#pragma once

// Where factory icons are kept and how an icon file becomes an image: one folder per factory below
// the icons folder, holding at most one file named after the icon's id.

#include <QImage>
#include <QString>

#include <boost/url/url_view_base.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ZezuzozIcons {

// The icons folder below the app's data folder.
QString defaultRoot();
// The folder name of a factory: its host, with ":" and the port when the address names one; none
// unless that is one plain path segment (no separators, no "." or "..", nothing a crafted host
// could use to reach outside the icons folder).
std::optional<QString> folderName(const boost::urls::url_view_base& server);
// The factory's folder below `root`, or none when its name is not safe.
std::optional<QString> folder(const QString& root, const boost::urls::url_view_base& server);
// The icon id of an icon link ("/icon/" and a lowercase UUID, nothing else), or none.
std::optional<std::string> id(std::string_view link);
// The image in the file, loaded once per path for the life of the process; null when the file is
// missing or holds no image.
QImage image(const QString& path);

}  // namespace ZezuzozIcons
