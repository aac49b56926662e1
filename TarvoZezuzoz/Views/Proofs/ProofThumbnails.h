#pragma once

// The thumbnails of screenshot proofs, kept by attachment address for the whole app: a proof shown
// again, or shown twice at once, is fetched and decoded once. Decoding runs off the GUI thread;
// every view that asked while it ran gets the result. The kept images are bounded by their bytes:
// past the budget, the least recently used go first.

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

    explicit ProofThumbnails(qsizetype budgetBytes = defaultBudget, QObject* parent = nullptr);

    static ProofThumbnails& shared();

    // The kept thumbnail of `key`, or none.
    std::optional<QImage> kept(const QString& key);
    // Calls `done` with the thumbnail of `key`, no wider than `width`: at once when it is kept;
    // else when the fetch and decode under way for it end; else after `fetch` hands over the
    // bytes and they are decoded. `done` runs only while `asker` lives; when every asker of a key
    // is gone, its fetch is cancelled, which is no failure. A failure is not kept, so a later ask
    // tries again.
    void ask(const QString& key, int width, QObject* asker, Fetch fetch, Done done);

    // How many decodes ran, and the bytes the kept images take.
    int decodes() const { return m_decodes; }
    qsizetype keptBytes() const { return m_kept.totalCost(); }
    qsizetype budget() const { return m_kept.maxCost(); }
    void clear();

private:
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
    void fetched(const QString& key, int width, Fetched fetched);
    void keep(const QString& key, const QImage& image);
    void letGo(std::vector<QImage> images);
    void finish(const QString& key, const QImage& image, const QString& problem);
    void askerGone(const QString& key, const QObject* asker);

    QCache<QString, QImage> m_kept;
    // A second hold on each kept image, so that the cache pushing one out never frees its pixels
    // on the window's thread: freeing megabytes there held it for milliseconds an image.
    std::map<QString, QImage> m_held;
    std::map<QString, Pending> m_waiting;
    int m_decodes = 0;
};
