#pragma once

// "What's New": the release notes of the offered update shown in the app, the installed and the
// offered version, and the choices to install now, put it off, or read the notes in the browser.
// The page is fetched afresh for each showing, with nothing kept afterwards, and drawn as rich text
// without scripts. Links to the notes page itself stay in the sheet; other web links go to the
// browser; anything else is dropped.

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QStackedWidget;
class QTextBrowser;
class Updater;

class ReleaseNotesSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 600;
    // How long the page may take without answering.
    static constexpr int loadTimeoutMilliseconds = 15'000;

    enum class Load { loading, loaded, failed };
    enum class Navigation { inSheet, external, blocked };

    // `openUrl` takes addresses to the browser.
    ReleaseNotesSheet(Updater& updater, std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    // Where a link on the page at `page` leads: the same web page (whatever its query or anchor)
    // stays in the sheet, another web address goes to the browser, any other scheme nowhere.
    static Navigation releaseNotesNavigation(const QUrl& url, const QUrl& page);
    // Whether the sheet fetches the page itself: only over https, or plain http from this computer;
    // any other page is only offered to the browser.
    static bool loadsInSheet(const QUrl& page);

    Load load() const { return m_load; }
    int attempt() const { return m_attempt; }

private:
    void buildContent(QWidget* content);
    void fetch();
    void loaded(QNetworkReply* reply);
    void setLoad(Load load);
    void follow(const QUrl& link);

    Updater& m_updater;
    std::function<void(const QUrl&)> m_openUrl;
    QUrl m_page;
    Load m_load = Load::loading;
    int m_attempt = 0;
    QStackedWidget* m_states = nullptr;
    QTextBrowser* m_browser = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    // The attempt under way; an older one's answer is ignored.
    QPointer<QNetworkReply> m_reply;
};
