#pragma once

// A section of a pane: a header line (its title and an accessory), its rounded card of rows, and a
// caption under the card.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsCard.h>

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class ThemedLabel;

class SettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const std::optional<QString>& title = std::nullopt, const std::optional<QString>& caption = std::nullopt,
                             QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setCaption(const std::optional<QString>& caption);
    void setAccessory(QWidget* accessory);
    QWidget* addRow(QWidget* row);
    QVBoxLayout& rows() const { return m_card->rows(); }
    SettingsCard& card() const { return *m_card; }
    ThemedLabel& titleLabel() const { return *m_title; }
    ThemedLabel& captionLabel() const { return *m_caption; }

private:
    void showHeader();

    QWidget* m_header;
    ThemedLabel* m_title;
    QHBoxLayout* m_accessory;
    SettingsCard* m_card;
    ThemedLabel* m_caption;
};
