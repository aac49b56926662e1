#pragma once

// One entry of the settings sidebar: a tile and a title, or the account header's avatar, name and
// factory. The whole padded entry takes the click; the selected entry lies on a rounded fill.

#include <QAbstractButton>

class SettingsSidebarEntry final : public QAbstractButton {
    Q_OBJECT

public:
    SettingsSidebarEntry(int radius, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
};
