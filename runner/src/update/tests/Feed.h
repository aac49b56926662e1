#pragma once
// A release feed on the fake factory, signed with a key made for the test, and a stand-in for the
// executable that an installation replaces.
#include "update/Releases.h"

#include "Support.h"
#include "TestKey.h"
#include "testing/FakeFactory.h"

#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <vector>

namespace update_test {

namespace fs = std::filesystem;

inline constexpr const char* kTarget = "x86_64-unknown-linux-gnu";
inline constexpr const char* kAssetPath = "bin/tarvo-runner-0.115.0";

inline std::string sha256_hex(std::string_view bytes) {
    unsigned char sum[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sum);
    return update::hex(std::string_view(reinterpret_cast<const char*>(sum), sizeof sum));
}

// A file's bytes in one read, for the small stand-ins of a release.
inline std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file's SHA-256, read a piece at a time: the sanitized runner's own executable is hundreds of
// megabytes, and a copy of it in memory costs more than reading it.
inline std::string file_sha256_hex(const fs::path& path) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 isn't available");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<char> piece(1 << 20);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        EVP_DigestUpdate(digest.get(), piece.data(), static_cast<std::size_t>(in.gcount()));
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &length);
    return update::hex(std::string_view(reinterpret_cast<const char*>(sum), length));
}

// A program that answers `--version` with the given shell body.
inline std::string stand_in_binary(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

class Feed : public runner_test::TempHome {
public:
    std::string base() const { return factory.baseUrl() + "/releases/"; }

    void publish(const std::string& manifest) {
        factory.setReleaseFile("tarvo-runner/latest.json", manifest);
        factory.setReleaseFile("tarvo-runner/latest.json.sig", key.sign(manifest));
    }

    static std::string manifest_for(const std::string& version, const std::string& binary,
                                    std::optional<std::uint64_t> size = std::nullopt,
                                    std::optional<std::string> digest = std::nullopt) {
        return fmt::format(R"({{"version":"{}","publishedAt":null,"targets":{{"{}":{{"path":"{}","size":{},"sha256":"{}"}}}}}})",
                           version, kTarget, kAssetPath, size.value_or(binary.size()),
                           digest.value_or(sha256_hex(binary)));
    }

    // Publishes a release of `version` whose executable is `binary`, as the manifest pins it.
    void release(const std::string& version, const std::string& binary) {
        factory.setReleaseFile(kAssetPath, binary);
        publish(manifest_for(version, binary));
    }

    update::Releases client() const {
        auto made = update::Releases::create(base(), key.public_text());
        if (!made) throw std::runtime_error(made.error().chain());
        return std::move(*made);
    }

    // The executable an installation replaces: a copy in a folder of its own.
    fs::path old_executable() {
        const fs::path path = root / "installed" / "tarvo-runner";
        runner_test::write_file(path, kOldBinary);
        fs::permissions(path, fs::perms(0755));
        return path;
    }

    // Files an installation may leave beside the executable, other than the executable itself.
    std::vector<std::string> leftovers(const fs::path& executable) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(executable.parent_path()))
            if (entry.path() != executable) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static inline const std::string kOldBinary = stand_in_binary("echo 'tarvo-runner 0.114.0'");

    tarvo::fake::FakeFactory factory;
    TestKey key;
};

}  // namespace update_test
