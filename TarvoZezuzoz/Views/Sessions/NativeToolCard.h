#pragma once

// One tool call in the transcript: a header that names the tool and what it worked on, the line
// counts of an edit and whether the call runs, succeeded or failed; a tap on it opens the body with
// the diff or the command, the output when it matters and a mark when the output was cut.

#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <TarvoKit/Wire/SessionEvents.h>

#include <QPointer>

#include <optional>

class AppState;
class QLabel;
class QVBoxLayout;
class SymbolView;

class NativeToolCard final : public NativePanel {
    Q_OBJECT

public:
    static constexpr int headerHeight = 30;

    NativeToolCard(Wire::ToolCallInfo call, std::optional<Wire::SessionEventToolResult> result, AppState* state,
                   QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void toggle() { setOpen(!m_open); }
    const Wire::ToolCallInfo& call() const { return m_call; }

signals:
    void openChanged(bool open);

private:
    QWidget* makeHeader();
    QWidget* makeStatus();
    QWidget* makeBody();
    void demoPosted(const QString& name, const QVariant& object);

    Wire::ToolCallInfo m_call;
    std::optional<Wire::SessionEventToolResult> m_result;
    QPointer<AppState> m_state;
    bool m_open = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    SymbolView* m_chevron = nullptr;
};
