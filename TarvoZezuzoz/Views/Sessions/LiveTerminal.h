#pragma once

// A live terminal of an agent's session: the terminal view over its own socket to the factory. It
// connects on the next turn of the event loop after it is made, and closes its socket normally when
// it goes. The owning screen shows its `state()` as a notice. When the program asks to put text on
// the clipboard of the person driving, a bar above the terminal shows the text and asks first.

#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>
#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>
#include <TarvoZezuzoz/Views/Sessions/TerminalLink.h>

#include <QWidget>

#include <memory>
#include <string>

class QAbstractButton;
class ThemedLabel;
class ZezuzozClientLink;

class LiveTerminal final : public QWidget {
    Q_OBJECT

public:
    using Services = TerminalLink::Services;

    LiveTerminal(TerminalLink::Request request, Services services, bool readOnly, QWidget* parent = nullptr);
    ~LiveTerminal() override;

    // The request of the signed-in factory's terminal for one session of one machine, read from the
    // client each time it is asked (a sign-out or a new token is picked up on the next connect). The
    // client outlives every terminal.
    static TerminalLink::Request requestFor(const ZezuzozClientLink& client, std::string machine, std::string session);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_link.isReadOnly(); }
    const TerminalLink::State& state() const { return m_link.state(); }

    TerminalView& view() { return *m_view; }
    TerminalLink& link() { return m_link; }
    // The bar that asks before the program's text goes on the clipboard; shown only while it asks.
    QWidget& clipboardAsk() { return *m_clipboardAsk; }

signals:
    void stateChanged(const TerminalLink::State& state);

private:
    QWidget* makeClipboardAsk();
    void showClipboardOffer();

    TerminalScreen m_screen;
    TerminalView* m_view;
    TerminalLink m_link;
    QWidget* m_clipboardAsk = nullptr;
    ThemedLabel* m_clipboardText = nullptr;
};
