#include "ComposerTextBox.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <cmath>
#include <optional>

namespace {

std::optional<ComposerKey> composerKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
        return ComposerKey::up;
    case Qt::Key_Down:
        return ComposerKey::down;
    case Qt::Key_Tab:
        return ComposerKey::tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Return and Ctrl+Return keep their own meanings: a line break, the window's command.
        if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            return std::nullopt;
        return ComposerKey::enter;
    case Qt::Key_Escape:
        return ComposerKey::escape;
    default:
        return std::nullopt;
    }
}

} // namespace

ComposerTextBox::ComposerTextBox(std::function<bool(ComposerKey)> onKey, QWidget* parent)
    : QPlainTextEdit(parent), m_onKey(std::move(onKey))
{
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::uiFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(false);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit edited(toPlainText());
    });
    fitHeight();
}

void ComposerTextBox::showText(const QString& text)
{
    if (toPlainText() == text)
        return;
    m_showing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_showing = false;
}

int ComposerTextBox::contentHeight() const
{
    const int lines = std::max(1, document()->lineCount());
    const QFontMetrics metrics(font());
    int wrapped = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        wrapped += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return metrics.lineSpacing() * std::max(lines, wrapped) + 4;
}

void ComposerTextBox::fitHeight()
{
    setFixedHeight(contentHeight());
}

QSize ComposerTextBox::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), contentHeight()};
}

QSize ComposerTextBox::minimumSizeHint() const
{
    return {0, contentHeight()};
}

void ComposerTextBox::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<ComposerKey> key = composerKey(*event); key && m_onKey && m_onKey(*key)) {
        event->accept();
        return;
    }
    // A Tab the pickers left moves the focus on, as in any form; it never types a tab.
    if (event->key() == Qt::Key_Tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::focusNextPrevChild(true);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    fitHeight();
}

void ComposerTextBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    emit focusTaken();
}

void ComposerTextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit focusGiven();
}
