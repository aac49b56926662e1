#pragma once

// A pane's heading: the title in large bold type, the subtitle under it wrapping onto as many lines
// as it needs, and at the right, when given, a control for the whole pane.

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class ThemedLabel;

class SettingsTitle final : public QWidget {
    Q_OBJECT

public:
    SettingsTitle(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    void setAccessory(QWidget* accessory);
    ThemedLabel& title() const { return *m_title; }
    // None when the pane has no subtitle.
    ThemedLabel* subtitle() const { return m_subtitle; }
    QWidget* accessory() const { return m_accessory; }

private:
    QHBoxLayout* m_line;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle = nullptr;
    QWidget* m_accessory = nullptr;
};
