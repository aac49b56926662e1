#pragma once

// "What's New in the Runner": for one machine, the runner releases it does not have yet with their
// notes, or on request every release of the factory's feed, the latest release and the one the machine
// runs marked; and the update, when the machine is behind, online and the member may start it. Links
// in the notes open in the browser only over http and https. Everything is worked out again whenever
// the machine, the release feed or the latest version changes while the sheet is open.
//
// `RunnerChangesPresenter` opens the sheet for a machine, from the caller or from the scripted demo's
// "RunnerChangesSheet.demoOpen" with that machine's id.

#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Machines/RunnerChanges.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class EqualDigitsLabel;
class QVBoxLayout;
class QLabel;

class RunnerChangesSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr auto demoOpen = "RunnerChangesSheet.demoOpen";
    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 600;
    using OpenUrl = std::function<void(const QUrl&)>;

    // `since`: the version after which changes are listed; none when the machine reports no version.
    // `openUrl` takes web addresses to the browser; none uses the desktop's.
    RunnerChangesSheet(AppState& state, std::string machineID, std::optional<std::string> since,
                       OpenUrl openUrl = {}, QWidget* parent = nullptr);

    // The version a machine's change list starts after: the one it came from when freshly updated,
    // else the one it runs.
    static std::optional<std::string> since(const Wire::Machine& machine, const std::optional<std::string>& latest);
    // The releases listed: every release newest first with `showAll`, else those after `since` up to
    // `latest`, closed by the release the machine runs.
    static std::vector<Wire::RunnerRelease> listed(const std::vector<Wire::RunnerRelease>& feed,
                                                   const std::optional<std::string>& since,
                                                   const std::optional<std::string>& latest,
                                                   const std::optional<std::string>& running, bool showAll);

    const std::string& machineID() const { return m_machineID; }
    bool showsAll() const { return m_showAll; }
    void setShowAll(bool showAll);

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void buildHeader(QVBoxLayout& column);
    void buildContent(const Wire::Machine& machine);
    void addRangeHeader(QVBoxLayout& column, const std::vector<Wire::RunnerRelease>& releases,
                        const Wire::Machine& machine, bool feedHoldsMore);
    QWidget* releaseSection(const Wire::RunnerRelease& release, const Wire::Machine& machine, QWidget* parent);
    QLabel* blockLabel(const RunnerChanges::NoteBlock& block, QWidget* parent);
    void buildFooter(const Wire::Machine& machine);
    void follow(const QString& link);
    void answerDemo(const QString& name, const QVariant& object, const QVariantMap& details);

    AppState& m_state;
    std::string m_machineID;
    std::optional<std::string> m_since;
    OpenUrl m_openUrl;
    bool m_showAll = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    EqualDigitsLabel* m_versionLine = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_footer = nullptr;
};

class RunnerChangesPresenter final : public QObject {
    Q_OBJECT

public:
    // The sheet opens over `host`, for the machine with `machineID`.
    RunnerChangesPresenter(AppState& state, std::string machineID, QWidget* host,
                           RunnerChangesSheet::OpenUrl openUrl = {});

    // Opens the sheet, with its start worked out from the machine as it is now; one sheet at a time.
    void open();
    // The sheet on screen, if any.
    RunnerChangesSheet* sheet() const { return m_sheet; }

signals:
    void opened(RunnerChangesSheet* sheet);

private:
    AppState& m_state;
    std::string m_machineID;
    QWidget* m_host;
    RunnerChangesSheet::OpenUrl m_openUrl;
    QPointer<RunnerChangesSheet> m_sheet;
};
