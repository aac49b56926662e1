#include "ProofThumbnails.h"

#include "ScreenshotProof.h"

#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <utility>

ProofThumbnails::ProofThumbnails(qsizetype budgetBytes, QObject* parent) : QObject(parent), m_kept(budgetBytes) {}

ProofThumbnails& ProofThumbnails::shared()
{
    static ProofThumbnails thumbnails;
    return thumbnails;
}

std::optional<QImage> ProofThumbnails::kept(Era era, const QString& key)
{
    enter(era);
    if (const QImage* image = m_kept.object(key))
        return *image;
    return std::nullopt;
}

void ProofThumbnails::ask(Era era, const QString& key, int width, QObject* asker, Fetch fetch, Done done)
{
    enter(era);
    if (const QImage* image = m_kept.object(key)) {
        done(*image, {});
        return;
    }
    const Asked asked{era, key};
    Pending& pending = m_waiting[asked];
    pending.waiters.push_back({asker, asker, std::move(done)});
    connect(asker, &QObject::destroyed, this, [this, asked](QObject* gone) { askerGone(asked, gone); });
    // Only the first asker fetches; the others wait for its result.
    if (pending.waiters.size() > 1)
        return;
    QPointer<ProofThumbnails> self(this);
    HTTPCall call = fetch([self, asked, width](Fetched bytes) {
        if (self)
            self->fetched(asked, width, std::move(bytes));
    });
    // The fetch may have answered at once and finished the key already.
    if (const auto found = m_waiting.find(asked); found != m_waiting.end())
        found->second.call = std::move(call);
}

void ProofThumbnails::enter(Era era)
{
    if (era == m_era)
        return;
    clear();
    m_era = era;
}

void ProofThumbnails::askerGone(const Asked& asked, const QObject* asker)
{
    const auto found = m_waiting.find(asked);
    if (found == m_waiting.end())
        return;
    auto& waiters = found->second.waiters;
    std::erase_if(waiters, [asker](const Waiter& waiter) { return waiter.identity == asker || !waiter.asker; });
    // A decode under way still ends in the cache; only a fetch is stopped.
    if (!waiters.empty() || found->second.decoding)
        return;
    found->second.call.cancel();
    m_waiting.erase(found);
}

void ProofThumbnails::fetched(const Asked& asked, int width, Fetched fetched)
{
    if (!fetched.bytes)
        return finish(asked, {}, fetched.problem);
    if (const auto found = m_waiting.find(asked); found != m_waiting.end())
        found->second.decoding = true;
    ++m_decodes;
    // Decoding a large screenshot would stall the window, so it runs off the GUI thread.
    ProofImages::decodeInBackground(*this, *fetched.bytes, width, [this, asked](const ProofImages::Decoded& decoded) {
        if (!decoded.image.isNull())
            keep(asked, decoded.image);
        finish(asked, decoded.image, decoded.problem);
    });
}

// A thumbnail of an era left still reaches its own askers, but is not kept.
void ProofThumbnails::keep(const Asked& asked, const QImage& image)
{
    const auto& [era, key] = asked;
    if (era != m_era)
        return;
    m_kept.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    m_held.insert_or_assign(key, image);
    std::vector<QImage> pushedOut;
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (m_kept.contains(held->first)) {
            ++held;
            continue;
        }
        pushedOut.push_back(std::move(held->second));
        held = m_held.erase(held);
    }
    letGo(std::move(pushedOut));
}

// The images' last holds end on the background pool, unless a view still shows them.
void ProofThumbnails::letGo(std::vector<QImage> images)
{
    if (images.empty())
        return;
    static_cast<void>(runInBackground([images = std::move(images)]() mutable { images.clear(); }));
}

void ProofThumbnails::finish(const Asked& asked, const QImage& image, const QString& problem)
{
    const auto found = m_waiting.find(asked);
    if (found == m_waiting.end())
        return;
    std::vector<Waiter> waiters = std::move(found->second.waiters);
    m_waiting.erase(found);
    for (const Waiter& waiter : waiters)
        if (waiter.asker)
            waiter.done(image, problem);
}

void ProofThumbnails::clear()
{
    m_kept.clear();
    std::vector<QImage> held;
    for (auto& [key, image] : m_held)
        held.push_back(std::move(image));
    m_held.clear();
    letGo(std::move(held));
}
