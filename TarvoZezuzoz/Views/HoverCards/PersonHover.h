#pragma once

// A person's hover card on any widget that stands for them (a sidebar row, a rail tile). Resting
// on the widget opens the card beside its trailing edge after a short delay; leaving it closes the
// card at once, and so does a click anywhere. The scripted demo opens a person's card by their
// GitHub login. The widget keeps its own look and its own clicks.

#include <TarvoZezuzoz/Views/HoverCards/PersonHoverCard.h>
#include <TarvoZezuzoz/Views/HoverCards/PersonHoverTiming.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class AppState;
class DueTimer;
class HoverPopover;

class PersonHover final : public QObject {
    Q_OBJECT

public:
    // The demo notice that opens a card: its "login" entry (or the script's "name" word, read as a
    // login) names the person; a notice naming no one closes every card.
    static constexpr const char* demoHover = "PersonHover.demoHover";

    // Adds the card to `anchor`; the hover lives as long as the anchor.
    static PersonHover* attach(QWidget* anchor, AppState& state, PersonCard card);

    // New inputs, as the person's presence or status changes; an open card shows them at once.
    void setCard(PersonCard card);
    const PersonCard& card() const { return m_card; }
    bool isShown() const { return m_timing.shown(); }
    // The open card's window, if one is open.
    HoverPopover* popover() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PersonHover(QWidget& anchor, AppState& state, PersonCard card);

    void demoPosted(const QString& name, const QVariantMap& details);
    void settle();
    // Opens or closes the card to match the rules, and records where it is anchored.
    void apply();
    void open();
    void close();

    QWidget& m_anchor;
    AppState& m_state;
    PersonCard m_card;
    PersonHoverTiming m_timing;
    DueTimer* m_timer;
    QPointer<HoverPopover> m_popover;
    // The anchor's rectangle the open card recorded for a headless snapshot.
    QRect m_recorded;
};
