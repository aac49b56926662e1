#include "fs_browse/Private.h"

#include "config/Config.h"
#include "fs_browse/FsBrowse.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fs_browse {

namespace {

// The credential and key stores of the tools a developer signs in to, relative to the home folder; a
// folder here covers everything inside it.
constexpr std::string_view kCredentialStores[] = {
    // Keys and the secret service's keyrings
    ".ssh",
    ".gnupg",
    ".password-store",
    ".local/share/keyrings",
    ".local/share/kwalletd",
    ".pki",
    // Cloud command lines
    ".aws",
    ".config/gcloud",
    ".azure",
    ".config/doctl",
    ".oci",
    ".config/hcloud",
    ".kube/config",
    ".docker/config.json",
    ".vault-token",
    ".terraform.d/credentials.tfrc.json",
    // Git hosts and plain logins
    ".netrc",
    ".git-credentials",
    ".config/git/credentials",
    ".config/gh/hosts.yml",
    ".config/hub",
    ".config/glab-cli",
    // Package registries
    ".npmrc",
    ".yarnrc.yml",
    ".pypirc",
    ".cargo/credentials",
    ".cargo/credentials.toml",
    ".gem/credentials",
    ".local/share/gem/credentials",
    ".m2/settings.xml",
    ".gradle/gradle.properties",
    ".composer/auth.json",
    ".config/composer/auth.json",
    ".nuget/NuGet/NuGet.Config",
    // Coding agents' sign-ins (kAgentSignIns says whose each is)
    ".claude/.credentials.json",
    ".codex/auth.json",
    ".gemini/oauth_creds.json",
    ".config/github-copilot",
    // Browser and mail profiles
    ".mozilla",
    ".thunderbird",
    ".config/google-chrome",
    ".config/chromium",
    ".config/BraveSoftware",
    ".config/microsoft-edge",
    ".config/vivaldi",
};

// The stores above that hold a coding agent's own sign-in, by the agent's name.
constexpr std::pair<std::string_view, std::string_view> kAgentSignIns[] = {
    {"claude", ".claude/.credentials.json"},
    {"codex", ".codex/auth.json"},
    {"gemini", ".gemini/oauth_creds.json"},
};

bool signs_in(std::string_view agent, std::string_view store) {
    return std::ranges::any_of(kAgentSignIns, [&](const auto& sign_in) {
        return !agent.empty() && sign_in.first == agent && sign_in.second == store;
    });
}

// The place as it really is on the disk, or as given when no part of it can be resolved.
fs::path real_place(const fs::path& place) {
    std::error_code ec;
    auto real = fs::weakly_canonical(place, ec);
    return ec ? place : real;
}

}  // namespace

std::vector<fs::path> private_places(const fs::path& home) { return private_places_but_sign_in(home, {}); }

std::vector<fs::path> private_places_but_sign_in(const fs::path& home, std::string_view agent) {
    std::vector<fs::path> places;
    for (auto store : kCredentialStores)
        if (!signs_in(agent, store)) places.push_back(real_place(home / store));
    if (auto dir = config::dir()) {
        for (const char* own : {"runner.json", "secrets", "prompts"}) places.push_back(real_place(*dir / own));
    }
    return places;
}

std::vector<fs::path> private_places_in(const fs::path& folder, const fs::path& home) {
    const fs::path real_folder = canonical_or_given(folder);
    auto places = private_places(home);
    std::erase_if(places, [&](const fs::path& place) { return !inside(place, real_folder); });
    return places;
}

bool is_private(const fs::path& real, const std::vector<fs::path>& places, bool or_holds) {
    return std::ranges::any_of(places, [&](const fs::path& place) {
        return inside(real, place) || (or_holds && inside(place, real));
    });
}

errors::Status not_private(const fs::path& real, const fs::path& home, std::string_view shown, bool or_holds) {
    if (is_private(real, private_places(home), or_holds))
        return errors::Error(fmt::format("{} holds private files of this machine, so it isn't shown here.", shown));
    return {};
}

}  // namespace fs_browse
