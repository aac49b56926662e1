#pragma once

// The task page's shared blocks drawn offscreen over a demo app state: buttons in their forms,
// sign-off rows, sections, peeks and the discussion. Motion is reduced unless a test turns it on, so
// every look lands at once; waits for animations use deadlines.

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskPeeks.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace taskblockstest {

using namespace SymbolLiterals;

// Runs the event loop until `done` holds or the deadline passes; returns whether it held.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline Agent person(std::string name, std::optional<std::string> login)
{
    Agent made;
    made.name = std::move(name);
    made.isHuman = true;
    made.color = ColorPair::fromHex(0x5B8DEF, 0x4C7BD9);
    made.github = std::move(login);
    return made;
}

inline Comment comment(Agent author, std::string text, std::string when = "5m",
                       std::optional<std::string> anchor = std::nullopt)
{
    Comment made;
    made.author = std::move(author);
    made.text = std::move(text);
    made.when = std::move(when);
    made.anchor = std::move(anchor);
    return made;
}

inline void hover(QWidget& widget, bool entering)
{
    if (entering) {
        QEnterEvent enter(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), widget.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

// A column holding the widgets, with a margin, at a given width.
inline std::unique_ptr<QWidget> column(const std::vector<QWidget*>& widgets, int width, int spacing = 12)
{
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    holder->resize(width, holder->sizeHint().height());
    return holder;
}

class TaskBlocksFixture : public statetest::StateFixture {
protected:
    void SetUp() override
    {
        m_motionWasReduced = Motion::shared().reduced();
        Motion::shared().setReduced(true);
    }
    void TearDown() override { Motion::shared().setReduced(m_motionWasReduced); }

    // Shows the widget offscreen at the size and lets queued work run.
    static void showAt(QWidget& widget, QSize size)
    {
        widget.setPalette(Theme::palette(Scheme::light));
        widget.resize(size);
        widget.show();
        QCoreApplication::processEvents();
    }

    // Clicks the middle of the text in a Markdown preview's laid-out documents.
    static bool clickOnText(MarkdownPreview& preview, const QString& text)
    {
        for (auto* view : preview.textViews()) {
            const QTextCursor found = view->document()->find(text);
            if (found.isNull())
                continue;
            QTextCursor middle(view->document());
            middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(middle).center());
            return true;
        }
        return false;
    }

    static bool isLinkAt(MarkdownPreview& preview, const QString& text)
    {
        for (auto* view : preview.textViews()) {
            QTextCursor found = view->document()->find(text);
            if (found.isNull())
                continue;
            QTextCursor inside(view->document());
            inside.setPosition(found.selectionStart() + 1);
            return inside.charFormat().isAnchor() && !inside.charFormat().anchorHref().isEmpty();
        }
        return false;
    }

private:
    bool m_motionWasReduced = false;
};

} // namespace taskblockstest
