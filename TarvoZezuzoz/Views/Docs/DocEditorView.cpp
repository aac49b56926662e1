#include "DocEditorView.h"

#include "DocEditorChannel.h"
#include "DocsWebProfile.h"

#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr char loadFailedType[] = "tarvo.loadFailed";

bool sameOrigin(const QUrl& address, const QUrl& page)
{
    return address.host(QUrl::FullyEncoded) == page.host(QUrl::FullyEncoded) && address.port() == page.port();
}

// The page may reach its own origin (the app's scheme, or the factory that served it, its live
// connection included) and nothing else.
class DocEditorNetwork final : public QWebEngineUrlRequestInterceptor {
public:
    DocEditorNetwork(const std::optional<QUrl>& embed, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_embed(embed) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override { info.block(!allowed(info.requestUrl())); }

private:
    bool allowed(const QUrl& address) const
    {
        if (!m_embed)
            return false;
        const QString scheme = address.scheme();
        const QString page = m_embed->scheme();
        if (page == QLatin1String(DocEditor::scheme))
            return scheme == page && address.host() == QLatin1String(DocEditor::schemeHost);
        const bool secure = page == QLatin1String("https");
        const bool sameKind = secure ? (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
                                     : (scheme == QLatin1String("http") || scheme == QLatin1String("ws"));
        return sameKind && sameOrigin(address, *m_embed);
    }

    const std::optional<QUrl>& m_embed;
};

// A window the page asks for is never made: its first address is decided as a main-frame
// navigation, and the window goes.
class NewWindowCatcher final : public QWebEnginePage {
public:
    NewWindowCatcher(DocEditorView& view, QWebEngineProfile& profile) : QWebEnginePage(&profile, &view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        m_view.decideNavigation(url, true);
        deleteLater();
        return false;
    }

private:
    DocEditorView& m_view;
};

} // namespace

class DocEditorPage final : public QWebEnginePage {
public:
    DocEditorPage(DocEditorView& view, QWebEngineProfile& profile) : QWebEnginePage(&profile, &view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return m_view.decideNavigation(url, isMainFrame);
    }

    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(m_view, *profile()); }

private:
    DocEditorView& m_view;
};

DocEditorView::DocEditorView(DocEditorStatus& status, QWidget* parent)
    : QWidget(parent),
      m_status(status),
      m_web(new QWebEngineView(this)),
      m_page(new DocEditorPage(*this, DocsWebProfile::profile())),
      m_channel(new QWebChannel(this)),
      m_bridge(new DocEditorChannel([this](const QString& json, bool mainFrame) { receive(json, mainFrame); }, this))
{
    setObjectName(QStringLiteral("DocEditorView"));
    m_web->setObjectName(QStringLiteral("doc.web"));
    log = [](const QString& line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    m_page->setBackgroundColor(Qt::transparent);
    // Addresses of schemes the engine does not know would go to the desktop's handlers: refused.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    m_page->setUrlRequestInterceptor(new DocEditorNetwork(m_embedURL, m_page));
    m_channel->registerObject(QStringLiteral("tarvo"), m_bridge);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_embedURL && info.url().path() == m_embedURL->path())
            navigationFailed(info.errorString());
    });
    m_web->setPage(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
}

DocEditorView::~DocEditorView()
{
    run(QStringLiteral("window.tarvoDocs?.destroy()"));
    m_bridge->detach();
    m_channel->deregisterObject(m_bridge);
    m_web->setPage(nullptr);
    delete m_web;
    delete m_page;
}

QWidget* DocEditorView::webView() const
{
    return m_web;
}

void DocEditorView::setInputs(DocEditor::Inputs inputs)
{
    const bool reload = DocEditor::needsReload(m_inputs, inputs);
    const std::optional<DocEditor::Inputs> previous = std::exchange(m_inputs, std::move(inputs));
    if (reload) {
        loadPage();
        return;
    }
    for (DocEditor::Push push : DocEditor::pushes(*previous, *m_inputs))
        run(DocEditor::pushScript(push, *m_inputs));
}

void DocEditorView::loadPage()
{
    if (!m_inputs)
        return;
    const std::optional<QUrl> address = DocEditor::pageURL(m_inputs->source, m_inputs->dark);
    if (!address)
        return;
    m_embedURL = address;
    m_status.reset();
    writeLog(QStringLiteral("[docs] load ") + address->toString(QUrl::FullyEncoded));
    m_page->load(*address);
}

