#pragma once

// The person's choice of light or dark: follow the desktop, or pin one. Stored as its raw text under
// "appearance"; several places read and change it, so the stored value is one observable object.

#include <TarvoKit/Client/UserDefaults.h>

#include <QObject>

#include <array>
#include <optional>
#include <string_view>

enum class Appearance { system, light, dark };

inline constexpr std::array allAppearances{Appearance::system, Appearance::light, Appearance::dark};

std::string_view rawValue(Appearance appearance);
// Exactly one of the three raw values, letter case included; none for any other text.
std::optional<Appearance> appearanceFromRaw(std::string_view raw);
// The case after this one, wrapping from dark back to system.
Appearance nextAppearance(Appearance appearance);

class AppearanceSetting final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view key = "appearance";

    explicit AppearanceSetting(UserDefaults& defaults, QObject* parent = nullptr);

    // The stored choice; a missing or unknown text reads as system.
    Appearance value() const;
    // Stores the choice; tells listeners only when it differs from the stored one.
    void set(Appearance appearance);

signals:
    void changed(Appearance appearance);

private:
    UserDefaults& m_defaults;
};
