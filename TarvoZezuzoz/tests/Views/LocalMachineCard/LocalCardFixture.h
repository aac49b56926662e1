#pragma once

// Local machine cards and slot rows over a demo app state whose machines a test sets, drawn
// offscreen in the light scheme. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Machines/MachineCard.h>
#include <TarvoZezuzoz/Views/Machines/SlotPips.h>
#include <TarvoZezuzoz/Views/Machines/SlotRow.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>

namespace localcardtest {

inline Session localCardSession(std::string task, Session::Kind kind, bool review = false)
{
    return Session{std::move(task), kind, "12m", review, std::nullopt};
}

// A machine of the signed-in sample person, online with three slots, one of them shared.
inline Machine localCardMachine(std::string id = "box")
{
    return Machine{.id = std::move(id),
                   .kind = Machine::Kind::desktop,
                   .model = "Workstation",
                   .owner = ZezuzozData::me(),
                   .capacity = 3,
                   .teamSlots = 1,
                   .load = 0.4,
                   .loadCap = 0.85};
}

inline Machine localCardTeammates(std::string id = "theirs")
{
    Machine machine = localCardMachine(std::move(id));
    machine.owner = ZezuzozData::oskar();
    return machine;
}

class LocalCardFixture : public statetest::StateFixture {
protected:
    void useMachines(std::vector<Machine> machines)
    {
        state().demo().setMachines(std::move(machines));
        settle();
    }

    MachineCard& card(const std::string& id)
    {
        m_card = std::make_unique<MachineCard>(state(), id);
        m_card->resize(560, m_card->sizeHint().height());
        m_card->setPalette(Theme::palette(Scheme::light));
        m_card->show();
        settle();
        return *m_card;
    }

    SlotRow& slotRow(const std::string& id, int slot)
    {
        m_row = std::make_unique<SlotRow>(state(), id, slot);
        m_row->resize(520, SlotRow::rowHeight);
        m_row->show();
        settle();
        return *m_row;
    }

    // Lets queued refreshes run, then runs what is still pending, then lets the parts a refresh
    // built show themselves (a layout shows a new child on the event loop's next pass).
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_card)
            m_card->refresh();
        if (m_row)
            m_row->refresh();
        QCoreApplication::processEvents();
    }

    template <class T = QWidget> T* inCard(const QString& name) { return m_card ? m_card->findChild<T*>(name) : nullptr; }

    bool cardShows(const QString& name)
    {
        const QWidget* widget = inCard(name);
        return widget && widget->isVisibleTo(m_card.get());
    }

    static std::string textOf(const QWidget* root, const QString& name)
    {
        const auto* label = root ? root->findChild<QLabel*>(name) : nullptr;
        return label ? label->text().toStdString() : std::string("(none)");
    }

    std::string cardText(const QString& name) { return textOf(m_card.get(), name); }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    const Machine& machineNow(const std::string& id)
    {
        const Machine* machine = state().demo().machine(id);
        EXPECT_TRUE(machine) << id;
        static const Machine none;
        return machine ? *machine : none;
    }

private:
    std::unique_ptr<MachineCard> m_card;
    std::unique_ptr<SlotRow> m_row;
};

} // namespace localcardtest
