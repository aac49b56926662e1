#pragma once

// The log of one CI check of a task's pull request, as a window-modal sheet: a header naming the
// check and how it ended, the log (or that it is loading, or why it could not be read), and a
// footer to copy the log, run the check again, open it on GitHub, load it again and close. All it
// shows comes from the app state; the sheet keeps only which request it shows.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>

#include <QDialog>
#include <QUrl>

#include <functional>
#include <optional>

class AppState;
class CheckLogView;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ThemedLabel;
struct CICheck;
struct ZezuzozTask;

class CheckLogSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize fixedSize{780, 540};

    CheckLogSheet(AppState& state, CheckLogRequest request, std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    const CheckLogRequest& request() const { return m_request; }
    // The log shown, while one is loaded.
    CheckLogView* logView() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    void refresh();
    void showLoad(const CheckLogLoad& load);
    QWidget* makeLoading();
    QWidget* makeFailed(const CheckLogFailed& failure);
    void copyLog();
    void rerun();
    void openPage();
    // The task the request names, and its check; none for an id no task has.
    const ZezuzozTask* task() const;
    const CICheck* check() const;
    std::optional<QUrl> page() const;

    AppState& m_state;
    const CheckLogRequest m_request;
    std::function<void(const QUrl&)> m_openUrl;
    QLabel* m_icon = nullptr;
    ThemedLabel* m_subtitle = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    std::optional<CheckLogLoad> m_shown;
    QPushButton* m_copy = nullptr;
    QPushButton* m_rerun = nullptr;
    QPushButton* m_openPage = nullptr;
    QPushButton* m_reload = nullptr;
    QPushButton* m_done = nullptr;
};
