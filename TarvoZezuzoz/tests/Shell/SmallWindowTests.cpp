// The screens of the smallest window the app allows, 720 by 620, in both schemes, and the task's
// time card and an agent's question at a common or full width: each screen whole. No sideways scroll bar, no button cut at a
// side, and every text either whole or ending with an ellipsis (its whole text in its tooltip).

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace shelltest;

// Texts shown cut without an ellipsis: a label on one line narrower than its text that does not
// end it with an ellipsis, a wrapped one shorter than its lines, or any label running past the
// edge of what holds it. Labels scrolled out of sight are not looked at.
QStringList cutTexts(QWidget& window)
{
    QStringList cut;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->visibleRegion().isEmpty() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || label->text().contains(QLatin1Char('\n')) || !label->pixmap().isNull())
            continue;
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        // Cut by an edge of what holds it: the window's or a column's.
        const int drawnWidth = label->wordWrap() ? label->width() : std::min(label->width(), textWidth);
        const bool atASide = label->visibleRegion().boundingRect().width() + 1 < drawnWidth;
        const auto* themed = qobject_cast<ThemedLabel*>(label);
        const bool endsItself = themed && (themed->elidedAtEnd() || themed->lineLimit() > 0);
        const int room = label->contentsRect().width() - 2 * label->margin();
        const bool inItself = !endsItself && (label->wordWrap() ? label->height() + 1 < label->heightForWidth(label->width()) : textWidth > room + 1);
        if (atASide || inItself)
            cut.append(label->objectName() + QStringLiteral(": ") + label->text());
    }
    return cut;
}

// Scroll areas that scroll sideways, and buttons that show only in part across their width. A
// diff's lines of code keep their own sideways scroll, as code is never wrapped.
QStringList sidewaysTrouble(QWidget& window)
{
    QStringList trouble;
    for (QScrollBar* bar : window.findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && bar->isVisibleTo(&window) && bar->maximum() > 0
            && bar->parentWidget()->parentWidget()->objectName() != QStringLiteral("diff.files"))
            trouble.append(QStringLiteral("sideways scroll under ") + bar->parentWidget()->parentWidget()->objectName());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QRegion shown = button->visibleRegion();
        if (button->isVisibleTo(&window) && !shown.isEmpty() && shown.boundingRect().width() < button->width())
            trouble.append(QStringLiteral("button cut at a side: ") + button->objectName() + QLatin1Char(' ') + button->text());
    }
    return trouble;
}

class SmallWindowTest : public ShellFixture {
protected:
    SmallWindowTest() { launch({"app", "-mock", "YES"}); }

    std::string taskIn(TaskState wanted)
    {
        for (const ZezuzozTask& task : state().taskSource().tasks())
            if (task.state == wanted)
                return task.id;
        ADD_FAILURE() << "no sample task in that state";
        return {};
    }

public:
    using ShellFixture::settle;
    using ShellFixture::state;

    void openTask(TaskState wanted)
    {
        state().openTask(taskIn(wanted));
        settle();
    }
    // Scrolls the task page to the label that reads `text`, any case.
    void scrollTo(const QString& text)
    {
        ASSERT_SOON((settle(), find<QScrollArea>(QStringLiteral("taskPage.scroll")) != nullptr));
        auto* area = find<QScrollArea>(QStringLiteral("taskPage.scroll"));
        for (QLabel* label : area->findChildren<QLabel*>())
            if (label->text().compare(text, Qt::CaseInsensitive) == 0)
                return area->ensureWidgetVisible(label, 0, 120);
        ADD_FAILURE() << "nothing reads " << text.toStdString();
    }
    void showTab(TaskPageTab tab)
    {
        ASSERT_SOON((settle(), find<TaskFocusView>(QStringLiteral("TaskFocusView")) != nullptr));
        find<TaskFocusView>(QStringLiteral("TaskFocusView"))->setTab(tab);
    }
};

struct Screen {
    const char* name;
    QSize size;
    std::function<void(SmallWindowTest&)> open;
};

TEST_F(SmallWindowTest, EveryScreenIsWholeAtTheSmallestWindowInBothSchemes)
{
    const Screen screens[] = {
        {"task-ready-to-merge", {720, 620},
         [](SmallWindowTest& test) {
             test.openTask(TaskState::reviewing);
             test.scrollTo(QStringLiteral("Ready to merge?"));
         }},
        {"task-changes", {720, 620},
         [](SmallWindowTest& test) {
             test.openTask(TaskState::reviewing);
             test.showTab(TaskPageTab::diff);
         }},
        {"task-building", {720, 620}, [](SmallWindowTest& test) { test.openTask(TaskState::building); }},
        {"task-building", {1440, 900}, [](SmallWindowTest& test) { test.openTask(TaskState::building); }},
        {"scratchpad-empty", {720, 620},
         [](SmallWindowTest& test) {
             test.state().notesAndDocs().setNotes({});
             test.state().setDestination(Destination(Destination::Kind::scratchpad));
         }},
        {"all-goals", {720, 620},
         [](SmallWindowTest& test) {
             test.state().setDestination(Destination(Destination::Kind::allGoals));
         }},
        {"composer", {720, 620}, [](SmallWindowTest& test) { test.state().composer().startCompose(); }},
        {"task-with-changes-since", {720, 620}, [](SmallWindowTest& test) { test.state().openTask("ATL-147"); }},
        {"task-with-changes-since", {1600, 1000}, [](SmallWindowTest& test) { test.state().openTask("ATL-147"); }},
    };
    for (const Screen& screen : screens) {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QString name = QStringLiteral("small-window-%1-%2x%3-%4")
                                     .arg(QLatin1String(screen.name))
                                     .arg(screen.size.width())
                                     .arg(screen.size.height())
                                     .arg(QLatin1String(schemeName(scheme)));
            SCOPED_TRACE(name.toStdString());
            window(screen.size).resize(screen.size);
            // The rail of factories shows, as it does for a person signed in to more than one.
            state().windowLayout().setZezuzozRailPreference(true);
            window().setPalette(Theme::palette(scheme));
            screen.open(*this);
            settle();
            EXPECT_SOON((settle(), cutTexts(window()).isEmpty())) << cutTexts(window()).join(QStringLiteral(" | ")).toStdString();
            EXPECT_SOON((settle(), sidewaysTrouble(window()).isEmpty())) << sidewaysTrouble(window()).join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(window().grab().save(renderPath(name)));
            state().closeFocus();
            state().setDestination(Destination(Destination::Kind::inbox));
            settle();
        }
    }
}

