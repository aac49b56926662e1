#pragma once

// The notifier of a headless run: it posts nothing to the desktop and keeps the newest banner it
// would have posted, so the window draws it and snapshots show it. The banner's words are the same
// a posted notification carries.

#include <TarvoZezuzoz/Live/UserNotifier.h>

#include <QObject>

#include <optional>
#include <string>
#include <string_view>

struct NotificationBanner {
    std::string title;
    // Empty for every reason but a mention.
    std::string subtitle;
    std::string body;

    friend bool operator==(const NotificationBanner&, const NotificationBanner&) = default;
};

// The task a clicked banner asks the window to open: from the needs-a-hand page for a raised hand,
// else from the inbox, and opened on its own page when `focus` is set.
struct NotificationOpening {
    std::string id;
    bool hand = false;
    bool focus = false;

    friend bool operator==(const NotificationOpening&, const NotificationOpening&) = default;
};

namespace NotificationWords {

// What a raised hand is about, after "Needs a hand: ".
std::string_view handLabel(HandRaise::Reason reason);
// Why the task notifies: "Ready for your review", "Needs a hand: Over budget", ...
std::string reasonText(const NotificationReason& reason);
// A mention names its author and the task; every other reason names the task and the reason.
NotificationBanner banner(const Wire::Task& task, const NotificationReason& reason);

} // namespace NotificationWords

class HeadlessNotifier final : public QObject, public UserNotifier {
    Q_OBJECT

public:
    explicit HeadlessNotifier(QObject* parent = nullptr) : QObject(parent) {}

    // The newest banner; each notification replaces the one before.
    const std::optional<NotificationBanner>& headlessBanner() const { return m_banner; }
    void clearBanner();
    // The banner clicked and not yet opened by the window.
    const std::optional<NotificationOpening>& opening() const { return m_opening; }
    // Told on every assignment, so the same task clicked twice opens twice.
    void setOpening(std::optional<NotificationOpening> opening);
    // A click on the banner: a raised hand or a mention opens its task, any other reason selects
    // it in the inbox.
    void clickBanner();

    void notify(const Wire::Task& task, const NotificationReason& reason) override;
    // A headless run keeps its banner until it is cleared, whatever the task does next.
    void withdraw(const std::string&) override {}
    void setQuietHours(const std::optional<Wire::QuietHours>&) override {}

signals:
    // After every notification, also one with the same words.
    void bannerChanged();
    void openingChanged();

private:
    std::optional<NotificationBanner> m_banner;
    // What a click on the banner opens.
    std::optional<NotificationOpening> m_bannerOpening;
    std::optional<NotificationOpening> m_opening;
};
