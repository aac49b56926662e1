#pragma once

// Agent-written pages (artifact HTML and SVG, HTML mockups, enlarged pages) shown where they cannot
// reach anything. Each view has an off-the-record web profile of its own: the document is served
// from the app's own "tarvo-artifact" scheme, a request interceptor refuses every other request
// (fetches, images, styles, frames, sockets, prefetches) before it is made, only the first load
// navigates, and no window opens. Scripts run only where the caller allows them. Everything the page
// tried and was refused is kept in the view's log. Web engine types stay in this folder.

#include <QStringList>
#include <QWidget>

#include <memory>

class QWebEngineView;

class SandboxedPage final : public QWidget {
    Q_OBJECT

public:
    // `scripts` lets the page's own inline scripts run; HTML mockups are shown without them.
    SandboxedPage(bool scripts, QWidget* parent = nullptr);
    ~SandboxedPage() override;

    // Shows the document; the same text again changes nothing, so a redraw never restarts the page.
    void setHtml(const QString& html);
    const QString& html() const { return m_html; }
    bool scripts() const { return m_scripts; }
    // The zoom of the page's content, as the page viewer scales a wide page into a narrow window.
    void setZoom(double factor);

    // What the page tried and was refused, in order: "request <url>", "navigate <url>", "window".
    const QStringList& refused() const { return m_refused; }
    QWebEngineView& view() const { return *m_view; }

    static QString scheme();

signals:
    void refusedChanged();
    void loadFinished(bool ok);

private:
    class Profile;
    class Page;
    friend class Page;

    void refuse(const QString& what);

    bool m_scripts;
    QString m_html;
    QStringList m_refused;
    std::unique_ptr<Profile> m_profile;
    QWebEngineView* m_view;
    Page* m_page;
};