// An agent's question and the reply under it, at full width: the byline on one line, the question
// and the reply's words each as tall as the lines they show, so the reply's words follow the byline
// 2 points below and not a blank line later.
TEST_F(SmallWindowTest, TheQuestionAndItsReplyOnTheFullTaskPageAreAsTallAsTheirLines)
{
    window({1600, 1000}).resize(1600, 1000);
    state().openTask("ATL-160");
    settle();
    ASSERT_SOON((settle(), find<QLabel>(QStringLiteral("questionReplyByline")) != nullptr
                 && find<QLabel>(QStringLiteral("questionReplyByline"))->isVisibleTo(&window())));
    auto* byline = find<QLabel>(QStringLiteral("questionReplyByline"));
    auto* text = find<QLabel>(QStringLiteral("questionReplyText"));
    ASSERT_NE(text, nullptr);
    auto* question = find<QLabel>(QStringLiteral("questionText"));
    ASSERT_NE(question, nullptr);
    const int oneLine = byline->fontMetrics().height();
    EXPECT_SOON((settle(), byline->height() <= oneLine + 1)) << byline->height() << " for a line " << oneLine << " tall";
    // Each text as tall as its lines at the width it has: a taller one centres them in blank room.
    for (QLabel* label : {text, question})
        EXPECT_SOON((settle(), label->height() <= label->heightForWidth(label->width()) + 1))
            << label->objectName().toStdString() << ": " << label->height() << " for lines " << label->heightForWidth(label->width()) << " tall";
    const int gap = text->mapTo(&window(), QPoint()).y() - byline->mapTo(&window(), QPoint(0, byline->height())).y();
    EXPECT_LE(gap, 4) << "from the byline to the reply's words";
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        window().setPalette(Theme::palette(scheme));
        settle();
        EXPECT_TRUE(window().grab().save(renderPath(QStringLiteral("small-window-question-reply-1600x1000-") + QLatin1String(schemeName(scheme)))));
    }
}

// The requests page's detail at the smallest window, beside the rail of factories and without it:
// it scrolls only up and down, its buttons whole, and a ticket's two-line title keeps the bottom of
// its second line.
TEST_F(SmallWindowTest, TheRequestDetailScrollsOnlyDownAtTheSmallestWindowWithOrWithoutTheRail)
{
    for (const QSize size : {QSize(720, 620), QSize(1600, 1000)})
        for (const bool rail : {true, false})
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                const QString name = QStringLiteral("small-window-request-%1x%2-%3-%4")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(rail ? QStringLiteral("rail") : QStringLiteral("no-rail"))
                                         .arg(QLatin1String(schemeName(scheme)));
                SCOPED_TRACE(name.toStdString());
                window(size).resize(size);
                state().windowLayout().setZezuzozRailPreference(rail);
                window().setPalette(Theme::palette(scheme));
                state().demo().setSelectedIntake(std::string("req-mobile-logout"));
                state().setDestination(Destination(Destination::Kind::intake));
                ASSERT_SOON((settle(), find<QWidget>(QStringLiteral("ticket.MOB-231")) != nullptr));
                EXPECT_SOON((settle(), sidewaysTrouble(window()).isEmpty())) << sidewaysTrouble(window()).join(QStringLiteral(" | ")).toStdString();
                EXPECT_SOON((settle(), cutTexts(window()).isEmpty())) << cutTexts(window()).join(QStringLiteral(" | ")).toStdString();
                auto* title = find<ThemedLabel>(QStringLiteral("ticket.title"));
                ASSERT_NE(title, nullptr);
                // A plain wrapped label of the same words lays them out whole, descenders and all.
                QLabel whole(title->text());
                whole.setFont(title->font());
                whole.setWordWrap(true);
                const int width = title->contentsRect().width();
                EXPECT_GE(title->contentsRect().height(), whole.heightForWidth(width)) << "at " << width << " wide";
                EXPECT_GE(title->parentWidget()->height(), title->geometry().bottom() + 1) << "the row holds the title whole";
                EXPECT_TRUE(window().grab().save(renderPath(name)));
            }
}

} // namespace
