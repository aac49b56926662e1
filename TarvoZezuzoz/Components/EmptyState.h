#pragma once

// The placeholder a screen shows where a list, board or pane has nothing in it: a symbol over a
// title, an optional explanation, and up to two buttons. The caller builds the value; the view reads
// it and never changes it.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct EmptyState {
    struct Action {
        QString title;
        // Drawn before the title, on the primary button only.
        std::optional<Symbol> icon;
        std::function<void()> run;
    };

    QString title;
    Symbol icon;
    std::optional<QString> detail;
    std::optional<Action> action;
    std::optional<Action> secondary;
    // The quiet form a list shows in its own column: a smaller symbol over a muted title in text
    // size, and a smaller link, instead of a screen's headline.
    bool inList = false;
};

class ThemedLabel;

class EmptyStateView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int detailMaximumWidth = 380;
    static constexpr int actionSpacing = 8;
    // Past this width a title wraps even where there is room.
    static constexpr int titleMaximumWidth = 560;

    explicit EmptyStateView(EmptyState state, QWidget* parent = nullptr);

    const EmptyState& state() const { return m_state; }
    // Wide enough for the title on one line, up to its maximum width.
    QSize sizeHint() const override;

private:
    EmptyState m_state;
    ThemedLabel* m_title;
};
