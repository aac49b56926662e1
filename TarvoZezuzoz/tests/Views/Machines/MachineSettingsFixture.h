#pragma once

// A machine's settings sheet drawn offscreen over an app state whose client is live with the fake
// factory. The factory's machines are given by the test; what a save sends is read back from the
// factory's end of the socket. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Machines/MachineSettingsSheet.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace machinesettingstest {

using namespace std::chrono_literals;
using livetest::waitUntil;

// A reading whose window resets `resetsIn` after the fixture's wall clock.
inline Wire::UsageReading usageReading(std::string label, double percent, std::chrono::hours resetsIn,
                                       std::optional<std::string> name = std::nullopt)
{
    Wire::UsageReading reading;
    reading.label = std::move(label);
    reading.usedPercent = percent;
    reading.name = std::move(name);
    const auto resets = ManualClock().wallNow() + resetsIn;
    reading.resetsAt = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(resets.time_since_epoch()).count());
    return reading;
}

// A machine as a busy owner has it: a fixed count, a team slot, two agents reporting usage, tags
// detected and one of them hidden, one own tag.
inline Wire::Machine workbench()
{
    Wire::Machine machine;
    machine.id = "m-1";
    machine.name = "Workbench";
    machine.owner = "tester";
    machine.online = true;
    machine.capacity = 4;
    machine.health = Wire::Health{};
    machine.health->cores = 8;
    machine.health->load1 = 3.2;
    Wire::MachineSettings settings;
    settings.capacity = 4;
    settings.teamSlots = 1;
    settings.loadCap = 0.75;
    settings.sessionCap = 0.7;
    settings.agentCaps = {{"codex", 0.8, std::nullopt}};
    settings.hiddenTags = {"docker"};
    settings.extraTags = {"big-disk"};
    machine.settings = settings;
    Wire::AgentUsage claude;
    claude.agent = "claude";
    claude.plan = "max";
    claude.account = Wire::UsageAccountRef{std::nullopt, "Personal"};
    claude.windows = {usageReading("5h", 45.4, 2h), usageReading("7d", 62, 50h), usageReading("7d", 20, 50h, "Opus")};
    Wire::AgentUsage codex;
    codex.agent = "codex";
    codex.plan = "pro";
    codex.windows = {usageReading("5h", 85, 3h)};
    machine.usage = {claude, codex};
    machine.tags = std::vector<std::string>{"linux", "x86-64", "gpu", "docker"};
    return machine;
}

// A machine that has reported nothing and never been given settings.
inline Wire::Machine bareMachine()
{
    Wire::Machine machine;
    machine.id = "m-2";
    machine.name = "Spare box";
    machine.owner = "tester";
    return machine;
}

class MachineSettingsFixture : public statetest::StateFixture {
protected:
    void goLiveWith(std::vector<Wire::Machine> machines)
    {
        auto first = livetest::snapshot();
        first.machines = std::move(machines);
        goLiveWithSnapshot(std::move(first));
    }

    void goLiveWithSnapshot(Wire::ServerToClientSnapshot first)
    {
        m_socket = std::make_unique<livetest::FakeSocket>(live(std::move(first)));
    }

    livetest::FakeSocket& socket() { return *m_socket; }

    MachineSettingsSheet& open(const std::string& machineID, Scheme scheme = Scheme::light)
    {
        m_sheet = std::make_unique<MachineSettingsSheet>(state(), machineID);
        m_sheet->setPalette(Theme::palette(scheme));
        m_sheet->show();
        QCoreApplication::processEvents();
        return *m_sheet;
    }

    MachineSettingsSheet& sheet() { return *m_sheet; }

    template <class T = QWidget>
    T* part(const QString& name)
    {
        return m_sheet->findChild<T*>(QStringLiteral("machineSettings.") + name);
    }

    bool visible(const QString& name)
    {
        auto* widget = part(name);
        return widget && widget->isVisibleTo(m_sheet.get());
    }

    QString textOf(const QString& name)
    {
        auto* label = part<QLabel>(name);
        return label && label->isVisibleTo(m_sheet.get()) ? label->text() : QStringLiteral("(absent)");
    }

    QString colorNameOf(const QString& name) { return part<ThemedLabel>(name)->color().in(Scheme::light).name(); }

    void click(const QString& name)
    {
        auto* button = part<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        // A check box takes clicks on its box and its words, not on the room beyond them.
        const QPoint where = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, where);
        settle();
    }

    void type(const QString& name, const QString& text)
    {
        auto* field = part<QLineEdit>(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        settle();
    }

    void setSpin(const QString& name, int value)
    {
        auto* spin = part<QSpinBox>(name);
        ASSERT_TRUE(spin) << name.toStdString();
        spin->setValue(value);
        settle();
    }

    // The sheet redraws on the event loop's next turn after an edit.
    void settle() { QCoreApplication::processEvents(); }

    // The settings messages the factory received, waiting with a deadline for a marker sent after
    // them so that none still on its way is missed.
    std::vector<boost::json::value> settingsSent()
    {
        const std::string marker = "marker-" + std::to_string(++m_markers);
        EXPECT_TRUE(client().send(Wire::ClientMessage(Wire::ClientMessageMachineRename{"m-marker", marker})));
        EXPECT_TRUE(waitUntil([&] {
            const auto frames = socket().frames();
            return std::any_of(frames.begin(), frames.end(), [&](const tarvo::fake::Frame& frame) {
                return frame.isText() && frame.data.find('"' + marker + '"') != std::string::npos;
            });
        }));
        std::vector<boost::json::value> found;
        for (const auto& frame : sent(socket()))
            if (frame.is_object() && frame.as_object().contains("type") && frame.at("type") == "machine.settings")
                found.push_back(frame);
        return found;
    }

    void render(const QString& name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            m_sheet->setPalette(Theme::palette(scheme));
            QCoreApplication::processEvents();
            // The whole sheet, its scrolled part unrolled.
            auto* content = part(QStringLiteral("content"));
            const int contentHeight = content->layout()->totalHeightForWidth(content->width());
            const int footer = m_sheet->height() - part(QStringLiteral("scroll"))->height();
            m_sheet->resize(m_sheet->width(), contentHeight + footer + 2);
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("MachineSettings") + name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(m_sheet->grab().save(renderPath(file))) << file.toStdString();
        }
    }

private:
    std::unique_ptr<livetest::FakeSocket> m_socket;
    std::unique_ptr<MachineSettingsSheet> m_sheet;
    int m_markers = 0;
};

} // namespace machinesettingstest
