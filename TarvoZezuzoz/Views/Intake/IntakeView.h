#pragma once

// The Requests page: work asked for from outside the app waits here until someone turns it into a
// task, joins it to one, asks back or declines it. A list narrowed by the five triage filters with
// their counts, and the selected request's detail beside it. The page owns no request data: the
// requests, the tasks and the selection are the app state's.

#include <TarvoZezuzoz/Models/Intake/IntakePage.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Intake/IntakeDetail.h>

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <string_view>

class AppState;
class CountPill;

class KeyedWidgets;
class QHBoxLayout;
class QLayout;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class ThemedLabel;

class IntakeView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view demoName = "IntakeView.demo";
    static constexpr std::string_view filterKey = "intakeFilter";

    explicit IntakeView(AppState& state, QWidget* parent = nullptr);
    ~IntakeView() override;

    const IntakePage::Selection& selection() const { return m_selection; }
    IntakeDetail* detail() const { return m_detail; }
    // The ids listed, in order.
    std::vector<std::string> listed() const;
    void setFilter(IntakeFilter filter);
    void refreshNow();
    // The "How requests come in" panel, while open.
    QWidget* howTo() const { return m_howTo; }
    void toggleHowTo();

private:
    QLayout* buildHeader();
    QWidget* buildFilterPills();
    QWidget* buildList();
    void refresh();
    void selectionMoved();
    void showList(const std::vector<IntakeRequest>& visible);
    void showDetail(const std::vector<IntakeRequest>& visible);
    void onDemo(const QVariant& object);
    IntakePage::TaskStateOf taskState() const;

    AppState& m_state;
    IntakePage::Selection m_selection;
    std::vector<std::string> m_matching;
    ThemedLabel* m_count;
    QToolButton* m_info;
    std::array<CountPill*, 5> m_pills{};
    QWidget* m_column;
    QWidget* m_rowsHolder;
    std::unique_ptr<KeyedWidgets> m_rows;
    QWidget* m_listEmpty = nullptr;
    QString m_listEmptyKey;
    QVBoxLayout* m_side;
    QPointer<IntakeDetail> m_detail;
    QWidget* m_sideEmpty = nullptr;
    QString m_sideEmptyKey;
    QPointer<QWidget> m_howTo;
    CoalescedCall m_refresh;
};
