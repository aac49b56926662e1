#pragma once

// A row of small symbol buttons, one per command, in groups parted by dividers. Where the row gets
// less width than its buttons need, the commands that do not fit fold, from the end, into a menu
// behind a "More" button, so each stays a click away; that button takes keyboard focus and opens
// its menu with Space, so the folded commands are reachable from the keyboard as well.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QWidget>

#include <vector>

class QAbstractButton;
class QAction;
class QMenu;

class FoldingToolbar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonSide = 26;
    // A divider's bar and the clear space on either side of it.
    static constexpr int dividerWidth = 9;

    struct Measure {
        int width;
        bool divider;
    };
    // How many leading entries show in `room`: all while they fit, else as many as fit beside the
    // More button of `moreWidth`, never ending on a divider.
    static std::size_t shownCount(const std::vector<Measure>& entries, int room, int moreWidth);

    // `moreName`: the More button's tooltip, saying what its menu holds.
    explicit FoldingToolbar(const QString& moreName, QWidget* parent = nullptr);

    // A command: its symbol on the button, its name as the button's tooltip and the menu's item.
    QAction* addCommand(Symbol symbol, const QString& name);
    void addDivider();

    QAbstractButton* moreButton() const;
    QMenu* moreMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QWidget* widget;
        // None for a divider.
        QAction* action;
    };

    void place();
    void fillMenu();
    std::vector<Measure> measures() const;

    std::vector<Entry> m_entries;
    std::size_t m_shown = 0;
    QAbstractButton* m_more;
    QMenu* m_menu;
};
