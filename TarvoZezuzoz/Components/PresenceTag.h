#pragma once

// Who else is looking: a small avatar and the first name on a capsule in the person's colour, with a
// phone when they are on mobile.

#include <TarvoZezuzoz/Models/Agent.h>

#include <QWidget>

#include <optional>

class PresenceTag final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tagHeight = 18;

    // `mobile` none uses the person's own flag.
    PresenceTag(const Agent& person, std::optional<bool> mobile = std::nullopt, QWidget* parent = nullptr);

    bool showsMobile() const { return m_mobile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agent m_person;
    bool m_mobile;
};
