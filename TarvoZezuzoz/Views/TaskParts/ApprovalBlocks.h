#pragma once

// The two decision cards of a task whose plan waits for a person. The approval card counts the
// sign-offs against what the task needs and offers approving the plan, asking for changes and the
// backlog; the backlog card says nothing runs until someone picks the task up and offers approving
// the kept plan, asking for changes and planning again. Both show the planner's suggested title
// with the choice to keep the current one. While an approval is under way the approve button reads
// "Approving…" and the buttons beside it are off.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QCheckBox;
class QVariantAnimation;
class QVBoxLayout;
class ThemedLabel;

// "Renames to" the suggested title over the current one, the dropped one struck through, and the
// "Keep current title" box.
class SuggestedTitleRow final : public QWidget {
    Q_OBJECT

public:
    SuggestedTitleRow(const ZezuzozTask& task, const std::string& suggested, bool keep, QWidget* parent = nullptr);

    bool keep() const { return m_keep; }
    void setKeep(bool keep);

signals:
    void keepChanged(bool keep);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int fadeMilliseconds = 200;

    void strikeTitles();
    void crossFade();
    void paintInks(double progress);
    // The box's label in the muted colour of the scheme drawn in now.
    void colourBox();

    bool m_keep;
    ThemedLabel* m_suggested = nullptr;
    ThemedLabel* m_current = nullptr;
    QCheckBox* m_box = nullptr;
    QVariantAnimation* m_fade = nullptr;
};

// The parts both cards share: the task, the keep-title choice, refreshing when the task or the
// approvals under way change, and hiding for an unknown id.
class PlanDecisionCard : public QWidget {
    Q_OBJECT

public:
    const std::string& taskID() const { return m_taskID; }
    bool keepTitle() const { return m_keepTitle; }
    void setKeepTitle(bool keep);
    // Approves the plan with the current keep-title choice.
    void approve();

signals:
    void requestChanges();

protected:
    PlanDecisionCard(AppState& state, std::string taskID, QWidget* parent);

    AppState& state() const { return m_state; }
    bool inFlight() const;
    void scheduleRefresh();
    virtual void build(QVBoxLayout& column, const ZezuzozTask& task) = 0;
    QWidget* suggestedTitleRow(const ZezuzozTask& task);
    QWidget* decisionButtons(const QString& title, Symbol icon, int extraSpaceAbove);
    // Builds the card for the task as it is now; each card calls it once it is constructed.
    void refresh();

private:
    // Everything a card is built from, so that a change elsewhere rebuilds nothing.
    struct Shown {
        ZezuzozTask task;
        Agent me;
        std::optional<int> riskApprovals;
        bool inFlight = false;
        bool keepTitle = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    AppState& m_state;
    std::string m_taskID;
    std::optional<Shown> m_shown;
    bool m_keepTitle = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    bool m_hiddenAsUnknown = false;
    QWidget* m_content = nullptr;
};

class ApprovalBlock final : public PlanDecisionCard {
    Q_OBJECT

public:
    ApprovalBlock(AppState& state, std::string taskID, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column, const ZezuzozTask& task) override;
};

class BacklogBlock final : public PlanDecisionCard {
    Q_OBJECT

public:
    BacklogBlock(AppState& state, std::string taskID, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column, const ZezuzozTask& task) override;
};
