#pragma once

// When a rail item's tip shows. The pointer must rest on the item for `restDelay` before the tip
// fades in; leaving hides it at once. Each entry starts its own wait on the clock, and no wait is
// cancelled: one from an earlier entry that ends during a later hover shows the tip early, as a
// quick leave and return means the person is still aiming at this item. The scripted demo shows
// one item's tip by title (any letter case) and hides every other.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class RailTooltipState final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds restDelay{180};
    static constexpr std::chrono::milliseconds fadeIn{120};
    static constexpr std::chrono::milliseconds fadeOut{80};

    RailTooltipState(Clock& clock, QString title, QObject* parent = nullptr);

    bool hovering() const { return m_hovering; }
    bool shown() const { return m_shown; }
    const QString& title() const { return m_title; }

    void pointerEntered();
    void pointerLeft();
    // The demo names the item whose tip shows; none hides every tip.
    void demoNamed(const std::optional<QString>& title);

signals:
    // `animation` is the fade's length; zero shows or hides at once.
    void shownChanged(bool shown, std::chrono::milliseconds animation);

private:
    void setShown(bool shown, std::chrono::milliseconds animation);

    Clock& m_clock;
    QString m_title;
    bool m_hovering = false;
    bool m_shown = false;
};
