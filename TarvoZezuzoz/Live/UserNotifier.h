#pragma once

// Where the client hands the moments a task starts to need the signed-in person. The app's
// notifier decides whether a banner is shown (switched off, snoozed, quiet hours, app in front).

#include <TarvoZezuzoz/Models/HandRaise.h>

#include <TarvoKit/Wire/Forward.h>
#include <TarvoKit/Wire/Members.h>

#include <optional>
#include <string>

struct NotificationReason {
    enum class Kind { hand, mention, question, approval, review };

    Kind kind = Kind::review;
    // For a hand.
    HandRaise::Reason hand = HandRaise::Reason::other;
    // For a mention: the first word of the commenter's name, and the comment.
    std::string author;
    std::string text;

    friend bool operator==(const NotificationReason&, const NotificationReason&) = default;
};

class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    virtual void notify(const Wire::Task& task, const NotificationReason& reason) = 0;
    // The task no longer needs the person: its delivered banner is taken back.
    virtual void withdraw(const std::string& taskId) = 0;
    virtual void setQuietHours(const std::optional<Wire::QuietHours>& quietHours) = 0;
};
