#pragma once

// The set-up sheet of a machine of the local model, drawn offscreen over a demo app state with a
// clock the test moves. Parts are found by object name; what a save stored is read back from the
// state's machines.

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Machines/AccountLimitEditor.h>
#include <TarvoZezuzoz/Views/Machines/MachineSetupParts.h>
#include <TarvoZezuzoz/Views/Machines/MachineSetupSheet.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace machinesetuptest {

using Kind = Session::Kind;

inline Session setupSession(std::string taskID, Kind kind)
{
    return Session{std::move(taskID), kind, "5m", false, std::nullopt};
}

inline std::string myClaude()
{
    return ZezuzozData::claudeAccountID(ZezuzozData::me());
}

inline std::string myCodex()
{
    return ZezuzozData::codexAccountID(ZezuzozData::me());
}

inline const UsageAccount& sampleAccount(const std::string& id)
{
    for (const UsageAccount& account : ZezuzozData::usageAccounts())
        if (account.id == id)
            return account;
    throw std::logic_error("no sample account " + id);
}

class MachineSetupFixture : public statetest::StateFixture {
protected:
    MachineSetupSheet& open(MachineSheet sheet)
    {
        m_sheet = std::make_unique<MachineSetupSheet>(state(), std::move(sheet));
        m_sheet->setPalette(Theme::palette(Scheme::light));
        m_sheet->show();
        return *m_sheet;
    }

    MachineSetupSheet& sheet() { return *m_sheet; }

    // A machine of the model changed in place, the list assigned again.
    void changeMachine(const std::string& id, const std::function<void(Machine&)>& change)
    {
        std::vector<Machine> machines = state().demo().machines();
        for (Machine& machine : machines)
            if (machine.id == id)
                change(machine);
        state().demo().setMachines(std::move(machines));
    }

    void addMachine(Machine machine)
    {
        std::vector<Machine> machines = state().demo().machines();
        machines.push_back(std::move(machine));
        state().demo().setMachines(std::move(machines));
    }

    template <class Widget = QWidget>
    Widget* part(const QString& name, QWidget* inside = nullptr)
    {
        auto* found = (inside ? inside : static_cast<QWidget*>(m_sheet.get()))->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The label of even digits of that name; none when the part is another kind or missing.
    EqualDigitsLabel* evenDigits(const QString& name, QWidget* inside = nullptr)
    {
        return (inside ? inside : static_cast<QWidget*>(m_sheet.get()))->findChild<EqualDigitsLabel*>(name);
    }

    // A text, as a plain label or one of even digits shows it.
    QString textOf(const QString& name, QWidget* inside = nullptr)
    {
        if (auto* digits = evenDigits(name, inside))
            return digits->text();
        auto* line = part<ThemedLabel>(name, inside);
        return line ? line->text() : QStringLiteral("<missing>");
    }

    ThemeColor colorOf(const QString& name, QWidget* inside = nullptr)
    {
        if (auto* digits = evenDigits(name, inside))
            return digits->color();
        auto* line = part<ThemedLabel>(name, inside);
        return line ? line->color() : ThemeColor{};
    }

    bool enabled(const QString& name) { return part<QAbstractButton>(name)->isEnabled(); }

    void click(const QString& name, QWidget* inside = nullptr)
    {
        auto* button = part<QAbstractButton>(name, inside);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void clickTimes(const QString& name, int times)
    {
        for (int round = 0; round < times; ++round)
            click(name);
    }

    void typeName(const QString& typed)
    {
        auto* field = part<QLineEdit>(QStringLiteral("setup.name"));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
    }

    AccountLimitEditor* editor(const std::string& accountID)
    {
        return part<AccountLimitEditor>(QStringLiteral("limit.") + QString::fromStdString(accountID));
    }

    QStringList summaryLines()
    {
        QStringList lines;
        for (auto* line : m_sheet->findChildren<ThemedLabel*>(QStringLiteral("setup.summary.line")))
            lines << line->text();
        return lines;
    }

    // Lets queued refreshes run.
    void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<MachineSetupSheet> m_sheet;
};

} // namespace machinesetuptest
