#include "SandboxedPage.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Agent pages get an opaque origin: they may load nothing at all, not even from their own scheme.
constexpr char sandboxScheme[] = "tarvo-artifact";
// Pages of our own that load what the view serves beside them: an origin of their own. Not a local
// scheme, whose pages could load nothing from it either; only the view's own profile answers it.
constexpr char sandboxOwnScheme[] = "tarvo-sandboxed";

const char* sandboxSchemeOf(SandboxedPage::Origin origin)
{
    return origin == SandboxedPage::Origin::own ? sandboxOwnScheme : sandboxScheme;
}

// The web engine learns of its schemes only before the application object exists.
const bool artifactSchemeRegistered = [] {
    QWebEngineUrlScheme scheme(sandboxScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    QWebEngineUrlScheme own(sandboxOwnScheme);
    own.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    own.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(own);
    return true;
}();

QUrl sandboxAddress(const char* scheme, const QString& name)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(QStringLiteral("page"));
    url.setPath(QStringLiteral("/") + name);
    return url;
}

// A file served beside the document.
struct SandboxServed {
    QByteArray mimeType;
    QByteArray bytes;
};

} // namespace

// The view's own off-the-record profile: it answers only the current document on our scheme and
// refuses every other request the page's content makes.
class SandboxedPage::Profile final : public QWebEngineUrlSchemeHandler {
public:
    class Interceptor final : public QWebEngineUrlRequestInterceptor {
    public:
        explicit Interceptor(SandboxedPage& owner) : m_owner(&owner) {}

        void interceptRequest(QWebEngineUrlRequestInfo& info) override
        {
            if (info.requestUrl() == m_allowed || m_served.contains(info.requestUrl()))
                return;
            info.block(true);
            const QString url = info.requestUrl().toString();
            QMetaObject::invokeMethod(m_owner, [owner = m_owner, url] {
                if (owner)
                    owner->refuse(QStringLiteral("request ") + url);
            }, Qt::QueuedConnection);
        }

        QUrl m_allowed;
        QHash<QUrl, SandboxServed> m_served;

    private:
        QPointer<SandboxedPage> m_owner;
    };

    Profile(SandboxedPage& owner, Origin origin) : m_scheme(sandboxSchemeOf(origin)), m_profile(new QWebEngineProfile), m_interceptor(owner)
    {
        Q_UNUSED(artifactSchemeRegistered);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setSpellCheckEnabled(false);
        m_profile->setUrlRequestInterceptor(&m_interceptor);
        m_profile->installUrlSchemeHandler(m_scheme, this);
    }

    ~Profile() override
    {
        m_profile->removeAllUrlSchemeHandlers();
        m_profile->setUrlRequestInterceptor(nullptr);
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestUrl() == m_interceptor.m_allowed) {
            reply(*job, "text/html;charset=utf-8", m_document);
            return;
        }
        const auto served = m_interceptor.m_served.constFind(job->requestUrl());
        if (served == m_interceptor.m_served.cend()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        reply(*job, served->mimeType, served->bytes);
    }

    void serveBeside(const QString& name, const QByteArray& mimeType, const QByteArray& bytes)
    {
        m_interceptor.m_served.insert(sandboxAddress(m_scheme, name), SandboxServed{mimeType, bytes});
    }

    // Our scheme is ours only when the engine learnt of it before the application started and the
    // profile took our handler for it; without both, requests would not come to us to refuse.
    bool blocking() const
    {
        return !QWebEngineUrlScheme::schemeByName(m_scheme).name().isEmpty() && m_profile->urlSchemeHandler(m_scheme) == this;
    }

    QUrl serve(const QString& html)
    {
        m_document = html.toUtf8();
        m_interceptor.m_allowed = sandboxAddress(m_scheme, QString::number(++m_generation) + QStringLiteral(".html"));
        return m_interceptor.m_allowed;
    }

    QWebEngineProfile& profile() { return *m_profile; }

private:
    static void reply(QWebEngineUrlRequestJob& job, const QByteArray& mimeType, const QByteArray& bytes)
    {
        auto* body = new QBuffer(&job);
        body->setData(bytes);
        body->open(QIODevice::ReadOnly);
        job.reply(mimeType, body);
    }

    const char* m_scheme;
    // The profile outlives the pages that use it: the page is deleted first, in the view's destructor.
    std::unique_ptr<QWebEngineProfile> m_profile;
    Interceptor m_interceptor;
    QByteArray m_document;
    int m_generation = 0;
};

// Lets the document the view asked for load, and nothing after it: a link, a form, a script
// changing the address or a frame pointing anywhere is refused, and no window is made.
class SandboxedPage::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile& profile, SandboxedPage& owner) : QWebEnginePage(&profile, &owner), m_owner(owner) {}

    QUrl expected;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && url == expected && !m_started) {
            m_started = true;
            return true;
        }
        m_owner.refuse(QStringLiteral("navigate ") + url.toString());
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        m_owner.refuse(QStringLiteral("window"));
        return nullptr;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

public:
    void restart() { m_started = false; }

private:
    SandboxedPage& m_owner;
    bool m_started = false;
};

SandboxedPage::SandboxedPage(bool scripts, QWidget* parent, Origin origin)
    : QWidget(parent), m_scripts(scripts), m_profile(std::make_unique<Profile>(*this, origin)), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("SandboxedPage"));
    m_page = new Page(m_profile->profile(), *this);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    m_page->setBackgroundColor(Qt::transparent);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_page, &QWebEnginePage::loadFinished, this, &SandboxedPage::loadFinished);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

SandboxedPage::~SandboxedPage()
{
    delete m_view;
    delete m_page;
}

QString SandboxedPage::scheme(Origin origin)
{
    return QString::fromLatin1(sandboxSchemeOf(origin));
}

void SandboxedPage::setHtml(const QString& html)
{
    if (html == m_html && (!m_page->url().isEmpty() || m_unsandboxed))
        return;
    m_html = html;
    if (!sandboxed()) {
        showUnsandboxed();
        return;
    }
    m_page->expected = m_profile->serve(html);
    m_page->restart();
    m_page->load(m_page->expected);
}

void SandboxedPage::serve(const QString& name, const QByteArray& mimeType, const QByteArray& bytes)
{
    m_profile->serveBeside(name, mimeType, bytes);
}

bool SandboxedPage::sandboxed() const
{
    return m_profile->blocking();
}

void SandboxedPage::showUnsandboxed()
{
    if (m_unsandboxed)
        return;
    m_unsandboxed = new QLabel(tr("Couldn't sandbox this page."), this);
    m_unsandboxed->setObjectName(QStringLiteral("sandboxedPage.unsandboxed"));
    m_unsandboxed->setAlignment(Qt::AlignCenter);
    Theme::setStyleSheet(*m_unsandboxed, [](Scheme scheme) { return QStringLiteral("color: %1").arg(Theme::textMuted.in(scheme).name()); });
    m_view->hide();
    layout()->addWidget(m_unsandboxed);
}

void SandboxedPage::setZoom(double factor)
{
    m_page->setZoomFactor(factor);
}

void SandboxedPage::setBackground(const QColor& color)
{
    m_page->setBackgroundColor(color);
}

void SandboxedPage::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    cutCorners();
}

void SandboxedPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    cutCorners();
}

// Without a radius the page keeps whatever mask its holder gave it.
void SandboxedPage::cutCorners()
{
    if (m_cornerRadius <= 0)
        return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void SandboxedPage::refuse(const QString& what)
{
    m_refused.append(what);
    emit refusedChanged();
}
