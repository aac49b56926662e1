#pragma once

// The app's preference store: a settings file, with the launch arguments on top. A launch argument
// "-key value" answers for that key during this run only and is never written to the file, so a
// demo or headless launch cannot change the person's saved choices by being started. The same
// store serves the kit's client core through `UserDefaults` (byte values).

#include <TarvoKit/Client/UserDefaults.h>

#include <QSettings>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DefaultsStore final : public UserDefaults {
public:
    // The settings file at `path` (INI format), with the launch arguments of this run.
    explicit DefaultsStore(const QString& path, std::vector<std::string> arguments = {});

    // The value that follows "-key" at its first occurrence; none when absent or last.
    static std::optional<std::string> launchValue(const std::vector<std::string>& arguments, std::string_view key);
    const std::vector<std::string>& arguments() const { return m_arguments; }

    // Lists are kept as a JSON array of texts: the settings file's own list form cannot tell a
    // list of one text from a text. None for any other text.
    static std::optional<std::vector<std::string>> listFromText(std::string_view text);
    static std::string listText(const std::vector<std::string>& values);

    bool contains(std::string_view key) const;
    // A missing key, or one whose value is no boolean, reads as false.
    bool boolValue(std::string_view key) const;
    // Only a true or false value, written as one; none for anything else.
    std::optional<bool> storedBool(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    // None when the key is missing or holds something other than a list of texts.
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setString(std::string_view key, std::string_view value);
    void setStringList(std::string_view key, const std::vector<std::string>& values);

    // UserDefaults
    std::optional<std::string> data(std::string_view key) const override;
    void setData(std::string_view key, std::string value) override;
    void removeObject(std::string_view key) override;

    // Writes pending changes to the file.
    void sync();

private:
    std::optional<std::string> launch(std::string_view key) const;

    std::unique_ptr<QSettings> m_settings;
    std::vector<std::string> m_arguments;
};