void DocEditorView::load()
{
    if (!m_inputs)
        return;
    const int call = ++m_loadCall;
    const QString args = QString::fromUtf8(QJsonDocument(DocEditor::loadObject(*m_inputs)).toJson(QJsonDocument::Compact));
    run(QStringLiteral("(async () => { try { await tarvoDocs.load(%1); } catch (error) { "
                       "window.webkit.messageHandlers.tarvo.postMessage({type: '%2', call: %3, "
                       "message: String((error && error.message) || error)}); } })(); undefined")
            .arg(args, QLatin1String(loadFailedType))
            .arg(call));
}

void DocEditorView::focusEditor()
{
    if (window())
        m_web->setFocus(Qt::OtherFocusReason);
    run(QStringLiteral("window.tarvoDocs?.focus()"));
}

void DocEditorView::run(const QString& script)
{
    m_page->runJavaScript(script, QWebEngineScript::MainWorld);
    emit scriptRan(script);
}

void DocEditorView::evaluate(const QString& script, std::function<void(const QVariant&)> done)
{
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(done));
}

void DocEditorView::receive(const QString& json, bool mainFrame)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonObject message = document.object();
    const QJsonValue typeValue = message.value(QLatin1String("type"));
    if (!document.isObject() || !typeValue.isString() || !m_inputs)
        return;
    const QString type = typeValue.toString();
    if (!mainFrame && type != QLatin1String("frame")) {
        writeLog(QStringLiteral("[docs] dropped ") + type + QStringLiteral(" message from a subframe"));
        return;
    }
    if (type == QLatin1String("ready")) {
        load();
    } else if (type == QLatin1String("status")) {
        if (const QJsonValue status = message.value(QLatin1String("status")); status.isString())
            m_status.setStatus(status.toString());
    } else if (type == QLatin1String("synced")) {
        m_status.setSynced(true);
        m_status.setError(std::nullopt);
        if (m_inputs->focusOnSync) {
            focusEditor();
            if (onFocused)
                onFocused();
        }
    } else if (type == QLatin1String("peers")) {
        m_status.setPeers(DocEditor::parsePeers(message.value(QLatin1String("peers"))));
    } else if (type == QLatin1String("error")) {
        const QJsonValue text = message.value(QLatin1String("message"));
        m_status.setError(text.isString() ? text.toString() : QStringLiteral("The doc couldn't be opened."));
    } else if (type == QLatin1String("openTask")) {
        if (const QJsonValue id = message.value(QLatin1String("id")); id.isString() && openTask)
            openTask(id.toString());
    } else if (type == QLatin1String("command")) {
        if (const QJsonValue command = message.value(QLatin1String("command")); command.isObject() && onCommand)
            onCommand(command.toObject());
    } else if (type == QLatin1String("frame")) {
        const QJsonValue frame = message.value(QLatin1String("frame"));
        const QJsonValue detail = message.value(QLatin1String("detail"));
        QString line = QStringLiteral("[docs] frame ") + (frame.isString() ? frame.toString() : QStringLiteral("?")) +
                       QLatin1Char(' ') + (detail.isString() ? detail.toString() : QString());
        // A page's text stays on its one line.
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        writeLog(line);
    } else if (type == QLatin1String(loadFailedType)) {
        if (message.value(QLatin1String("call")).toInt() == m_loadCall)
            m_status.setError(message.value(QLatin1String("message")).toString());
    }
}

bool DocEditorView::decideNavigation(const QUrl& address, bool isMainFrame)
{
    if (address.isEmpty())
        return false;
    const DocEditor::Route route = DocEditor::route(address, m_embedURL, isMainFrame);
    writeLog(QStringLiteral("[docs] navigate ") + (isMainFrame ? QStringLiteral("main") : QStringLiteral("subframe")) +
             QLatin1Char(' ') + address.toString(QUrl::FullyEncoded) + QStringLiteral(" → ") + DocEditor::routeText(route));
    switch (route.kind) {
    case DocEditor::Route::Kind::allow:
        return true;
    case DocEditor::Route::Kind::task:
        if (m_inputs && openTask)
            openTask(route.taskId);
        return false;
    case DocEditor::Route::Kind::external:
        break;
    }
    if (DocEditor::opensOutside(address) && openOutside)
        openOutside(address);
    return false;
}

void DocEditorView::navigationFailed(const QString& error)
{
    if (m_inputs)
        m_status.setError(error);
}

void DocEditorView::writeLog(const QString& line)
{
    if (log)
        log(line);
}
