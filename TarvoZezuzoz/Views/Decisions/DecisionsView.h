#pragma once

// The decisions screen: the decisions proposed in docs, filtered by status (with each status's
// count), person and goal, newest decision first. It sends nothing; a row opens its doc. The
// filters belong to the screen and survive the factory's updates, and rows are kept by id.

#include <TarvoKit/Client/FeedState.h>

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class AppState;
class DecisionRow;
class EmptyStateView;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QStackedLayout;
class QVBoxLayout;
class ClientFollow;

class DecisionsView final : public QWidget {
    Q_OBJECT
public:
    explicit DecisionsView(AppState& state, QWidget* parent = nullptr);

    void flush();
    std::vector<DecisionRow*> rows() const;

private:
    void refresh();
    void fillPeople(const std::vector<std::string>& people);
    void fillGoals();
    std::optional<std::string> chosen(const QComboBox& box) const;

    AppState& m_state;
    ClientFollow* m_schedule;
    FeedState::DecisionFilter m_filter = FeedState::DecisionFilter::open;
    QButtonGroup* m_statuses;
    QComboBox* m_person;
    QComboBox* m_goal;
    QStackedLayout* m_content;
    EmptyStateView* m_empty = nullptr;
    QWidget* m_emptyHolder;
    QVBoxLayout* m_list;
    std::map<std::string, DecisionRow*> m_rows;
};
