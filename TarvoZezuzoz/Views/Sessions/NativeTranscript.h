#pragma once

// The scrolling list of a session's rows, newest at the bottom. Only the rows in and near view
// have widgets: the others are a remembered height, so a session of thousands of rows scrolls as
// lightly as a short one. While the reader stays at the bottom, new rows keep the bottom in view;
// once they scroll up, the list stays where they left it until they come back down.

#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>

#include <QAbstractScrollArea>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class AppState;
class ThemedLabel;

class NativeTranscript final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int sidePadding = 18;
    static constexpr int verticalPadding = 14;
    static constexpr int spacing = 10;
    static constexpr auto emptyHint = "Nothing in this session yet. Send a message below.";

    explicit NativeTranscript(AppState* state, QWidget* parent = nullptr);

    void setRows(const std::vector<NativeRow>& rows);
    std::size_t rowCount() const { return m_entries.size(); }
    // The widget of the row when it is in or near view; none otherwise.
    QWidget* rowWidget(const std::string& id) const;
    // How many rows have a widget now.
    std::size_t builtRows() const;
    // Whether new rows keep the bottom in view.
    bool followsBottom() const { return m_follow; }
    ThemedLabel* hint() const { return m_hint; }
    // Lays out now what a change asked for later.
    void flush();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        NativeRow row;
        int height = 0;
        int top = 0;
        QWidget* widget = nullptr;
    };

    void scheduleLayout();
    void layoutRows();
    int rowWidth() const;
    // Places every row from its height; the content's height.
    int placeRows();
    // Makes and measures the widgets of the rows near `from`..`to`; true when a height changed.
    bool buildBetween(int from, int to);
    void build(Entry& entry);
    void release(Entry& entry);
    int measure(QWidget* widget) const;
    void applyScrollRange(int contentHeight);

    QPointer<AppState> m_state;
    std::vector<Entry> m_entries;
    std::map<std::string, bool> m_open;
    ThemedLabel* m_hint = nullptr;
    bool m_follow = true;
    bool m_adjusting = false;
    bool m_layoutPending = false;
};
