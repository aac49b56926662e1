#include "MarkdownFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace markdowntest {
namespace {

class WebLinks : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// A preview between two fields of an active window, as a person tabbing through a page meets it.
class MarkdownKeyboardTest : public MarkdownFixture {
protected:
    MarkdownPreview& between(const QString& source)
    {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        m_before = new QLineEdit(m_window.get());
        m_shown = new MarkdownPreview(&state(), m_window.get());
        m_after = new QLineEdit(m_window.get());
        column->addWidget(m_before);
        column->addWidget(m_shown);
        column->addWidget(m_after);
        m_shown->setSource(source);
        m_window->resize(520, 400);
        m_window->show();
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 20000));
        m_before->setFocus(Qt::OtherFocusReason);
        return *m_shown;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // The text the focused view has selected, or a name for whatever else has the focus.
    std::string focused() const
    {
        QWidget* widget = QApplication::focusWidget();
        if (widget == m_before)
            return "before";
        if (widget == m_after)
            return "after";
        for (auto* view : m_shown->textViews())
            if (view == widget || view->viewport() == widget)
                return view->textCursor().selectedText().toStdString();
        return "elsewhere";
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_before = nullptr;
    QLineEdit* m_after = nullptr;
    MarkdownPreview* m_shown = nullptr;
};

TEST_F(MarkdownKeyboardTest, TabGoesFromLinkToLinkAndOnAfterTheLast)
{
    between("See WEB-12, then [the **full** notes](https://example.org/notes) and #API-3.\n\nNo link here.\n");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "WEB-12");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "the full notes") << "one link across its bold word";
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "#API-3");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "after");
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "#API-3");
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "the full notes");
}

TEST_F(MarkdownKeyboardTest, ReturnOpensTheSelectedLinkByTheRulesOfAClick)
{
    WebLinks web;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    between("Read [the docs](https://example.org/Docs), then WEB-12.\n");
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    EXPECT_NE(state().navigation().selectedTask(), "WEB-12");
    press(Qt::Key_Enter);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl("https://example.org/Docs")});
    EXPECT_EQ(state().navigation().selectedTask(), "WEB-12");
    state().openFocus("API-3");
    press(Qt::Key_Return);
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("WEB-12")) << "a task open in the full view is switched";
}

TEST_F(MarkdownKeyboardTest, ReturnWithoutASelectedLinkOpensNothing)
{
    between("Plain words, then WEB-12.\n");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "WEB-12");
    MarkdownPreviewText* view = m_shown->textViews().front();
    QTextCursor partly = view->textCursor();
    partly.setPosition(partly.selectionStart() + 1, QTextCursor::KeepAnchor);
    view->setTextCursor(partly);
    press(Qt::Key_Return);
    EXPECT_NE(state().navigation().selectedTask(), "WEB-12");
}

// A link far down a long text, in the same stretch, is scrolled into sight when Tab reaches it.
TEST_F(MarkdownKeyboardTest, ALinkReachedWithTabComesIntoSight)
{
    QString source = QStringLiteral("Start WEB-12.\n\n");
    for (int n = 0; n < 40; ++n)
        source += QStringLiteral("Filler paragraph %1 without any link in it at all.\n\n").arg(n);
    source += QStringLiteral("End API-3.\n");
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* preview = new MarkdownPreview(&state());
    area.setWidget(preview);
    preview->setSource(source);
    area.resize(520, 300);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area, 20000));
    ASSERT_TRUE(waitUntil([&] { return preview->isComplete(); }));
    ASSERT_EQ(preview->textViews().size(), 1U);
    MarkdownPreviewText* view = preview->textViews().back();
    view->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(view->textCursor().selectedText().toStdString(), "WEB-12");
    press(Qt::Key_Tab);
    ASSERT_EQ(view->textCursor().selectedText().toStdString(), "API-3");
    ASSERT_TRUE(waitUntil([&] {
        QTextCursor start = view->textCursor();
        start.setPosition(start.selectionStart());
        const QPoint shown = view->viewport()->mapTo(area.viewport(), view->cursorRect(start).center());
        return area.viewport()->rect().contains(shown);
    }));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace markdowntest

#include "MarkdownPreviewKeyboardTests.moc"
