#pragma once

// The main window with the composer open, offscreen: in demo mode on the sample organisation or
// signed in to the fake factory over real sockets. Keys go to the real widgets, and the window is
// active so the window's Ctrl+Return command reaches them.

#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/Text/MarkdownEditor.h>
#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>
#include <TarvoZezuzoz/Views/Compose/ComposeButton.h>
#include <TarvoZezuzoz/Views/Compose/ComposeView.h>
#include <TarvoZezuzoz/Views/Compose/ZezuzozReadingPanel.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QComboBox>
#include <QTextEdit>

namespace composetest {

using livetest::waitUntil;

class ComposerWindowFixture : public shelltest::ShellFixture {
protected:
    // Opens the composer in an active window of that size.
    ComposeView& composer(QSize size = {1600, 900})
    {
        window(size);
        if (!state().composer().isComposing())
            state().composer().startCompose();
        settle();
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window(), 20000));
        auto* view = find<ComposeView>(QStringLiteral("ComposeView"));
        if (!view)
            throw std::runtime_error("the composer is not shown");
        view->flush();
        return *view;
    }

    QTextEdit& title() { return *composer().titleField(); }
    MarkdownTextView& brief() { return *composer().briefEditor()->textView(); }

    // Lets the composer catch up with the state.
    void catchUp()
    {
        settle();
        if (auto* view = find<ComposeView>(QStringLiteral("ComposeView")))
            view->flush();
        // Lays out what the rebuild changed.
        QCoreApplication::processEvents();
    }

    void typeInto(QWidget& widget, const QString& text)
    {
        widget.setFocus();
        QTest::keyClicks(&widget, text);
        catchUp();
    }

    void pressSend(QWidget& widget)
    {
        QTest::keyClick(&widget, Qt::Key_Return, Qt::ControlModifier);
        catchUp();
    }

    template <class T = QWidget>
    T* inPanel(const QString& name)
    {
        return composer().readingPanel()->findChild<T*>(name);
    }

    QString panelText(const QString& name)
    {
        auto* label = inPanel<QLabel>(name);
        return label ? label->text() : QString();
    }

    QString toastText() { return state().toast() ? QString::fromStdString(state().toast()->text) : QString(); }
};

} // namespace composetest
