#include "Workspace.h"

#include "DestinationRouter.h"
#include "HeadlessBanner.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>
#include <TarvoZezuzoz/Views/Shared/LineStopViews.h>
#include "ProofViewers.h"
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include <TarvoZezuzoz/Views/Shared/WorkspaceLayers.h>
#include "ZezuzozStatusBar.h"
#include "ZezuzozTopBar.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Palette/CommandPaletteView.h>
#include <TarvoZezuzoz/Views/Notify/NotificationMenu.h>
#include <TarvoZezuzoz/Views/Inspector/TaskInspector.h>
#include <TarvoZezuzoz/Views/Rail/SidebarRail.h>
#include <TarvoZezuzoz/Views/Rail/ZezuzozRail.h>
#include <TarvoZezuzoz/Views/Sidebar/GitHubStatusFooter.h>
#include <TarvoZezuzoz/Views/Sidebar/SettingsFooter.h>
#include <TarvoZezuzoz/Views/Sidebar/UpdateFooter.h>
#include <TarvoZezuzoz/Views/Sidebar/WorkspaceSwitcher.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/Views/Sidebar/ZezuzozSidebar.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The raised card holding the page: rounded on its leading corners, edged with a hairline, and
// casting a soft shadow towards the side columns.
class Slab final : public QWidget {
public:
    static constexpr double radius = 12;
    static constexpr int shadowReach = 12;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, 0, -0.5);
        QPainterPath outline;
        outline.moveTo(box.right() + 1, box.top());
        outline.lineTo(box.left() + radius, box.top());
        outline.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 90, 90);
        outline.lineTo(box.left(), box.bottom() - radius);
        outline.arcTo(QRectF(box.left(), box.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
        outline.lineTo(box.right() + 1, box.bottom());
        painter.fillPath(outline, Theme::editorBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(outline);
    }
};

// The slab's shadow falls on the columns beside it, so the columns' backdrop draws it.
class Backdrop final : public QWidget {
public:
    using QWidget::QWidget;

    void setSlab(QWidget* slab) { m_slab = slab; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::sidebarBG.in(*this));
        if (!m_slab)
            return;
        const int edge = m_slab->geometry().left();
        QLinearGradient shade(edge, 0, edge - Slab::shadowReach, 0);
        QColor dark = Theme::slabShadow.in(*this);
        shade.setColorAt(0, dark);
        dark.setAlpha(0);
        shade.setColorAt(1, dark);
        painter.fillRect(QRect(edge - Slab::shadowReach, m_slab->geometry().top() + int(Slab::radius), Slab::shadowReach,
                               m_slab->height() - int(2 * Slab::radius)),
                         shade);
    }

private:
    QWidget* m_slab = nullptr;
};

// The inspector docked beside the page: a vertical hairline, then the inspector.
QWidget* dockedInspector(AppState& state, QWidget* parent)
{
    auto* dock = new QWidget(parent);
    dock->setObjectName(QStringLiteral("inspector.docked"));
    dock->setFixedWidth(Workspace::inspectorWidth);
    auto* row = new QHBoxLayout(dock);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new Hairline(true, dock));
    row->addWidget(new TaskInspector(state, state.navigation().selectedTask(), dock), 1);
    return dock;
}

