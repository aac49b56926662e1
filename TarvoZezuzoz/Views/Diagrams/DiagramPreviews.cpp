#include "DiagramPreviews.h"

#include "DiagramSandbox.h"

#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>

#include <QPalette>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

namespace {

// A page that does not say it is drawn (a broken library) is pictured as it is after this long.
constexpr int diagramPreviewDeadline = 15000;
// How long after a picture it is taken again to see that the engine has settled on it.
constexpr int diagramPreviewAgain = 150;

} // namespace

namespace {

std::weak_ptr<DiagramPreviews>& aliveDrawer()
{
    static std::weak_ptr<DiagramPreviews> alive;
    return alive;
}

} // namespace

std::shared_ptr<DiagramPreviews> DiagramPreviews::shared()
{
    std::shared_ptr<DiagramPreviews> drawer = aliveDrawer().lock();
    if (!drawer) {
        drawer = std::make_shared<DiagramPreviews>();
        aliveDrawer() = drawer;
    }
    return drawer;
}

bool DiagramPreviews::busy()
{
    const std::shared_ptr<DiagramPreviews> drawer = aliveDrawer().lock();
    return drawer && drawer->waiting() > 0;
}

DiagramPreviews::DiagramPreviews() : m_page(makeDiagramSandbox(nullptr))
{
    // Drawn, never seen: a window of its own the screen does not show, so the engine paints it.
    m_page->setAttribute(Qt::WA_DontShowOnScreen);
    m_page->setObjectName(QStringLiteral("diagrams.drawer"));
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(diagramPreviewDeadline);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_drawing)
            deliver(m_page->grab().toImage());
    });
    m_again.setSingleShot(true);
    m_again.setInterval(diagramPreviewAgain);
    connect(&m_again, &QTimer::timeout, this, &DiagramPreviews::finish);
    connect(m_page->view().page(), &QWebEnginePage::titleChanged, this, &DiagramPreviews::pageTitled);
    connect(m_page.get(), &SandboxedPage::loadFinished, this, &DiagramPreviews::pageLoaded);
}

DiagramPreviews::~DiagramPreviews() = default;

void DiagramPreviews::draw(QObject& owner, const QString& html, QSize size, const QColor& background, Done done)
{
    forget(owner);
    m_waiting.push_back(Job{&owner, html, size, background, std::move(done)});
    if (!m_drawing)
        start();
}

void DiagramPreviews::forget(const QObject& owner)
{
    std::erase_if(m_waiting, [&](const Job& job) { return job.owner == &owner || !job.owner; });
}

void DiagramPreviews::start()
{
    while (!m_waiting.empty() && !m_waiting.front().owner)
        m_waiting.pop_front();
    if (m_waiting.empty())
        return;
    m_drawing = std::move(m_waiting.front());
    m_waiting.pop_front();
    const bool sameSize = m_page->size() == m_drawing->size;
    if (!sameSize)
        m_page->resize(m_drawing->size);
    // The page draws no background of its own: the card's shows through, as it would on the card.
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, m_drawing->background);
    m_page->setPalette(palette);
    m_page->setAutoFillBackground(true);
    if (!m_page->isVisible())
        m_page->show();
    m_deadline.start();
    if (m_drawn && sameSize && m_page->html() == m_drawing->html) {
        QMetaObject::invokeMethod(this, &DiagramPreviews::finish, Qt::QueuedConnection);
        return;
    }
    m_drawn = false;
    if (m_page->html() == m_drawing->html)
        // The same page at another size: the page fits itself to the new size on its own, one frame later.
        m_page->view().page()->runJavaScript(QStringLiteral("requestAnimationFrame(() => requestAnimationFrame(() => "
                                                            "{ document.title = ''; document.title = 'rendered'; }))"));
    else
        m_page->setHtml(m_drawing->html);
}

void DiagramPreviews::pageTitled(const QString& title)
{
    if (m_drawing && DiagramPage::saysDrawn(title))
        finish();
}

// A page without the diagram script (the library missing) is drawn once it has loaded.
void DiagramPreviews::pageLoaded()
{
    if (m_drawing && !DiagramPage::saysWhenDrawn(m_drawing->html))
        finish();
}

// The engine can still be showing an earlier frame when the page says it is drawn: the picture is
// taken again a little later until two in a row are the same.
void DiagramPreviews::finish()
{
    if (!m_drawing)
        return;
    const QImage picture = m_page->grab().toImage();
    if (picture != m_candidate) {
        m_candidate = picture;
        m_again.start();
        return;
    }
    deliver(picture);
}

void DiagramPreviews::deliver(const QImage& picture)
{
    m_deadline.stop();
    m_again.stop();
    Job job = std::move(*m_drawing);
    m_drawing.reset();
    m_drawn = true;
    m_candidate = QImage();
    if (job.owner)
        job.done(picture);
    start();
}
