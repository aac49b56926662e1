#pragma once

// What the main window does when the app state or the connection changes: it tells the factory which
// task the person is looking at, keeps a task of the page selected, closes the floating sidebar once
// a page is picked in a narrow window, and shows the factory's short messages, its refusals and an
// update check that found nothing newer as toasts.

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class AppState;
class ZezuzozClient;

class WindowHandlers final : public QObject {
    Q_OBJECT

public:
    // Runs the handlers once at once, then after every change they follow.
    explicit WindowHandlers(AppState& state, QObject* parent = nullptr);

    // The task the person looks at, for the factory's presence list: the task open in full, else
    // the selected task of a goal's page while the task panel is on; none while signed out.
    static std::optional<std::string> viewing(const AppState& state);

private:
    void stateChanged();
    void watchClient();
    void showClientToast();
    void showNotice();
    void updatePhaseChanged();

    AppState& m_state;
    QPointer<ZezuzozClient> m_watched;
    QMetaObject::Connection m_toastConnection;
    QMetaObject::Connection m_noticeConnection;
    std::optional<std::string> m_destination;
    std::size_t m_taskCount = 0;
};
