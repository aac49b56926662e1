#pragma once

// Where the merge button would be while the factory is about to merge a task on its own: a bar that
// counts the seconds down and drains as the time runs out, with "Hold" and "Merge now" under it, and
// once the moment has come a busy "Merge" button until the merge gate takes it away. The count
// changes at moments worked out from the clock (1 ms after each whole second before the merge), one
// single-shot timer at a time; the bar drains in one linear animation.
//
// Also the red notice that merges into the task's repository are on hold.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <TarvoKit/Wire/OrgRepos.h>

#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>

class AppState;
class PrimaryButton;
class QStackedLayout;
class QVariantAnimation;
class SecondaryButton;
class ShownAges;
class ThemedLabel;

// The counting bar: the seconds left over a fill that shrinks towards the left edge. Takes no clicks.
class CountdownBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit CountdownBar(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Drains from `fraction` of the width to nothing over `duration`, linearly.
    void drain(double fraction, std::chrono::milliseconds duration);
    double filledFraction() const;
    // The fill is animating on screen now.
    bool animating() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restartMotion();

    QString m_text;
    QVariantAnimation* m_drain;
    double m_startFraction = 1;
    std::int64_t m_duration = 1;
    QElapsedTimer m_since;
};

class CountdownMergeButton final : public QWidget {
    Q_OBJECT

public:
    using TimePoint = Clock::Wall::time_point;

    // Without `from`, the countdown counts as started 10 s before `mergeAt`.
    CountdownMergeButton(Clock& clock, int number, TimePoint mergeAt, std::optional<TimePoint> from,
                         QWidget* parent = nullptr);

    // While a hold is on its way, both buttons fade to half and take no clicks.
    void setHolding(bool holding);
    bool holding() const { return m_holding; }
    // Past `mergeAt`: the busy Merge button instead of the bar.
    bool showsMerging() const;
    // The seconds on the bar; none in the merging look.
    std::optional<int> shownSeconds() const { return m_seconds; }
    const CountdownBar& bar() const { return *m_bar; }

signals:
    void hold();
    void mergeNow();

private:
    QWidget* buildCounting();
    // The button fades in as the merge gate inserts it.
    void fadeIn();
    void refresh();
    void scheduleNextMoment();

    Clock& m_clock;
    int m_number;
    TimePoint m_mergeAt;
    double m_totalSeconds;
    bool m_holding = false;
    std::optional<int> m_seconds;
    QStackedLayout* m_looks;
    CountdownBar* m_bar = nullptr;
    SecondaryButton* m_hold = nullptr;
    SecondaryButton* m_mergeNow = nullptr;
    PrimaryButton* m_merging = nullptr;
};

// "Merges into acme/api are on hold — Incident · Mira, 5m ago" on a red-tinted rounded box. The age
// is worked out when it is built and not refreshed by a timer of its own.
class MergeHoldNotice final : public QWidget {
    Q_OBJECT

public:
    MergeHoldNotice(Wire::MergeHold hold, AppState& state, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showText();

    Wire::MergeHold m_hold;
    ThemedLabel* m_text;
    ShownAges* m_ages;
};
