#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>

#include <TarvoZezuzoz/Components/GrowingTextField.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr int reviewSheetPadding = 20;
constexpr int reviewSheetSpacing = 12;
constexpr double reviewSheetTitleSize = 14;
constexpr double reviewSheetExplanationSize = 12;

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
    layout->setContentsMargins(reviewSheetPadding, reviewSheetPadding, reviewSheetPadding, reviewSheetPadding);
    layout->setSpacing(reviewSheetSpacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new ThemedLabel(QStringLiteral("Request a review of ") + QString::fromStdString(m_taskID), Theme::text,
                                  Theme::font(reviewSheetTitleSize, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("requestReview.title"));
    title->setTextFormat(Qt::PlainText);
    auto* explanation = ThemedLabel::wrapped(
        QStringLiteral("The review agent runs one more round and looks at this first. Approvals already given stay."),
        Theme::textMuted, Theme::font(reviewSheetExplanationSize), this);
    explanation->setFixedWidth(sheetWidth - 2 * reviewSheetPadding);

    m_field->setObjectName(QStringLiteral("requestReview.focus"));
    m_field->setPlaceholderText(QStringLiteral("What should it look for? e.g. check security"));
    m_field->setTabChangesFocus(true);
    m_field->setFixedWidth(sheetWidth - 2 * reviewSheetPadding);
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
    if (watched == m_field && event->type() == QEvent::KeyPress && GrowingTextField::isPlainReturn(static_cast<QKeyEvent&>(*event))) {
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
    GrowingTextField::fit(*m_field, fewestLines, mostLines);
}
