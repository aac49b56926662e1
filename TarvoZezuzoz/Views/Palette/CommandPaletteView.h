#pragma once

// The command palette over the window: a dimmed backdrop and, near the top, a card with the query
// field, the result list and the key hints. It owns no palette data: the query, the highlight and
// move mode live in the app state, and the list follows them line by line.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <string>

class AppState;
class PaletteRows;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

class CommandPaletteView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidest = 620;
    static constexpr int cardTop = 72;
    static constexpr int listTallest = 420;

    // Covers `parent` and follows its size.
    CommandPaletteView(AppState& state, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }
    QWidget* card() const { return m_card; }
    // Brings the list up to date at once rather than on the next turn of the event loop.
    void flush() { m_refresh.flush(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildQueryRow();
    QWidget* buildFooter();
    bool takeFieldKey(QKeyEvent& event);
    void refresh();
    void showSelection();
    void place();
    void runRow(const QModelIndex& index);
    void hoverRow(const QModelIndex& index);

    AppState& m_state;
    QWidget* m_card = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_chip = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    PaletteRows* m_rows = nullptr;
    QLabel* m_back = nullptr;
    QLabel* m_filters = nullptr;
    // What the lines were last made from, so that a moved highlight repaints two lines only.
    std::string m_shownQuery;
    std::string m_shownMoving;
    int m_shownSelection = -1;
    // The card's shadow and the card size it was drawn for.
    QPixmap m_shadow;
    QSize m_shadowFor;
    CoalescedCall m_refresh;
};
