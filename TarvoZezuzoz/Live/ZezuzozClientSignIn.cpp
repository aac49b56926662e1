#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <QPointer>

namespace {

constexpr std::string_view currentURLKey = "zezuzozURL";
constexpr std::string_view currentOrgKey = "zezuzozOrg";

std::string hostOf(const boost::urls::url& server)
{
    return std::string(server.encoded_host());
}

// The keyring may answer after the client is gone (the app quit right after a sign-in): that answer
// reaches no one.
template <class Completion>
auto whileAlive(QObject* owner, Completion completion)
{
    return [owner = QPointer(owner), completion = std::move(completion)](auto result) mutable {
        if (owner)
            completion(std::move(result));
    };
}

} // namespace

// The remembered factory comes back, and connects, once its token is read. A token the store no
// longer holds, or cannot give, leaves only a new sign-in.
void ZezuzozClient::restoreFactory()
{
    const std::optional<std::string> url = m_defaults.data(currentURLKey);
    const std::optional<std::string> org = m_defaults.data(currentOrgKey);
    setSavedFactories(SavedFactories::migrate(SavedFactories::load(m_defaults), url, org, m_now()));
    if (!url)
        return;
    const auto server = ZezuzozAPI::serverURL(*url);
    if (!server)
        return;
    m_restoring = true;
    m_keychain.read(SavedZezuzoz::key(*server), whileAlive(this, [this, server = *server, org = org.value_or(std::string()),
                                                 generation = m_generation](Keychain::Result<std::optional<std::string>> token) {
        m_restoring = false;
        if (generation != m_generation || m_server)
            return;
        if (!token)
            setNotice("Couldn't read the sign-in from the keyring: " + token.error().message);
        if (!token || !*token)
            return emit m_records.tokenMissing();
        adopt(server, std::move(**token), org);
    }));
}

// The live connection signs in with every adopted factory: restored, switched to or new.
void ZezuzozClient::adopt(const boost::urls::url& server, std::string token, std::string org)
{
    m_server = server;
    m_token = std::move(token);
    m_org = std::move(org);
    emit m_records.factoryChanged();
    m_icon.showSavedIcon();
    m_driver->connection().signIn(server, *m_token);
}

void ZezuzozClient::switchTo(const SavedZezuzoz& factory, std::function<void(bool)> done)
{
    if (isSignedIn() && SavedZezuzoz::key(factory.server) == serverKey())
        return done(true);
    m_keychain.read(factory.id(), whileAlive(this, [this, factory, done = std::move(done)](Keychain::Result<std::optional<std::string>> token) {
        if (!token) {
            setNotice("Couldn't read the sign-in from the keyring: " + token.error().message);
            return done(false);
        }
        if (!*token)
            return done(false);
        resetFactoryState();
        adopt(factory.server, **token, factory.org);
        m_defaults.setData(currentURLKey, std::string(factory.server.buffer()));
        m_defaults.setData(currentOrgKey, factory.org);
        remember();
        done(true);
    }));
}

void ZezuzozClient::signIn(ZezuzozAPI::SignInResult result, std::function<void(Keychain::Result<void>)> done)
{
    if (!m_server || *m_server != result.server)
        resetFactoryState();
    adopt(result.server, result.token, result.org);
    m_signedInMember = result.member;
    emit m_records.meChanged();
    m_defaults.setData(currentURLKey, std::string(result.server.buffer()));
    m_defaults.setData(currentOrgKey, result.org);
    m_keychain.write(result.token, SavedZezuzoz::key(result.server), whileAlive(this, [this, done = std::move(done)](Keychain::Result<void> stored) {
        if (!stored)
            setNotice("Couldn't keep the sign-in in the keyring: " + stored.error().message);
        if (done)
            done(stored);
    }));
    remember();
}

// The factory is forgotten whatever the token store says; a token it could not remove is reported.
void ZezuzozClient::signOut(std::function<void(Keychain::Result<void>)> done)
{
    if (m_server) {
        const boost::urls::url server = *m_server;
        m_icon.forget(server);
        m_keychain.delete_(SavedZezuzoz::key(server), whileAlive(this, [this, host = hostOf(server), done](Keychain::Result<void> removed) {
            if (!removed)
                setNotice("Couldn't remove the sign-in to " + host + " from the keyring: " + removed.error().message);
            if (done)
                done(removed);
        }));
        m_waitingNotes.erase(SavedZezuzoz::key(server));
        setSavedFactories(SavedFactories::remove(server, m_savedFactories));
    } else if (done) {
        m_transport.post([done] { done(Keychain::Result<void>()); });
    }
    const auto signedOut = [this] {
        m_defaults.removeObject(currentURLKey);
        m_defaults.removeObject(currentOrgKey);
        m_driver->connection().signOut();
        m_server.reset();
        m_token.reset();
        resetFactoryState();
        emit m_records.factoryChanged();
    };
    const std::optional<SavedZezuzoz> fallback = SavedFactories::fallback(m_savedFactories);
    if (!fallback)
        return signedOut();
    // Nothing of the forgotten factory stays on screen while the fallback's token is read.
    m_driver->connection().signOut();
    m_server.reset();
    m_token.reset();
    resetFactoryState();
    emit m_records.factoryChanged();
    switchTo(*fallback, [signedOut](bool switched) {
        if (!switched)
            signedOut();
    });
}

void ZezuzozClient::remember()
{
    if (!m_server)
        return;
    const std::string key = SavedZezuzoz::key(*m_server);
    std::optional<std::string> icon;
    for (const SavedZezuzoz& saved : m_savedFactories)
        if (saved.id() == key) {
            icon = saved.icon;
            break;
        }
    SavedZezuzoz entry(*m_server, m_org, displayName().value_or(orgName()), m_now(), icon);
    setSavedFactories(SavedFactories::upsert(entry, m_savedFactories));
}

// Development factories hand out a token for a named login without credentials: never in a
// release build, and never over a link where the token could be read.
HTTPCall ZezuzozClient::devSignIn(HTTPTransport& transport, const boost::urls::url& server, std::optional<std::string> as,
                                  ZezuzozAPI::Completion<ZezuzozAPI::SignInResult> done)
{
#ifdef NDEBUG
    (void)server;
    (void)as;
    transport.post([done = std::move(done)] {
        done(ZezuzozAPI::Failure(ZezuzozAPI::ClientError{"Development sign-in is only in development builds."}));
    });
    return {};
#else
    boost::urls::url address = server;
    address.segments().push_back("dev");
    address.segments().push_back("token");
    if (as && !as->empty())
        address.params().append({"as", *as});
    if (!ZezuzozAPI::carriesCredentials(address)) {
        transport.post([done = std::move(done)] {
            done(ZezuzozAPI::Failure(ZezuzozAPI::ClientError{"This factory's address isn't secure: use an https address."}));
        });
        return {};
    }
    HTTPRequest request;
    request.url = std::string(address.buffer());
    request.method = "POST";
    return ZezuzozAPI::load<ZezuzozAPI::SignInResult>(
        transport, request, [server, done = std::move(done)](ZezuzozAPI::Result<ZezuzozAPI::SignInResult> result) {
            if (result)
                result->server = server;
            done(std::move(result));
        });
#endif
}
