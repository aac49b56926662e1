#pragma once

// A Markdown preview over an app state in demo mode with tasks the test chooses, drawn offscreen.

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

namespace markdowntest {

inline ZezuzozTask taskWithId(std::string id)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = "Task " + task.id;
    return task;
}

class MarkdownFixture : public statetest::StateFixture {
protected:
    void SetUp() override { state().setTasks({taskWithId("WEB-12"), taskWithId("API-3")}); }

    // A preview of the source, shown at a fixed width.
    MarkdownPreview& preview(const QString& source, bool withState = true)
    {
        m_preview = std::make_unique<MarkdownPreview>(withState ? &state() : nullptr);
        m_preview->setPalette(Theme::palette(Scheme::light));
        m_preview->setSource(source);
        m_preview->resize(520, 400);
        m_preview->show();
        return *m_preview;
    }

    // The text of every document of the preview, stretches joined by a line break.
    QString shownText() const
    {
        QStringList texts;
        for (auto* view : m_preview->textViews())
            texts.push_back(view->document()->toPlainText());
        return texts.join(u'\n');
    }

    // Every anchor of the preview's documents, in order.
    QStringList anchors() const
    {
        QStringList found;
        for (auto* view : m_preview->textViews())
            for (auto block = view->document()->begin(); block.isValid(); block = block.next())
                for (auto run = block.begin(); !run.atEnd(); ++run)
                    if (run.fragment().charFormat().isAnchor())
                        found.push_back(run.fragment().charFormat().anchorHref());
        return found;
    }

    // The character format at the first occurrence of `text` in the first document holding it.
    QTextCharFormat formatAt(const QString& text) const
    {
        for (auto* view : m_preview->textViews()) {
            const QTextCursor found = view->document()->find(text);
            if (!found.isNull()) {
                QTextCursor inside(view->document());
                inside.setPosition(found.selectionStart() + 1);
                return inside.charFormat();
            }
        }
        return {};
    }

    // Clicks the middle of the first occurrence of `text` in the preview.
    bool clickOn(const QString& text)
    {
        for (auto* view : m_preview->textViews()) {
            const QTextCursor found = view->document()->find(text);
            if (found.isNull())
                continue;
            QTextCursor middle(view->document());
            middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
            const QPoint point = view->cursorRect(middle).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
            return true;
        }
        return false;
    }

    std::unique_ptr<MarkdownPreview> m_preview;
};

} // namespace markdowntest
