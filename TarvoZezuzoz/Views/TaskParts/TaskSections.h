#pragma once

// The two frames a block of the task page sits in: `TaskSection`, a caption above its content, and
// `FoldableSection`, the same with a clickable header that folds the content away and shows a
// one-line summary beside the caption instead. Who owns the folded flag (the task page keeps it in
// the app state's fold memory) sets it with `setFolded` and hears the person's clicks through
// `foldedChanged`.

#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVBoxLayout;
class SectionLabel;
class ThemedLabel;

class TaskSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    // The section becomes the content's parent.
    TaskSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QWidget* content() const { return m_content; }
    SectionLabel* caption() const { return m_caption; }

private:
    QString m_title;
    SectionLabel* m_caption;
    QWidget* m_content;
};

// The header row of a foldable section: chevron, caption, the summary while folded, and the empty
// rest of the row, all one click area.
class FoldableSectionHeader final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double chevronAngle READ chevronAngle WRITE setChevronAngle)

public:
    static constexpr double chevronSize = 9.5;

    FoldableSectionHeader(const QString& title, const QString& summary, QWidget* parent = nullptr);

    double chevronAngle() const { return m_chevronAngle; }
    void setChevronAngle(double degrees);
    void setSummary(const QString& summary);
    ThemedLabel* summaryLabel() const { return m_summary; }
    SectionLabel* caption() const { return m_caption; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_chevronAngle = 0;
    SectionLabel* m_caption;
    ThemedLabel* m_summary;
};

class FoldableSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int foldMilliseconds = 200;
    static constexpr double openAngle = 90;

    // Starts folded or open as `folded` says, without animation. The section becomes the content's
    // parent.
    FoldableSection(const QString& title, const QString& summary, bool folded, QWidget* content,
                    QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool folded() const { return m_folded; }
    // Shows the matching appearance, animated unless motion is reduced; emits nothing.
    void setFolded(bool folded);
    void setSummary(const QString& summary);
    QString summary() const { return m_summaryText; }
    // "Show the brief" while folded, "Fold the brief" while open.
    QString helpText() const;
    QWidget* content() const { return m_content; }
    FoldableSectionHeader* header() const { return m_header; }
    // Whether the fold's animation is still running.
    bool isAnimating() const;

signals:
    // The person clicked the header: the section shows the new appearance and tells its owner.
    void foldedChanged(bool folded);

private:
    void toggle();
    void applyFolded(bool animated);

    QString m_title;
    QString m_summaryText;
    bool m_folded;
    FoldableSectionHeader* m_header;
    QWidget* m_content;
    QGraphicsOpacityEffect* m_contentFade;
    QPropertyAnimation* m_chevronTurn;
    QPropertyAnimation* m_contentAppear;
};
