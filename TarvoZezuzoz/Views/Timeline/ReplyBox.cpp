#include "ReplyBox.h"

#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReplyBox::ReplyBox(const QString& draft, QWidget* parent)
    : QWidget(parent), m_field(new QPlainTextEdit(this)), m_send(new QPushButton(tr("Reply"), this))
{
    setObjectName(QStringLiteral("timeline.replyBox"));
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_field->setObjectName(QStringLiteral("timeline.replyField"));
    m_field->setPlaceholderText(tr("Reply…"));
    m_field->setFont(Theme::font(13));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->viewport()->setAutoFillBackground(false);
    Theme::clearBase(*m_field);
    m_field->document()->setDocumentMargin(8);
    m_field->setPlainText(draft);
    m_field->installEventFilter(this);
    column->addWidget(m_field, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("timeline.replyCancel"));
    cancel->setFlat(true);
    m_send->setObjectName(QStringLiteral("timeline.replySend"));
    m_send->setToolTip(tr("Reply (Ctrl+Return)"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &ReplyBox::cancelled);
    connect(m_send, &QPushButton::clicked, this, &ReplyBox::sendAsked);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        followText();
        emit edited(text());
    });
    followText();
}

QString ReplyBox::text() const
{
    return m_field->toPlainText();
}

void ReplyBox::setText(const QString& text)
{
    if (text != m_field->toPlainText())
        m_field->setPlainText(text);
}

void ReplyBox::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void ReplyBox::followText()
{
    m_send->setEnabled(!TaskComposerRules::sendableText(text()).isEmpty());
}

ComposerSubmit ReplyBox::composerSubmit() const
{
    ComposerSubmit submit{tr("Send Reply"), {}};
    if (!TaskComposerRules::sendableText(text()).isEmpty())
        submit.send = [box = const_cast<ReplyBox*>(this)] { emit box->sendAsked(); };
    return submit;
}

bool ReplyBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plainReturn = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
        if (plainReturn) {
            emit sendAsked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The field's own background and its accent border: the field itself is drawn without a frame.
void ReplyBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(m_field->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(shape, Theme::editorBG.in(*this));
    QColor border = Theme::accent.in(*this);
    border.setAlphaF(0.5F);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}
