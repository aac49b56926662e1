#pragma once

// A section caption: the title upper-cased, small, semibold and spaced out, in the muted text colour.

#include <QWidget>

class ThemedLabel;

class SectionLabel final : public QWidget {
    Q_OBJECT

public:
    explicit SectionLabel(const QString& title, QWidget* parent = nullptr);

    QString shownText() const;

private:
    ThemedLabel* m_label;
};
