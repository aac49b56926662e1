#pragma once

// One cell of the kind × severity grid: the count on a rounded square shaded by severity and share
// of the largest cell, outlined while its filter is on.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

#include <cstdint>

class FindingsCell final : public QAbstractButton {
public:
    FindingsCell(ThemeColor base, QWidget* parent);
    QSize sizeHint() const override { return {60, 34}; }
    std::uint32_t count() const { return m_count; }
    // The cell's count, its shade's share of the largest cell's, and whether its filter is on.
    void bind(std::uint32_t count, double opacity, bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_count = 0;
    ThemeColor m_base;
    double m_opacity = 0;
    bool m_selected = false;
};
