#pragma once

// The task composer, the question block and the plan cards in a real window drawn offscreen, over
// sample tasks the test writes or over the fake factory on a real socket.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Views/TaskParts/ApprovalBlocks.h>
#include <TarvoZezuzoz/Views/TaskParts/ComposerChip.h>
#include <TarvoZezuzoz/Views/TaskParts/ComposerTextBox.h>
#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace composertest {

using statetest::parsed;
using statetest::planStep;
using statetest::sampleTask;

inline const Agent& composerAgent()
{
    static const Agent agent{"Claude", ColorPair::fromHex(0x7C5CFF, 0x9D85FF), false, std::nullopt};
    return agent;
}

inline ZezuzozTask agentTask(std::string id, TaskState state)
{
    ZezuzozTask task = sampleTask(std::move(id), state);
    task.agent = composerAgent();
    return task;
}

// A live task of the fake factory in this state.
inline Wire::Task factoryTask(std::string id, Wire::TaskState state)
{
    Wire::Task task = livetest::task(std::move(id));
    task.state = state;
    return task;
}

class TaskComposerFixture : public statetest::TaskActionFixture {
protected:
    TaskComposerFixture() { Motion::shared().setReduced(true); }
    ~TaskComposerFixture() override
    {
        m_window.reset();
        Motion::shared().setReduced(false);
    }

    // The window the views live in, shown and active so that focus and keys behave as on a desktop.
    QWidget& window()
    {
        if (!m_window) {
            m_window = std::make_unique<QWidget>();
            m_window->setPalette(Theme::palette(Scheme::light));
            m_window->setAutoFillBackground(true);
            auto* column = new QVBoxLayout(m_window.get());
            // Room above for a composer's pickers, which hang upwards from its text box.
            column->setContentsMargins(16, 260, 16, 16);
            column->setSpacing(16);
            column->setAlignment(Qt::AlignTop);
            m_window->resize(620, 720);
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        }
        return *m_window;
    }

    template <class View, class... Arguments>
    View& place(Arguments&&... arguments)
    {
        auto* view = new View(state(), std::forward<Arguments>(arguments)..., &window());
        // Shown by the layout as a host's child is, unless the view hid itself.
        static_cast<QVBoxLayout*>(window().layout())->addWidget(view);
        settle();
        fitWindow();
        return *view;
    }

    TaskComposer& composer(const std::string& id, ComposerMode mode)
    {
        auto& placed = place<TaskComposer>(id);
        placed.setMode(mode);
        settle();
        return placed;
    }

    static ComposerTextBox& textBox(TaskComposer& composer)
    {
        auto* box = composer.findChild<ComposerTextBox*>(QStringLiteral("composerText"));
        if (!box)
            throw std::runtime_error("no text box");
        return *box;
    }

    // Types into the composer's text box as a person would, with the keyboard.
    void type(TaskComposer& target, const QString& text)
    {
        target.setFocused(true);
        QTest::keyClicks(&textBox(target), text);
        settle();
    }

    void press(TaskComposer& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&textBox(target), key, modifiers);
        settle();
    }

    template <class T = QAbstractButton>
    static T& child(QWidget& parent, const char* name)
    {
        auto* found = parent.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }

    void click(QWidget& parent, const char* name)
    {
        QTest::mouseClick(&child(parent, name), Qt::LeftButton);
        settle();
    }

    std::string draftOf(const std::string& id)
    {
        const auto found = state().composer().composerDrafts().find(id);
        return found == state().composer().composerDrafts().end() ? std::string() : found->second;
    }

    // Lets queued refreshes run.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Tall enough for every view at its own height, so none is squeezed.
    void fitWindow()
    {
        window().layout()->activate();
        const int height = window().layout()->totalHeightForWidth(window().width());
        window().resize(window().width(), std::max(720, height));
        settle();
    }

    // Draws the whole window (pickers float in it) in both schemes.
    void renderWindow(const QString& name)
    {
        fitWindow();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            const QImage image = window().grab().toImage();
            EXPECT_TRUE(image.save(renderPath(name + QStringLiteral("-") + QString::fromLatin1(schemeName(scheme)))));
        }
        window().setPalette(Theme::palette(Scheme::light));
    }

private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace composertest
