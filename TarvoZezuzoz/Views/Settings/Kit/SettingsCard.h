#pragma once

// The rounded card of a section: its rows one under the other, a hairline between shown rows.

#include <QWidget>

class QVBoxLayout;

class SettingsCard final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);
    QVBoxLayout& rows() const { return *m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};
