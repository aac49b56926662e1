#pragma once

// The small tag naming the plan step a changed file or hunk belongs to: "S" and the step number on a
// faint tint of the planning colour, with the step's own text as hover help.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QWidget>

#include <cstdint>

struct ZezuzozTask;
class QPainter;

class StepTag final : public QWidget {
    Q_OBJECT

public:
    StepTag(const ZezuzozTask& task, std::int64_t step, QWidget* parent = nullptr);

    // "S3" for step 3; any number shows unchanged, zero and negatives included.
    static QString label(std::int64_t step);
    // "Step 3: <the plan's third step>", or "Step 3" alone when the plan has no such step.
    static QString help(const ZezuzozTask& task, std::int64_t step);

    // The tag's box for a label, so rows that paint it in place line up with the widget.
    static QSize boxSize(const QString& label);
    static void paint(QPainter& painter, const QRectF& box, const QString& label, Scheme scheme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
