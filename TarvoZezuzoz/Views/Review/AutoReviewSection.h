#pragma once

// The task page's "Automated review" section: who reviews, the round line and track, the verdict,
// the reviewer's summary, the check of the ask and of the proofs, and the findings. A review that
// passed folds behind "Show details". It follows its task by itself and keeps both folds while the
// review changes; it only displays and sends nothing.

#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;

namespace ReviewParts {
class Frame;
}

class AutoReviewSection final : public QWidget {
    Q_OBJECT

public:
    AutoReviewSection(AppState& state, std::string taskID, QWidget* parent = nullptr);

    bool showsDetails() const { return m_showDetails; }
    bool showsResolved() const { return m_showResolved; }
    void setShowDetails(bool show);
    void setShowResolved(bool show);

private:
    void refresh();
    void rebuild();
    QWidget* header();
    QWidget* summary();
    QWidget* checkColumns();
    QWidget* checkColumn(const QString& title, const std::vector<ReviewCheck>& checks);
    QWidget* findings();
    QWidget* toggleRow(const QString& text, bool turned, const QString& name, double size, bool detailsRow);

    AppState& m_state;
    std::string m_taskID;
    bool m_showDetails = false;
    bool m_showResolved = false;
    // What the card was built from, so an unchanged task rebuilds nothing.
    std::optional<AutoReview> m_review;
    std::optional<Agent> m_agent;
    bool m_builtDetails = false;
    bool m_builtResolved = false;
    ReviewParts::Frame* m_card = nullptr;
    QVBoxLayout* m_blocks = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
