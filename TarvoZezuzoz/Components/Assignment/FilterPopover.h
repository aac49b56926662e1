#pragma once

// The frame the filter popovers share (assign, builds-on, reviewers): a popup on the app's card
// surface with a title, a filter field that takes the focus, a divider and a list of rows that
// scrolls beyond 280 pixels, or one line when nothing matches. Keyboard first, all in the field:
// Up and Down move the highlight (held at both ends, always taken), Return picks the highlighted
// row, Escape closes; every change of the text puts the highlight back on the first row. The
// pointer entering a row highlights it and a click picks it.
//
// The owner tells the rows by key, in order; only the rows in sight are made, so a list of
// thousands costs what a screenful does. A row whose key stays is kept as it is.

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class ThemedLabel;

// One row of a filter popover: its content in a row of spacing 8, 30 high, 8 of padding on each
// side, on a rounded highlight when highlighted. Its children leave the pointer to the row.
class FilterRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit FilterRow(QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Adds a part, which leaves the pointer to the row unless it `keepsPointer` (for its own tooltip).
    void add(QWidget* part, int stretch = 0, bool keepsPointer = false);

signals:
    void entered();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_content;
    bool m_highlighted = false;
};

// A row's key: its identity (a login, a task id) and what it shows, so a row is made again exactly
// when what it shows changes.
std::string rowKey(const std::string& identity, const std::vector<std::string>& shown);
// The part keeps its place in the row while hidden.
void keepsPlace(QWidget& part);

class FilterPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int tallestList = 280;
    using MakeRow = std::function<FilterRow*(std::size_t index, QWidget* parent)>;

    FilterPopover(const QString& placeholder, int width, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLineEdit& field() const { return *m_field; }
    QString query() const;
    // Mirrors text typed from elsewhere (the scripted demo); the highlight goes back to the top.
    void setQuery(const QString& query);
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int index);
    std::size_t rowCount() const { return m_keys.size(); }
    // The row at `index` while it is made (in sight); none otherwise.
    FilterRow* row(std::size_t index) const;
    // The empty line's text while it shows; empty otherwise.
    QString emptyText() const;

    // Shows these rows (one key each, in order), or `empty` when there are none.
    void showRows(std::vector<std::string> keys, MakeRow make, const QString& empty);
    // Opens under `anchor` (global coordinates), on the screen, with the focus in the field.
    void showUnder(const QRect& anchor);

signals:
    void queryChanged(const QString& query);
    // Return on a highlighted row, or a click on a row.
    void picked(std::size_t index);
    // Escape in the field, just before the popover closes.
    void escaped();
    // Closed in any way.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void typed();
    void placeRows();
    void scrollToHighlight();
    FilterRow* made(std::size_t index);

    ThemedLabel* m_title;
    QLineEdit* m_field;
    ThemedLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    std::vector<std::string> m_keys;
    MakeRow m_make;
    std::map<std::string, QPointer<FilterRow>> m_made;
    int m_highlighted = 0;
    // Where the pointer was when the rows last moved under it or the keyboard last moved the highlight.
    std::optional<QPoint> m_restingPointer;
};
