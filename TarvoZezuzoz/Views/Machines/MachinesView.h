#pragma once

// The machines screen over the app's own machines model, shown while no factory is signed in: a
// header with the explainer and "Add this computer", the fleet's figures, one banner per machine
// with sessions left behind, a grid of machine cards and the queue. Everything it shows comes from
// the app state and follows it; its only own action opens the set-up sheet for a new machine.
// Cards follow their own machines: a machine keeps its card while it changes, a new machine gets
// one and a removed machine's card goes. Cards are built as their rows come near the view, so a
// long list of machines does not build every card up front.

#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class LazyCardGrid;
class OfflineBanner;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;

class MachinesView final : public QWidget {
    Q_OBJECT

public:
    explicit MachinesView(AppState& state, QWidget* parent = nullptr);
    ~MachinesView() override;

    bool isNarrow() const;
    // Whether the scroll view keeps to its bottom, as the app defaults asked at start.
    bool keepsToBottom() const { return m_bottom && m_bottom->holding(); }
    // The cards built so far, in model order.
    std::size_t builtCards() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeColumn();
    QWidget* makeHeader(QWidget* column);
    void scheduleRefresh() { m_refreshCall.schedule(); }
    void refresh();
    void refreshStats();
    void refreshBanners();
    void refreshCards();
    void followScrollStart();

    AppState& m_state;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    QPointer<BottomAnchor> m_bottom;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QWidget* m_stats = nullptr;
    QVBoxLayout* m_bannerColumn = nullptr;
    std::optional<KeyedWidgets> m_banners;
    QGridLayout* m_gridLayout = nullptr;
    LazyCardGrid* m_cards = nullptr;
};
