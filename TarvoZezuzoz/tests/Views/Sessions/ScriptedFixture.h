#pragma once

// The scripted session pane of a demo task over an app state in demo mode, drawn offscreen on a clock
// the test moves. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Sessions/ScriptedSessionPane.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace scriptedtest {

using livetest::waitUntil;

class ScriptedFixture : public statetest::TaskActionFixture {
protected:
    ScriptedSessionPane& pane(const std::string& taskID)
    {
        if (!m_pane) {
            m_pane = std::make_unique<ScriptedSessionPane>(state(), taskID);
            m_pane->resize(960, 640);
            m_pane->setPalette(Theme::palette(Scheme::light));
            m_pane->show();
            settle();
        }
        return *m_pane;
    }

    // Lets queued changes run and builds what they changed.
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_pane)
            m_pane->flush();
        QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* part(const char* name)
    {
        return m_pane ? m_pane->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    template <class T = QWidget>
    QList<T*> parts(const char* name)
    {
        return m_pane ? m_pane->findChildren<T*>(QLatin1String(name)) : QList<T*>{};
    }

    // The text of the label of that name, or the empty text when there is none.
    QString textOf(const char* name)
    {
        auto* label = part<QLabel>(name);
        return label ? label->text() : QString();
    }

    QStringList textsOf(const char* name)
    {
        QStringList texts;
        for (auto* label : parts<QLabel>(name))
            texts << label->text();
        return texts;
    }

    void click(const char* name)
    {
        auto* button = part<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // A machine of the model running the task in a slot of that kind.
    static Machine machineRunning(std::string id, const Agent& owner, const std::string& taskID, Session::Kind kind,
                                  Machine::Kind machineKind = Machine::Kind::desktop)
    {
        Machine machine;
        machine.id = std::move(id);
        machine.kind = machineKind;
        machine.owner = owner;
        machine.sessions = {Session{taskID, kind, "5m", false, std::nullopt}};
        return machine;
    }

    void destroyPane() { m_pane.reset(); }

private:
    std::unique_ptr<ScriptedSessionPane> m_pane;
};

} // namespace scriptedtest
