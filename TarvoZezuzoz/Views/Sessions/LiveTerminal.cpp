#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>

#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

LiveTerminal::LiveTerminal(TerminalLink::Request request, Services services, bool readOnly, QWidget* parent)
    : QWidget(parent), m_screen(TerminalScreen::Size{80, 24}), m_view(new TerminalView(m_screen, this)),
      m_link(std::move(request), services)
{
    setObjectName(QStringLiteral("liveTerminal"));
    m_view->setObjectName(QStringLiteral("terminalView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeClipboardAsk());
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
    m_link.setView(m_view);
    connect(m_view, &TerminalView::bellRang, this, [] { QApplication::beep(); });
    connect(m_view, &TerminalView::clipboardOfferChanged, this, &LiveTerminal::showClipboardOffer);
    connect(&m_link, &TerminalLink::stateChanged, this, &LiveTerminal::stateChanged);
    // Connecting waits for the next turn of the event loop, once whoever made the terminal has placed it.
    QTimer::singleShot(0, &m_link, &TerminalLink::connect);
}

LiveTerminal::~LiveTerminal()
{
    m_link.close();
    m_link.setView(nullptr);
    // The view reads the screen, which goes before the widget's children do.
    delete m_view;
}

QWidget* LiveTerminal::makeClipboardAsk()
{
    m_clipboardAsk = new QWidget(this);
    m_clipboardAsk->setObjectName(QStringLiteral("liveTerminal.clipboardAsk"));
    auto* row = new QHBoxLayout(m_clipboardAsk);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    m_clipboardText = ThemedLabel::elided(QString(), Theme::text, Theme::font(12), m_clipboardAsk, QStringLiteral("liveTerminal.clipboardText"));
    row->addWidget(m_clipboardText, 1);
    auto* ignore = new SecondaryButton(QStringLiteral("Ignore"), m_clipboardAsk);
    ignore->setObjectName(QStringLiteral("liveTerminal.clipboardIgnore"));
    row->addWidget(ignore);
    auto* copy = new SecondaryButton(QStringLiteral("Copy"), m_clipboardAsk);
    copy->setObjectName(QStringLiteral("liveTerminal.clipboardCopy"));
    row->addWidget(copy);
    connect(ignore, &QAbstractButton::clicked, m_view, &TerminalView::declineClipboardOffer);
    connect(copy, &QAbstractButton::clicked, m_view, &TerminalView::acceptClipboardOffer);
    m_clipboardAsk->hide();
    return m_clipboardAsk;
}

// The offer shows its text on one line, line breaks as spaces, so the person sees what they copy.
void LiveTerminal::showClipboardOffer()
{
    const std::optional<QString>& offer = m_view->clipboardOffer();
    if (offer) {
        QString shown = *offer;
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        m_clipboardText->setText(QStringLiteral("The program asks to copy \u201C") + shown + QStringLiteral("\u201D to your clipboard"));
    }
    m_clipboardAsk->setVisible(offer.has_value());
}

void LiveTerminal::setReadOnly(bool readOnly)
{
    m_view->setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
}

TerminalLink::Request LiveTerminal::requestFor(const ZezuzozClientLink& client, std::string machine, std::string session)
{
    return [&client, machine = std::move(machine), session = std::move(session)](int columns,
                                                                               int rows) -> std::optional<HTTPRequest> {
        const auto server = client.server();
        const auto token = client.token();
        if (!server || !token)
            return std::nullopt;
        auto request = ZezuzozAPI::terminalRequest(*server, *token, machine, session, columns, rows);
        if (!request)
            return std::nullopt;
        return *request;
    };
}
