#pragma once

// The "Recently ended" section of the machines screen: the newest ended sessions of every machine,
// one row each saying how the session ended and who ended it, on which machine, why, and how long
// ago. A click opens a row in place to the last lines that were on the session's screen; one row
// at most is open. It only reads the factory's ends and the signed-in member.

#include <TarvoZezuzoz/Live/EndRecord.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace LiveAdapter {
class Ages;
}

class AppState;
class EqualDigitsLabel;
class NativePanel;
class QLabel;
class QVBoxLayout;
class ShownAges;
class SymbolView;
class ThemedLabel;

class EndRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto lastScreenLabel = "Last thing on screen";

    EndRow(AppState& state, EndRecord record, bool expanded, QWidget* parent = nullptr);

    const EndRecord& record() const { return m_record; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Follows a new record for the same end, or the signed-in member changing.
    void setRecord(EndRecord record);
    // Tells the age afresh from the app's clock.
    void refreshAge(const LiveAdapter::Ages& ages);

signals:
    // The row was clicked anywhere: the section opens or closes it.
    void toggle();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void refresh();

    AppState& m_state;
    EndRecord m_record;
    bool m_expanded = false;

    SymbolView* m_badge = nullptr;
    NativePanel* m_badgeDisc = nullptr;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_machine = nullptr;
    ThemedLabel* m_explanation = nullptr;
    EqualDigitsLabel* m_age = nullptr;
    QWidget* m_chevron = nullptr;
    QWidget* m_lastScreen = nullptr;
    QLabel* m_lastLines = nullptr;
};

class RecentEnds final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto title = "Recently ended";

    explicit RecentEnds(AppState& state, QWidget* parent = nullptr);

    const std::optional<std::string>& expanded() const { return m_expanded; }
    // Opens the row of the end `id`, or closes it when it is the open one.
    void toggle(const std::string& id);
    // The rows shown, in order.
    const std::vector<EndRow*>& rows() const { return m_rows; }

private:
    void scheduleRefresh();
    void refresh();
    void refreshAges();

    AppState& m_state;
    std::optional<std::string> m_expanded;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    ShownAges* m_ages = nullptr;
    QVBoxLayout* m_list = nullptr;
    std::vector<EndRow*> m_rows;
};
