#pragma once

// A pane: its `SettingsTitle` over a column of sections, in a scroll of its own.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTitle.h>

#include <QScrollArea>
#include <QString>

#include <optional>

class QVBoxLayout;

class SettingsPane final : public QScrollArea {
    Q_OBJECT

public:
    SettingsPane(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    void setAccessory(QWidget* accessory);
    SettingsTitle& heading() const { return *m_title; }
    // Sections and free items, 28 apart.
    QVBoxLayout& body() const { return *m_body; }
    void add(QWidget* item);
    // Starts scrolled to the bottom rather than the top, and keeps to it as the pane fills, until
    // the person scrolls.
    void startAtBottom();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTitle* m_title;
    QVBoxLayout* m_body;
};
