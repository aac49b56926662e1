#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>

#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QApplication>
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
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
    m_link.setView(m_view);
    connect(m_view, &TerminalView::bellRang, this, [] { QApplication::beep(); });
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
