#pragma once

// The signed-in window: a row of columns at the leading edge (the factory rail, the sidebar column)
// and the slab, a raised card holding the top bar, the page with the docked task inspector, and the
// status bar. In narrow windows the full sidebar and the inspector float over the page above a
// dimmed scrim instead. Over everything lie the toasts, the command palette and the lightbox.
// Every width and every show or hide follows the app state; nothing is kept here but what is shown.

#include "ConnectionBanner.h"

#include <QString>
#include <QWidget>

class AppearanceSetting;
class AppState;
class ClientFollow;
class CommandPaletteView;
class DestinationRouter;
class LineStoppedBanner;
class QHBoxLayout;
class OverlayLayer;
class HeadlessBanner;
class HeadlessNotifier;
class ScrimLayer;
class ShellCommands;
class ToastStack;
struct Transition;
class ZezuzozStatusBar;
class ZezuzozTopBar;

class Workspace final : public QWidget {
    Q_OBJECT

public:
    static constexpr int factoryRailWidth = 60;
    static constexpr int fullSidebarWidth = 250;
    static constexpr int inspectorWidth = 380;
    // Room kept free beside a floating inspector.
    static constexpr int floatingInspectorMargin = 48;

    Workspace(ShellCommands& commands, AppearanceSetting& appearance, ConnectionBanner::WallClock now, QWidget* parent);

    // The floating inspector's width: at most the docked width, and never wider than the page
    // beside the side columns leaves room for.
    static int floatingInspectorWidth(double windowWidth, double sidebarSpace);

    ZezuzozTopBar& topBar() const { return *m_topBar; }
    ZezuzozStatusBar& statusBar() const { return *m_statusBar; }
    ConnectionBanner& banner() const { return *m_banner; }
    DestinationRouter& router() const { return *m_router; }
    void flush();
    // A headless run draws the banners its notifications would have posted, above every layer.
    void showHeadlessBanners(HeadlessNotifier& notifier);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSlab(AppearanceSetting& appearance, ConnectionBanner::WallClock now);
    void sync();
    void syncColumns();
    static const Transition& panelMotion();
    void syncInspector();
    void syncFloating();
    void syncOverlays();
    // Replaces `slot` by `make()` when `key` differs from the key it was made for.
    template <class Widget, class Make>
    void replace(Widget*& slot, QString& slotKey, const QString& key, Make make);

    ShellCommands& m_commands;
    AppState& m_state;
    ClientFollow* m_refresh;
    QHBoxLayout* m_columns = nullptr;
    QWidget* m_slab = nullptr;
    ZezuzozTopBar* m_topBar = nullptr;
    LineStoppedBanner* m_lineStopped = nullptr;
    ZezuzozStatusBar* m_statusBar = nullptr;
    DestinationRouter* m_router = nullptr;
    QWidget* m_centralArea = nullptr;
    QHBoxLayout* m_centralRow = nullptr;
    ConnectionBanner* m_banner = nullptr;
    QWidget* m_factoryRail = nullptr;
    QString m_factoryRailKey;
    QWidget* m_sidebarColumn = nullptr;
    QString m_sidebarKey;
    QWidget* m_dockedInspector = nullptr;
    QString m_dockedInspectorKey;
    ScrimLayer* m_floatingSidebar = nullptr;
    QString m_floatingSidebarKey;
    ScrimLayer* m_floatingInspector = nullptr;
    QString m_floatingInspectorKey;
    ToastStack* m_toasts = nullptr;
    CommandPaletteView* m_palette = nullptr;
    QString m_paletteKey;
    OverlayLayer* m_lightbox = nullptr;
    QString m_lightboxKey;
    HeadlessBanner* m_headlessBanner = nullptr;
};
