#pragma once

// The doc editor: the collaborative editor's web page, hosted in a web view, and the bridge that is
// the only place where the app and the page meet. It loads the factory's page, or the app's own
// demo page through the "tarvo-docs" scheme; hands the page the doc's data when the page says it is
// ready and keeps it up to date with the smallest calls; turns the page's messages into the status
// model, task opening and factory commands; and keeps the page where it is: links inside stay, task
// links open the task, web pages go through the app's one opener, everything else is refused.
//
// The web engine's headers stay in this folder's sources, so the rest of the app never parses them.

#include "DocEditorStatus.h"

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DocEditorPage;
class DocEditorChannel;
class QWebEngineView;
class QWebChannel;

class DocEditorView final : public QWidget {
    Q_OBJECT
public:
    DocEditorView(DocEditorStatus& status, QWidget* parent = nullptr);
    ~DocEditorView() override;

    // New inputs: a new doc, source or reload token reloads the page; anything else is pushed.
    void setInputs(DocEditor::Inputs inputs);
    const std::optional<DocEditor::Inputs>& inputs() const { return m_inputs; }
    const std::optional<QUrl>& embedURL() const { return m_embedURL; }

    std::function<void()> onFocused;
    std::function<void(const QJsonObject&)> onCommand;
    std::function<void(const QString&)> openTask;
    // The one way out of the page to the desktop's browser.
    std::function<void(const QUrl&)> openOutside;
    // Where the bridge's "[docs] " diagnostic lines go; standard output unless replaced.
    std::function<void(const QString&)> log;

    // Runs a script in the page's main frame and hands its completion value back.
    void evaluate(const QString& script, std::function<void(const QVariant&)> done);
    QWidget* webView() const;

    // The page's message entry: one message as JSON text, and whether the top frame sent it.
    void receive(const QString& json, bool mainFrame);
    // The navigation entry: whether the web view may follow the address.
    bool decideNavigation(const QUrl& address, bool isMainFrame);

signals:
    // A script the bridge ran in the page, in the order it ran them.
    void scriptRan(const QString& script);

private:
    void loadPage();
    void load();
    void focusEditor();
    void run(const QString& script);
    void navigationFailed(const QString& error);
    void writeLog(const QString& line);

    DocEditorStatus& m_status;
    QWebEngineView* m_web;
    DocEditorPage* m_page;
    QWebChannel* m_channel;
    DocEditorChannel* m_bridge;
    std::optional<DocEditor::Inputs> m_inputs;
    std::optional<QUrl> m_embedURL;
    // Each load call's number, so that only the latest one's failure is shown.
    int m_loadCall = 0;
};