// The full sidebar: the factory switcher at its head; at its foot GitHub's trouble, the settings
// row and the app update.
QWidget* sidebarWithFooter(ShellCommands& commands, QWidget* parent)
{
    AppState& state = commands.state();
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("sidebar.column"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* sidebar = new ZezuzozSidebar(state, column);
    auto* header = new QWidget(sidebar);
    header->setObjectName(QStringLiteral("sidebar.header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(new WorkspaceSwitcher(state, header), 1);
    headerRow->addWidget(new NotificationBell(state, header), 0, Qt::AlignVCenter);
    sidebar->setHeader(header);
    sidebar->addFooter(new GitHubStatusFooter(state, [&commands](const QUrl& url) { commands.openUrl(url); }, sidebar),
                       ZezuzozSidebar::FooterEdge::plain);
    sidebar->addFooter(new SidebarSettingsFooter(state, sidebar));
    stack->addWidget(sidebar, 1);
    stack->addWidget(new UpdateFooter(state.updater(), column));
    return column;
}

} // namespace

Workspace::Workspace(ShellCommands& commands, AppearanceSetting& appearance, ConnectionBanner::WallClock now, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_state(commands.state()),
      m_refresh(followShellChanges(commands.state(), this, [this] { sync(); }))
{
    setObjectName(QStringLiteral("workspace"));
    auto* backdrop = new Backdrop(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(backdrop);
    m_columns = new QHBoxLayout(backdrop);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    m_slab = makeSlab(appearance, std::move(now));
    m_slab->setParent(backdrop);
    backdrop->setSlab(m_slab);
    m_columns->addWidget(m_slab, 1);
    m_toasts = new ToastStack(this);
    // The sidebar's own shortcut, kept even while the menu bar is hidden.
    auto* toggleSidebar = new QShortcut(KeyboardShortcuts::of(PaletteAction::toggleSidebar), this);
    connect(toggleSidebar, &QShortcut::activated, this, [this] { m_state.windowLayout().toggleSidebar(); });
    connect(&m_state.palette(), &CommandPalette::changed, m_refresh, &ClientFollow::schedule);
    sync();
}

QWidget* Workspace::makeSlab(AppearanceSetting& appearance, ConnectionBanner::WallClock now)
{
    auto* slab = new Slab(this);
    slab->setObjectName(QStringLiteral("slab"));
    auto* stack = new QVBoxLayout(slab);
    stack->setContentsMargins(1, 1, 0, 1);
    stack->setSpacing(0);
    m_topBar = new ZezuzozTopBar(m_commands, appearance, slab);
    m_lineStopped = new LineStoppedBanner(m_commands, slab);
    m_centralArea = new QWidget(slab);
    m_centralArea->setObjectName(QStringLiteral("centralArea"));
    m_centralRow = new QHBoxLayout(m_centralArea);
    m_centralRow->setContentsMargins(0, 0, 0, 0);
    m_centralRow->setSpacing(0);
    m_router = new DestinationRouter(m_state, m_centralArea);
    m_centralRow->addWidget(m_router, 1);
    // The banner floats over the page, centred at its top.
    m_banner = new ConnectionBanner(m_commands, now, m_centralArea);
    m_centralArea->installEventFilter(this);
    m_statusBar = new ZezuzozStatusBar(m_commands, std::move(now), slab);
    stack->addWidget(m_topBar);
    stack->addWidget(m_lineStopped);
    stack->addWidget(m_centralArea, 1);
    stack->addWidget(new Hairline(false, slab));
    stack->addWidget(m_statusBar);
    return slab;
}

int Workspace::floatingInspectorWidth(double windowWidth, double sidebarSpace)
{
    const double room = windowWidth - sidebarSpace - floatingInspectorMargin;
    return int(std::clamp(room, 0.0, double(inspectorWidth)));
}

template <class Widget, class Make>
void Workspace::replace(Widget*& slot, QString& slotKey, const QString& key, Make make)
{
    if (key == slotKey && (slot != nullptr) == !key.isEmpty())
        return;
    delete slot;
    slot = nullptr;
    slotKey = key;
    if (!key.isEmpty())
        slot = make();
}

void Workspace::flush()
{
    m_refresh->flush();
    m_topBar->flush();
    m_statusBar->flush();
    m_router->flush();
    m_banner->evaluate();
}

void Workspace::sync()
{
    const ZezuzozRecords& client = m_state.factory();
    const bool signedIn = client.isSignedIn();
    m_lineStopped->showHolds(signedIn ? client.feed().mergeHolds() : std::vector<Wire::MergeHold>{}, signedIn && !m_state.isLoadingZezuzoz());
    syncColumns();
    syncInspector();
    syncFloating();
    m_toasts->showToasts(m_state.toast(), m_state.updater(), int(m_state.windowLayout().sidebarSpace()));
    syncOverlays();
}

void Workspace::syncColumns()
{
    QWidget* backdrop = m_slab->parentWidget();
    replace(m_factoryRail, m_factoryRailKey, m_state.windowLayout().showsZezuzozRail() ? QStringLiteral("ZezuzozRail") : QString(), [&] {
        auto* rail = new ZezuzozRail(m_state, backdrop);
        m_columns->insertWidget(0, rail);
        rail->show();
        WorkspaceMotion::fadeIn(*rail, 250);
        return rail;
    });
    const bool fullSidebar = !m_state.windowLayout().sidebarCollapsed() && m_state.windowLayout().isWide();
    replace(m_sidebarColumn, m_sidebarKey, fullSidebar ? QStringLiteral("ZezuzozSidebar") : QStringLiteral("SidebarRail"), [&] {
        QWidget* column = fullSidebar ? sidebarWithFooter(m_commands, backdrop)
                                      : static_cast<QWidget*>(new SidebarRail(m_commands, backdrop));
        if (fullSidebar)
            column->setFixedWidth(fullSidebarWidth);
        m_columns->insertWidget(m_factoryRail ? 1 : 0, column);
        column->show();
        WorkspaceMotion::fadeIn(*column, 200);
        return column;
    });
}

// The task panel fades in as it opens and out as it closes, along the panel's spring; showing
// another task in an open panel changes it in place.
const Transition& Workspace::panelMotion()
{
    static const Transition motion = Transition::fade(Springs::overlayIn);
    return motion;
}

void Workspace::syncInspector()
{
    const bool docked = m_state.taskPanelVisible() && m_state.windowLayout().isWide() && m_state.taskSource().task(m_state.navigation().selectedTask());
    if (m_dockedInspector && !docked)
        Transitions::leave(*m_dockedInspector, panelMotion());
    const bool opens = !m_dockedInspector;
    replace(m_dockedInspector, m_dockedInspectorKey, docked ? QStringLiteral("task:") + QString::fromStdString(m_state.navigation().selectedTask()) : QString(), [&] {
        QWidget* dock = dockedInspector(m_state, m_centralArea);
        m_centralRow->addWidget(dock);
        dock->show();
        if (opens)
            Transitions::enter(*dock, panelMotion());
        return dock;
    });
}

void Workspace::syncFloating()
{
    const bool narrow = !m_state.windowLayout().isWide();
    const int railInset = m_state.windowLayout().showsZezuzozRail() ? factoryRailWidth : 0;
    replace(m_floatingSidebar, m_floatingSidebarKey, narrow && !m_state.windowLayout().sidebarCollapsed() ? QStringLiteral("sidebar") : QString(), [&] {
        auto* layer = new ScrimLayer(ScrimLayer::Edge::leading, sidebarWithFooter(m_commands, nullptr), [this] { m_state.windowLayout().toggleSidebar(); }, this);
        layer->setObjectName(QStringLiteral("sidebar.floating"));
        layer->show();
        WorkspaceMotion::fadeIn(*layer, 250);
        return layer;
    });
    if (m_floatingSidebar) {
        m_floatingSidebar->place(fullSidebarWidth, railInset);
        m_floatingSidebar->raise();
    }
    const bool floats = narrow && m_state.taskPanelVisible() && m_state.taskSource().task(m_state.navigation().selectedTask());
    if (m_floatingInspector && !floats)
        Transitions::leave(*m_floatingInspector, panelMotion());
    const bool floatsIn = !m_floatingInspector;
    replace(m_floatingInspector, m_floatingInspectorKey, floats ? QStringLiteral("task:") + QString::fromStdString(m_state.navigation().selectedTask()) : QString(), [&] {
        auto* layer = new ScrimLayer(ScrimLayer::Edge::trailing, new TaskInspector(m_state, m_state.navigation().selectedTask(), nullptr),
                                     [this] { m_state.navigation().setShowInspector(false); }, m_centralArea);
        layer->setObjectName(QStringLiteral("inspector.floating"));
        layer->show();
        if (floatsIn)
            Transitions::enter(*layer, panelMotion());
        return layer;
    });
    if (m_floatingInspector) {
        m_floatingInspector->place(floatingInspectorWidth(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace()), 0);
        // The connection banner stays above the floating inspector.
        m_floatingInspector->stackUnder(m_banner);
    }
}

void Workspace::syncOverlays()
{
    // The palette drops in from a hair smaller at its top; the lightbox grows from a hair smaller about
    // its centre. Each comes and goes only when nothing was or will be shown: a lightbox replaced by
    // another stays in place.
    static const Transition paletteMotion = Transition::scaleFade(0.98, Transition::Anchor::top, Springs::palette, Springs::palette);
    static const Transition lightboxMotion = Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick);
    const QString paletteKey = m_state.palette().showPalette() ? QStringLiteral("palette") : QString();
    if (m_palette && paletteKey.isEmpty())
        Transitions::leaveOverlay(*m_palette, *m_palette->card(), paletteMotion);
    replace(m_palette, m_paletteKey, paletteKey, [&] {
        auto* layer = new CommandPaletteView(m_state, this);
        layer->show();
        layer->setFocus();
        Transitions::enterOverlay(*layer, *layer->card(), paletteMotion);
        return layer;
    });
    const auto& lightbox = m_state.lightbox();
    QString lightboxKey;
    if (lightbox) {
        const ProofViewers::Viewer viewer = ProofViewers::viewerOf(*lightbox);
        lightboxKey = viewer.view + QLatin1Char('\n') + viewer.caption + QLatin1Char('\n') + viewer.identity;
    }
    if (m_lightbox && lightboxKey.isEmpty())
        Transitions::leaveOverlay(*m_lightbox, *m_lightbox->view(), lightboxMotion);
    const bool lightboxComes = !m_lightbox;
    replace(m_lightbox, m_lightboxKey, lightboxKey, [&] {
        auto* layer = new OverlayLayer(ProofViewers::lightboxViewer(*lightbox, m_state, nullptr), [this] { m_state.closeLightbox(); }, this);
        layer->setObjectName(QStringLiteral("lightbox.layer"));
        layer->show();
        layer->setFocus();
        if (lightboxComes)
            Transitions::enterOverlay(*layer, *layer->view(), lightboxMotion);
        return layer;
    });
    // Front to back: a headless run's banner, the lightbox, the palette, the toasts.
    for (QWidget* layer : {static_cast<QWidget*>(m_toasts), static_cast<QWidget*>(m_palette), static_cast<QWidget*>(m_lightbox),
                           static_cast<QWidget*>(m_headlessBanner)})
        if (layer)
            layer->raise();
    // The layer in front takes the keys, so that Escape reaches it first.
    QWidget* front = m_lightbox ? static_cast<QWidget*>(m_lightbox) : static_cast<QWidget*>(m_palette);
    if (front && !front->isAncestorOf(QApplication::focusWidget()) && front != QApplication::focusWidget())
        front->setFocus();
}

void Workspace::showHeadlessBanners(HeadlessNotifier& notifier)
{
    if (!m_headlessBanner)
        m_headlessBanner = new HeadlessBanner(notifier, *this);
}

bool Workspace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_centralArea && event->type() == QEvent::Resize)
        m_banner->evaluate();
    return QWidget::eventFilter(watched, event);
}
