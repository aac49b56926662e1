#include "ReleaseNotesSheet.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <QAction>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SymbolLiterals;

namespace {

// The content's pages, in the stack's order.
enum Page { noNotes, spinner, failure, notes };

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

} // namespace

ReleaseNotesSheet::Navigation ReleaseNotesSheet::releaseNotesNavigation(const QUrl& url, const QUrl& page)
{
    if (!isWeb(url))
        return Navigation::blocked;
    if (!url.isValid() || !page.isValid())
        return Navigation::external;
    const bool samePlace = url.scheme().toLower() == page.scheme().toLower() && url.host().toLower() == page.host().toLower() &&
                           url.port() == page.port();
    return samePlace && url.path(QUrl::FullyEncoded) == page.path(QUrl::FullyEncoded) ? Navigation::inSheet
                                                                                       : Navigation::external;
}

bool ReleaseNotesSheet::loadsInSheet(const QUrl& page)
{
    if (!page.isValid() || page.host().isEmpty())
        return false;
    const QString scheme = page.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    const QString host = page.host().toLower();
    return scheme == u"http"_s && (host == u"127.0.0.1"_s || host == u"::1"_s || host == u"localhost"_s);
}

ReleaseNotesSheet::ReleaseNotesSheet(Updater& updater, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), m_updater(updater), m_openUrl(std::move(openUrl)), m_page(updater.releaseNotesURL().value_or(QUrl()))
{
    setObjectName(u"ReleaseNotesSheet"_s);
    setWindowTitle(u"What's New"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    setAutoFillBackground(true);
    Theme::setColors(*this, {{QPalette::Window, Theme::editorBG}});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    header->setSpacing(2);
    header->addWidget(new ThemedLabel(u"What's New in Tarvo Zezuzoz"_s, Theme::text, Theme::font(15, QFont::DemiBold), this));
    if (const auto& offered = updater.offeredVersion()) {
        // The demo pretends to update from a fixed version, whatever this build is.
        const QString installed = updater.demoRunning() ? u"0.1.22"_s : QString::fromStdString(Updater::version());
        auto* versions = new ThemedLabel(installed + u" \u2192 "_s + QString::fromStdString(*offered), Theme::textMuted,
                                         Theme::font(12), this);
        versions->setObjectName(u"releaseNotes.versions"_s);
        header->addWidget(versions);
    }
    column->addLayout(header);
    column->addWidget(new Hairline(false, this));

    auto* content = new QWidget(this);
    buildContent(content);
    column->addWidget(content, 1);
    column->addWidget(new Hairline(false, this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->setSpacing(8);
    if (m_page.isValid()) {
        auto* browser = new SecondaryButton(u"Open in Browser"_s, this);
        browser->setObjectName(u"releaseNotes.openInBrowser"_s);
        connect(browser, &QAbstractButton::clicked, this, [this] { m_openUrl(m_page); });
        footer->addWidget(browser);
    }
    footer->addStretch(1);
    auto* later = new SecondaryButton(u"Later"_s, this);
    later->setObjectName(u"releaseNotes.later"_s);
    connect(later, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(later);
    const UpdatePhase& phase = updater.phase();
    if (phase.is<UpdatePhase::Available>() || phase.is<UpdatePhase::ReadyToRelaunch>()) {
        auto* install = new PrimaryButton(phase.is<UpdatePhase::Available>() ? u"Update & Restart"_s : u"Restart"_s,
                                          std::nullopt, this);
        install->setObjectName(u"releaseNotes.install"_s);
        connect(install, &QAbstractButton::clicked, this, [this] {
            m_updater.updateAndRestart();
            accept();
        });
        footer->addWidget(install);
        // Return installs; Escape is the dialog's own "Later".
        auto* returnKey = new QAction(this);
        returnKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        connect(returnKey, &QAction::triggered, install, &QAbstractButton::click);
        addAction(returnKey);
    }
    column->addLayout(footer);
    if (loadsInSheet(m_page))
        fetch();
}

void ReleaseNotesSheet::buildContent(QWidget* content)
{
    auto* fill = new QVBoxLayout(content);
    fill->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(content);
    fill->addWidget(m_states);
    m_states->addWidget(new EmptyStateView(EmptyState{u"No release notes for this update"_s, "doc.text"_symbol, {}, {}, {}},
                                           m_states));
    auto* waiting = new QWidget(m_states);
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new Spinner(16, waiting), 0, Qt::AlignCenter);
    m_states->addWidget(waiting);
    EmptyState failed{u"Couldn't load the release notes"_s, "wifi.exclamationmark"_symbol,
                      u"Check your connection, or read them in the browser."_s,
                      EmptyState::Action{u"Try Again"_s, std::nullopt, [this] { fetch(); }},
                      EmptyState::Action{u"Open in Browser"_s, std::nullopt, [this] { m_openUrl(m_page); }}};
    m_states->addWidget(new EmptyStateView(std::move(failed), m_states));
    m_browser = new QTextBrowser(m_states);
    m_browser->setObjectName(u"releaseNotes.page"_s);
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDocumentMargin(20);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &ReleaseNotesSheet::follow);
    m_states->addWidget(m_browser);
    m_states->setCurrentIndex(loadsInSheet(m_page) ? spinner : noNotes);
}

// Each attempt starts from nothing: a new connection pool with its own cookies and cache, and the
// attempt before it abandoned.
void ReleaseNotesSheet::fetch()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    if (m_network)
        m_network->deleteLater();
    m_network = new QNetworkAccessManager(this);
    ++m_attempt;
    setLoad(Load::loading);
    QNetworkRequest request(m_page);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(loadTimeoutMilliseconds);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] { loaded(reply); });
}

void ReleaseNotesSheet::loaded(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        setLoad(Load::failed);
        return;
    }
    m_browser->setHtml(QString::fromUtf8(reply->readAll()));
    setLoad(Load::loaded);
}

void ReleaseNotesSheet::setLoad(Load load)
{
    m_load = load;
    m_states->setCurrentIndex(load == Load::loaded ? notes : load == Load::failed ? failure : spinner);
}

void ReleaseNotesSheet::follow(const QUrl& link)
{
    const QUrl target = m_page.resolved(link);
    switch (releaseNotesNavigation(target, m_page)) {
    case Navigation::inSheet:
        if (!target.fragment().isEmpty())
            m_browser->scrollToAnchor(target.fragment());
        return;
    case Navigation::external:
        m_openUrl(target);
        return;
    case Navigation::blocked:
        return;
    }
}
