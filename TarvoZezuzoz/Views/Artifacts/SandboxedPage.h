#pragma once

// Agent-written pages (artifact HTML and SVG, HTML mockups, enlarged pages) shown where they cannot
// reach anything. Each view has an off-the-record web profile of its own: the document is served
// from the app's own "tarvo-artifact" scheme, a request interceptor refuses every other request
// (fetches, images, styles, frames, sockets, prefetches) before it is made, only the first load
// navigates, and no window opens. Scripts run only where the caller allows them. Everything the page
// tried and was refused is kept in the view's log. Web engine types stay in this folder. Where the
// block cannot be set up, nothing loads and the view says "Couldn't sandbox this page.".

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>

class QColor;
class QLabel;
class QWebEngineView;

class SandboxedPage final : public QWidget {
    Q_OBJECT

public:
    // Where the document is served from. Agent pages get an opaque origin, from which nothing loads;
    // a page of our own may have an origin of its own, so that it can load what `serve` puts beside it.
    enum class Origin { opaque, own };

    // `scripts` lets the page's own inline scripts run; HTML mockups are shown without them.
    SandboxedPage(bool scripts, QWidget* parent = nullptr, Origin origin = Origin::opaque);
    ~SandboxedPage() override;

    // Shows the document; the same text again changes nothing, so a redraw never restarts the page.
    void setHtml(const QString& html);
    // Serves the bytes under the name beside the document, for every document this view shows: a
    // script the page loads by a relative address. The bytes are shared, not copied.
    void serve(const QString& name, const QByteArray& mimeType, const QByteArray& bytes);
    const QString& html() const { return m_html; }
    bool scripts() const { return m_scripts; }
    // Whether the network block is in place; without it the view loads nothing.
    bool sandboxed() const;
    // The zoom of the page's content, as the page viewer scales a wide page into a narrow window.
    void setZoom(double factor);
    // What shows behind the page where it draws no background of its own; clear at first.
    void setBackground(const QColor& color);
    // Cuts the page's corners round, so that it sits inside a rounded box; square at first.
    void setCornerRadius(double radius);

    // What the page tried and was refused, in order: "request <url>", "navigate <url>", "window".
    const QStringList& refused() const { return m_refused; }
    QWebEngineView& view() const { return *m_view; }

    static QString scheme(Origin origin = Origin::opaque);

signals:
    void refusedChanged();
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Profile;
    class Page;
    friend class Page;

    void refuse(const QString& what);
    void showUnsandboxed();
    void cutCorners();

    bool m_scripts;
    QString m_html;
    QStringList m_refused;
    std::unique_ptr<Profile> m_profile;
    QWebEngineView* m_view;
    Page* m_page;
    QLabel* m_unsandboxed = nullptr;
    double m_cornerRadius = 0;
};
