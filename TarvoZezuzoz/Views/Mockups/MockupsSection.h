#pragma once

// The task page's "Mockups" section: a tab per mockup, the current one drawn on a dotted canvas
// (a drawn screen in a browser frame, compared with the built one once the work is built; a
// terminal transcript; an HTML page without scripts, openable large), its numbered notes, the
// visual match, its status, and the box that asks the agent for a change while the plan is open.
// The choice of mockup, the compare mode and a draft belong to the section and outlive updates.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/Mockups/MockupsRules.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class CoalescedCall;
class MockupTabs;
class QButtonGroup;
class QLineEdit;
class QVBoxLayout;
struct ZezuzozTask;

class MockupsSection final : public QWidget {
    Q_OBJECT

public:
    MockupsSection(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~MockupsSection() override;

    void refresh();
    void select(const std::string& mockupID);
    void setCompare(MockupsRules::Compare compare);
    void setCommenting(bool commenting);
    void send();
    void openLarge();

    const std::string& selected() const { return m_selected; }
    MockupsRules::Compare compare() const { return m_compare; }
    bool commenting() const { return m_commenting; }
    QString draft() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* pickerRow();
    QWidget* rowEnd(MockupsRules::RowEnd end);
    QWidget* canvas(const ZezuzozTask& task, const Mockup& current);
    QWidget* notes(const ZezuzozTask& task, const Mockup& current);
    QWidget* changeBox();

    AppState& m_state;
    std::string m_taskID;
    std::string m_selected;
    MockupsRules::Compare m_compare;
    bool m_commenting = false;
    MockupTabs* m_tabs = nullptr;
    std::optional<KeyedWidgets> m_rowEnd;
    std::optional<KeyedWidgets> m_parts;
    QWidget* m_box = nullptr;
    QLineEdit* m_draft = nullptr;
    std::unique_ptr<CoalescedCall> m_later;
};
