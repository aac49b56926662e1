#pragma once

// The diagram cards' pictures, drawn one after another in one hidden sandboxed page that every card
// on screen shares, rather than a web view (and its renderer's memory) per card. A card asks for its
// page at its size and shows the picture taken once the page says its diagram is drawn. The page
// lives while some card holds the drawer, and goes with the last one.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class SandboxedPage;

class DiagramPreviews final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const QImage&)>;

    // The drawer the cards share, made when none is alive.
    static std::shared_ptr<DiagramPreviews> shared();
    // Whether a drawer is alive with pictures still to draw; none is made to ask.
    static bool busy();

    DiagramPreviews();
    ~DiagramPreviews() override;

    // Draws the page at the size over the background and hands its picture to `done`, unless `owner`
    // is gone by then. A new request from the same owner takes the place of its request still waiting.
    void draw(QObject& owner, const QString& html, QSize size, const QColor& background, Done done);
    // Drops the owner's request still waiting.
    void forget(const QObject& owner);

    int waiting() const { return int(m_waiting.size()) + (m_drawing ? 1 : 0); }
    SandboxedPage& page() const { return *m_page; }

private:
    struct Job {
        QPointer<QObject> owner;
        QString html;
        QSize size;
        QColor background;
        Done done;
    };

    void start();
    void pageTitled(const QString& title);
    void pageLoaded();
    void finish();
    void deliver(const QImage& picture);

    std::unique_ptr<SandboxedPage> m_page;
    std::deque<Job> m_waiting;
    std::optional<Job> m_drawing;
    // The page that is drawn now; a request for the same page at the same size needs no new load.
    bool m_drawn = false;
    QTimer m_deadline;
    // The last picture taken of the page being drawn, and the wait before the next is taken.
    QImage m_candidate;
    QTimer m_again;
};
