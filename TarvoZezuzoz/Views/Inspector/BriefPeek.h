#pragma once

// Two compact views of the task inspector's column. `BriefPeek`: the start of a task's brief as
// Markdown, cut at a fixed height with a fade and a "Show all" link when the brief is longer.
// `PipelineStepper`: where the task stands from drafting to merged, a row of step dots joined by
// connectors with a one-line caption under it.

#include <TarvoZezuzoz/Models/Inspector/BriefFade.h>
#include <TarvoZezuzoz/Models/Inspector/PipelineSteps.h>

#include <QString>
#include <QWidget>

class AppState;
class MarkdownPreview;
class ThemedLabel;
class QGraphicsEffect;

class BriefPeek final : public QWidget {
    Q_OBJECT

public:
    // `state` lets the brief's task links open tasks; it may be null.
    BriefPeek(AppState* state, const QString& brief, QWidget* parent = nullptr);

    void setBrief(const QString& brief);
    const QString& brief() const;
    // The brief's full height as last measured; 0 before the first measurement.
    double naturalHeight() const { return m_naturalHeight; }
    BriefFade::Look look() const { return BriefFade::look(m_naturalHeight); }
    // The height the brief takes on screen, at most the cap.
    int shownHeight() const;
    bool showsAll() const;

signals:
    // "Show all" was clicked: the task's full page should open.
    void openFull();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleMeasure();
    void measure();

    MarkdownPreview* m_preview = nullptr;
    QWidget* m_clip = nullptr;
    QWidget* m_showAll = nullptr;
    QGraphicsEffect* m_fade = nullptr;
    double m_naturalHeight = 0;
    bool m_measureDue = false;
};

class PipelineStepper final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit PipelineStepper(TaskState state, QWidget* parent = nullptr);

    void setState(TaskState state);
    TaskState state() const { return m_state; }
    const PipelineSteps::Pipeline& pipeline() const { return m_pipeline; }
    QString caption() const;
    // The step whose dot is under the point of the step row, if any.
    std::optional<int> stepAt(const QPoint& point) const;
    QWidget* stepRow() const { return m_row; }

private:
    TaskState m_state;
    PipelineSteps::Pipeline m_pipeline;
    QWidget* m_row = nullptr;
    ThemedLabel* m_caption = nullptr;
};
