#pragma once

// The banners that tell of work cut off from its machine, each offering a way out:
// - `OfflineBanner`, on the machines screen, for one machine of the local model with sessions left
//   behind: a heading, one stranded row per session and a footnote on what happens next;
// - `StrandedTaskBanner`, on a task's page, while the task's session is stranded in the local model;
// - `LiveStrandedBanner`, on a live task's page, while the machine its worker ran on went offline,
//   was paused or was removed.
// Each reads what it shows from the app state on every (coalesced) refresh, takes no space while
// its source answers nothing, and is built again when the machines or the task change.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;
struct ListChanges;

// The part the three banners share: the holder whose tinted panel is built again on each refresh.
class StrandedBannerBase : public QWidget {
    Q_OBJECT

protected:
    StrandedBannerBase(AppState& state, std::string subject, QWidget* parent);

    // Builds the banner's panel, or answers none when there is nothing to tell.
    virtual QWidget* makePanel() = 0;
    // Whether a change of the task list touches what the banner shows.
    virtual bool concerns(const ListChanges& changes) const = 0;
    void scheduleRefresh() { m_refreshCall.schedule(); }
    void refreshNow();

    AppState& m_state;
    std::string m_subject;

private:
    void refresh();

    QVBoxLayout* m_stack = nullptr;
    QWidget* m_panel = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};

class OfflineBanner final : public StrandedBannerBase {
    Q_OBJECT

public:
    OfflineBanner(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_subject; }

private:
    QWidget* makePanel() override;
    bool concerns(const ListChanges& changes) const override;
    QWidget* heading(QWidget* panel);
};

class StrandedTaskBanner final : public StrandedBannerBase {
    Q_OBJECT

public:
    StrandedTaskBanner(AppState& state, std::string taskID, QWidget* parent = nullptr);

private:
    QWidget* makePanel() override;
    bool concerns(const ListChanges& changes) const override;
};

class LiveStrandedBanner final : public StrandedBannerBase {
    Q_OBJECT

public:
    // The age of the last sighting is read again this often while it shows.
    static constexpr std::chrono::seconds ageRefresh{30};

    LiveStrandedBanner(AppState& state, std::string taskID, QWidget* parent = nullptr);

private:
    QWidget* makePanel() override;
    bool concerns(const ListChanges& changes) const override;
    void refreshAgeLater();

    bool m_ageRefreshDue = false;
};
