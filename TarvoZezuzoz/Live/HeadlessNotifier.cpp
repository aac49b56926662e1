#include "HeadlessNotifier.h"

#include <TarvoKit/Wire/Task.h>

#include <utility>

namespace NotificationWords {

std::string_view handLabel(HandRaise::Reason reason)
{
    using Reason = HandRaise::Reason;
    switch (reason) {
    case Reason::reviewLoop: return "Review loop exhausted";
    case Reason::proofBurden: return "Can't meet the proof";
    case Reason::needsInput: return "Needs more input";
    case Reason::overBudget: return "Over budget";
    case Reason::sessionEnded: return "Its session ended";
    case Reason::mergeFailed: return "Didn't merge";
    case Reason::other: return "Needs attention";
    }
    return "Needs attention";
}

std::string reasonText(const NotificationReason& reason)
{
    using Kind = NotificationReason::Kind;
    std::string text;
    switch (reason.kind) {
    case Kind::hand:
        text = "Needs a hand: ";
        text += handLabel(reason.hand);
        return text;
    case Kind::mention:
        text = reason.author;
        text += " mentioned you: ";
        text += reason.text;
        return text;
    case Kind::question: return "Asked you a question";
    case Kind::approval: return "Plan ready to approve";
    case Kind::review: return "Ready for your review";
    }
    return "Ready for your review";
}

NotificationBanner banner(const Wire::Task& task, const NotificationReason& reason)
{
    NotificationBanner made;
    if (reason.kind == NotificationReason::Kind::mention) {
        made.title = reason.author;
        made.title += " mentioned you";
        made.subtitle = task.id;
        made.subtitle += " · ";
        made.subtitle += task.title;
        made.body = reason.text;
        return made;
    }
    made.title = task.id;
    made.title += " · ";
    made.title += reasonText(reason);
    made.body = task.title;
    return made;
}

} // namespace NotificationWords

void HeadlessNotifier::notify(const Wire::Task& task, const NotificationReason& reason)
{
    m_banner = NotificationWords::banner(task, reason);
    const bool hand = reason.kind == NotificationReason::Kind::hand;
    m_bannerOpening = NotificationOpening{task.id, hand, hand || reason.kind == NotificationReason::Kind::mention};
    emit bannerChanged();
}

void HeadlessNotifier::clearBanner()
{
    m_banner.reset();
    m_bannerOpening.reset();
    emit bannerChanged();
}

void HeadlessNotifier::setOpening(std::optional<NotificationOpening> opening)
{
    m_opening = std::move(opening);
    emit openingChanged();
}

void HeadlessNotifier::clickBanner()
{
    if (m_banner && m_bannerOpening)
        setOpening(m_bannerOpening);
}
