#pragma once

// The thumbnails of screenshot proofs, kept by attachment address for the whole app: a proof shown
// again, or shown twice at once, is fetched and decoded once. Decoding runs off the GUI thread;
// every view that asked while it ran gets the result. The kept images are bounded by their bytes:
// past the budget, the least recently used go first.
// An address names a file on one factory only, so each ask names the era of the downloads it
// would come from (one client's one sign-in): an ask of another era never meets a thumbnail or a
// fetch of an earlier one, and lets every kept thumbnail go. Nothing of a factory left, or of a
// client gone, is shown again, and its pictures are held no longer than the next ask.

#include <TarvoKit/Client/HTTPTransport.h>

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ProofImages {
struct Decoded;
} // namespace ProofImages

class ProofThumbnails final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype defaultBudget = 64 * 1024 * 1024;

    // What a fetch hands back: the bytes, or why there are none.
    struct Fetched {
        std::optional<QByteArray> bytes;
        QString problem;
    };
    // Starts the fetch; the call it returns is cancelled when no asker is left.
    using Fetch = std::function<HTTPCall(std::function<void(Fetched)>)>;
    using Done = std::function<void(const QImage& image, const QString& problem)>;
    // Whose downloads a thumbnail is made of.
    using Era = std::uint64_t;

    explicit ProofThumbnails(qsizetype budgetBytes = defaultBudget, QObject* parent = nullptr);

    static ProofThumbnails& shared();

    // The kept thumbnail of `key` in `era`, or none.
    std::optional<QImage> kept(Era era, const QString& key);
    // Calls `done` with the thumbnail of `key`, no wider than `width`: at once when it is kept;
    // else when the fetch and decode under way for it end; else after `fetch` hands over the
    // bytes and they are decoded. `done` runs only while `asker` lives; when every asker of a key
    // is gone, its fetch is cancelled, which is no failure. A failure is not kept, so a later ask
    // tries again.
    void ask(Era era, const QString& key, int width, QObject* asker, Fetch fetch, Done done);

    // How many decodes ran, and the bytes the kept images take.
    int decodes() const { return m_decodes; }
    qsizetype keptBytes() const { return m_kept.totalCost(); }
    qsizetype budget() const { return m_kept.maxCost(); }
    void clear();

private:
    // The fetches under way are told apart by era too: one of an era left never answers.
    using Asked = std::pair<Era, QString>;
    struct Waiter {
        QPointer<QObject> asker;
        // Told apart by address while the asker is being destroyed.
        const QObject* identity;
        Done done;
    };
    struct Pending {
        std::vector<Waiter> waiters;
        HTTPCall call;
        bool decoding = false;
    };
    // Lets every kept thumbnail go when `era` is not theirs.
    void enter(Era era);
    void fetched(const Asked& asked, int width, Fetched fetched);
    void keep(const Asked& asked, const QImage& image);
    void letGo(std::vector<QImage> images);
    void finish(const Asked& asked, const QImage& image, const QString& problem);
    void askerGone(const Asked& asked, const QObject* asker);

    QCache<QString, QImage> m_kept;
    // A second hold on each kept image, so that the cache pushing one out never frees its pixels
    // on the window's thread: freeing megabytes there held it for milliseconds an image.
    std::map<QString, QImage> m_held;
    std::map<Asked, Pending> m_waiting;
    // The era of the kept thumbnails.
    Era m_era = 0;
    int m_decodes = 0;
};
