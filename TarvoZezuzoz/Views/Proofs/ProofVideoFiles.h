#pragma once

// Where downloaded recordings are kept for the player: a folder of the app's own under the
// person's cache folder, readable by them alone, one folder per attachment. A copy is written
// under a temporary name and renamed into place, so a player reading the same recording never sees
// it half-written, and a copy already there is left as it is. Copies older than a week go.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <string>

namespace ProofVideoFiles {

inline constexpr std::chrono::hours keptFor{24 * 7};

// The folder, made when missing: `$XDG_CACHE_HOME/<app>/proofs` with mode 0700.
QString folder();

struct Kept {
    // The copy's path; empty when it could not be written.
    QString file;
    QString problem;
};
// Keeps `bytes` as the recording of attachment `id` named `name` under `root`.
Kept keep(const QString& root, const std::string& id, const std::string& name, const QByteArray& bytes);
// Whether `file` is a recording kept under `root`: the only files the player is handed.
bool isKept(const QString& root, const QString& file);
// Removes the copies under `root` not written for `age`.
void prune(const QString& root, std::chrono::hours age);

} // namespace ProofVideoFiles
