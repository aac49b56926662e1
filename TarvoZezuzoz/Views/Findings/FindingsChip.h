#pragma once

// A filter chip or a legend item: a label in a capsule (a rounded rectangle for the legend) that is
// filled while active. A chip may lead with a dot or a symbol and, removable and active, end in a
// cross; a legend item ends in its count.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <optional>

class FindingsChip final : public QAbstractButton {
public:
    struct Look {
        std::optional<ThemeColor> dot;
        std::optional<Symbol> icon;
        std::optional<QString> count;
        bool active = false;
        bool removable = false;
        bool legend = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    FindingsChip(const QString& label, Look look, QWidget* parent);
    // Takes a new label and look in place, as a filter change gives them.
    void setLook(const QString& label, Look look);
    void setActive(bool active);
    bool active() const { return m_look.active; }
    bool removable() const { return m_look.removable; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double gap = 5;

    void restyle();
    bool crossed() const { return m_look.removable && m_look.active; }
    int sidePadding() const { return m_look.legend ? 6 : 9; }
    QFont countFont() const;
    double contentWidth() const;

    Look m_look;
};
