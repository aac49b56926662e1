#pragma once

// Content that is not a label and a control, inset like a row.

#include <QWidget>

class QVBoxLayout;

class SettingsBlock final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsBlock(int spacing, QWidget* parent = nullptr);
    QVBoxLayout& content() const { return *m_content; }

private:
    QVBoxLayout* m_content;
};
