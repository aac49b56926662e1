#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsParts.h>

using namespace SymbolLiterals;

SettingsFactoryBody::SettingsFactoryBody(const ZezuzozRecords& factory, const Faces& faces, QWidget* parent, Sent sent, Height height)
    : QStackedWidget(parent), m_factory(factory), m_sent(std::move(sent)), m_height(height)
{
    m_notConnected = settingsUnavailable(faces.name + QStringLiteral(".notConnected"), QStringLiteral("Not connected"), "network.slash"_symbol, faces.notConnected, this);
    addFace(*m_notConnected);
    if (faces.tooOld) {
        m_tooOld = settingsUnavailable(faces.name + QStringLiteral(".tooOld"), QStringLiteral("Needs a newer server"), "arrow.down.circle"_symbol, *faces.tooOld, this);
        addFace(*m_tooOld);
    }
    new ClientFollow(
        factory, {&ZezuzozRecords::factoryChanged}, [this] { showFace(); }, this);
}

void SettingsFactoryBody::setBody(QWidget& body)
{
    m_body = &body;
    addFace(body);
}

// The stack sizes itself by the faces it holds: one sized as it needs holds only the face it shows.
void SettingsFactoryBody::addFace(QWidget& face)
{
    if (m_height == Height::tallest || count() == 0)
        addWidget(&face);
    else
        face.hide();
}

bool SettingsFactoryBody::showFace()
{
    QWidget* face = !m_factory.isSignedIn() ? m_notConnected
                  : m_sent && !m_sent()     ? (m_tooOld ? m_tooOld : m_notConnected)
                                            : m_body;
    if (QWidget* shown = currentWidget(); face != shown && m_height == Height::shown) {
        addWidget(face);
        setCurrentWidget(face);
        removeWidget(shown);
    } else {
        setCurrentWidget(face);
    }
    return face == m_body;
}
