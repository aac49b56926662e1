#include "DocsWebProfile.h"

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace DocsWebProfile {
namespace {

// The web engine learns of its schemes only before the application object exists; a registration
// made while the program starts runs in every program that can show a doc.
const bool schemeRegistered = [] {
    QWebEngineUrlScheme scheme(DocEditor::scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
}();

// Answers from the doc editor's own folder and nothing else, whatever the address names.
class DocsEmbedScheme final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const std::optional<QString> name = DocEditor::embedFileName(job->requestUrl());
        QFile file(QStringLiteral(":/DocsEmbed/") + name.value_or(QString()));
        if (!name || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(file.readAll());
        body->open(QIODevice::ReadOnly);
        job->reply(DocEditor::embedContentType(*name), body);
    }
};

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript script(const QString& name, const QString& source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    return script;
}

QWebEngineProfile* makeProfile()
{
    Q_UNUSED(schemeRegistered);
    auto* profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->installUrlSchemeHandler(DocEditor::scheme, new DocsEmbedScheme(profile));
    profile->scripts()->insert(script(QStringLiteral("tarvo-page"), resourceText(QStringLiteral(":/DocsBridge/page.js")),
                                      QWebEngineScript::MainWorld));
    profile->scripts()->insert(script(QStringLiteral("tarvo-relay"),
                                      resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                                          resourceText(QStringLiteral(":/DocsBridge/relay.js")),
                                      QWebEngineScript::ApplicationWorld));
    return profile;
}

} // namespace

QWebEngineProfile& profile()
{
    static QWebEngineProfile* shared = makeProfile();
    return *shared;
}

} // namespace DocsWebProfile
