#pragma once

// A label and its detail on the left, the caller's controls on the right.

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class ThemedLabel;

class SettingsRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsRow(const QString& label, const std::optional<QString>& detail = std::nullopt, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setDetail(const std::optional<QString>& detail, ThemeColor color = Theme::textMuted);
    QHBoxLayout& trailing() const { return *m_trailing; }
    ThemedLabel& label() const { return *m_label; }
    ThemedLabel& detail() const { return *m_detail; }

private:
    ThemedLabel* m_label;
    ThemedLabel* m_detail;
    QHBoxLayout* m_trailing;
};
