#pragma once

// The commands the window's chrome and menus carry out on the app state: the composer that has
// keyboard focus, the Return command that follows focus, moving
// the keyboard cursor through the list or board on screen, and stepping through tasks in the full
// view. They hold no view; tests run them without a window.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

class QWidget;

// What a focused composer offers the menus: the Return command's title while it has focus, and the
// action that sends its text, when it has something to send.
struct ComposerSubmit {
    QString label;
    std::function<void()> send;
};

// A composer widget that says what it offers the menus while it or one of its children has focus,
// for composers built without a way to reach the window's commands.
class ComposerSubmitSource {
public:
    virtual ~ComposerSubmitSource() = default;
    virtual ComposerSubmit composerSubmit() const = 0;
};

class ShellCommands final : public QObject {
    Q_OBJECT

public:
    using ReturnCommand = AppState::ReturnCommand;
    using Direction = TaskKeyNav::Direction;

    static constexpr const char* helpAddress = "https://tarvo.dev/zezuzoz";

    // Installs the palette's settings and update hooks on the state, for as long as it lives.
    explicit ShellCommands(AppState& state, QObject* parent = nullptr);
    ~ShellCommands() override;

    AppState& state() const { return m_state; }

    // A composer publishes what it offers for as long as it lives; the menus read the one that has
    // keyboard focus (the focused widget or one of its ancestors, published or a submit source).
    void publishComposer(QWidget* composer, ComposerSubmit submit);
    std::optional<ComposerSubmit> focusedComposer() const;

    ReturnCommand returnCommand(const std::optional<ComposerSubmit>& composer) const;
    QString returnTitle(const std::optional<ComposerSubmit>& composer) const;
    // Carries out the Return command for what has focus now.
    void performReturn();

    // A list or board on screen and no task open in full.
    bool cursorNavigation() const;
    bool hasCursor() const { return cursorNavigation() && m_state.navigation().keyboardCursor().has_value(); }
    void moveCursor(Direction direction);
    void openCursor();
    void peekCursor();
    void doPrimary();

    // Stepping works in the full view, through the list the task was opened from.
    bool canStepTask(bool forward) const;
    void stepTask(bool forward);

    void startCompose();
    void cancelCompose();
    void closeFocus();
    // Asks the factory to lift every merge hold, one message per held repository; offline nothing
    // goes out and the person is told so.
    void restartLine();
    // The update demo checks when one is configured; otherwise the app does not update itself, and
    // the product's site says where new versions come from.
    void checkForUpdates();
    // "Check for Updates…" is off only while a demo check is under way.
    bool canCheckForUpdates() const;

    // How addresses reach the browser; tests replace it. The standard one is the app state's, which
    // tells the person in a toast when no browser took the address.
    std::function<void(const QUrl&)> openUrl;

signals:
    void aboutRequested();
    void settingsRequested();

private:
    std::optional<std::string> neighbour(bool forward) const;

    AppState& m_state;
    std::map<const QWidget*, ComposerSubmit> m_composers;
};
