#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr int sheetPadding = 20;
constexpr int sheetSpacing = 12;
constexpr double titleSize = 14;
constexpr double explanationSize = 12;

bool isReturn(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

RequestReviewSheet::RequestReviewSheet(std::string taskID, Send send, QWidget* parent)
    : QDialog(parent),
      m_taskID(std::move(taskID)),
      m_sendFocus(std::move(send)),
      m_field(new QPlainTextEdit(this)),
      m_buttons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("requestReview"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Request review"));
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding);
    layout->setSpacing(sheetSpacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new ThemedLabel(QStringLiteral("Request a review of ") + QString::fromStdString(m_taskID), Theme::text,
                                  Theme::font(titleSize, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("requestReview.title"));
    title->setTextFormat(Qt::PlainText);
    auto* explanation = new ThemedLabel(
        QStringLiteral("The review agent runs one more round and looks at this first. Approvals already given stay."),
        Theme::textMuted, Theme::font(explanationSize), this);
    explanation->setWordWrap(true);
    explanation->setFixedWidth(sheetWidth - 2 * sheetPadding);

    m_field->setObjectName(QStringLiteral("requestReview.focus"));
    m_field->setPlaceholderText(QStringLiteral("What should it look for? e.g. check security"));
    m_field->setTabChangesFocus(true);
    m_field->setFixedWidth(sheetWidth - 2 * sheetPadding);
    m_field->installEventFilter(this);

    m_cancel = m_buttons->addButton(QDialogButtonBox::Cancel);
    m_send = m_buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    m_send->setObjectName(QStringLiteral("requestReview.send"));
    m_cancel->setObjectName(QStringLiteral("requestReview.cancel"));
    m_send->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &RequestReviewSheet::submit);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QPlainTextEdit::textChanged, this, &RequestReviewSheet::followFocus);

    layout->addWidget(title);
    layout->addWidget(explanation);
    layout->addWidget(m_field);
    layout->addWidget(m_buttons);
    followFocus();
    m_field->setFocus();
}

QString RequestReviewSheet::focusText() const
{
    return m_field->toPlainText();
}

void RequestReviewSheet::setFocusText(const QString& text)
{
    m_field->setPlainText(text);
}

bool RequestReviewSheet::sendable() const
{
    return !focusText().trimmed().isEmpty();
}

void RequestReviewSheet::submit()
{
    if (!sendable())
        return;
    if (m_sendFocus(focusText().toStdString()))
        accept();
}

bool RequestReviewSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress && isReturn(static_cast<QKeyEvent&>(*event))) {
        submit();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RequestReviewSheet::followFocus()
{
    m_send->setEnabled(sendable());
    fitField();
}

void RequestReviewSheet::fitField()
{
    const QFontMetrics metrics(m_field->font());
    const int lines = std::clamp(static_cast<int>(m_field->document()->size().height()), fewestLines, mostLines);
    const int frame = 2 * m_field->frameWidth() + static_cast<int>(2 * m_field->document()->documentMargin());
    m_field->setFixedHeight(lines * metrics.lineSpacing() + frame);
}
