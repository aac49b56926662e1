#include "WaiveCheckSheet.h"

#include <TarvoZezuzoz/Components/GrowingTextField.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

constexpr int waivePadding = 18;


} // namespace

WaiveCheckSheet::WaiveCheckSheet(const std::string& command, const std::string& reason, Waive waive, QWidget* parent)
    : QDialog(parent),
      m_waiveWith(std::move(waive)),
      m_field(new QPlainTextEdit(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_waive(new QPushButton(tr("Waive"), this))
{
    setObjectName(QStringLiteral("waiveCheck"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Waive a check"));
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(waivePadding, waivePadding, waivePadding, waivePadding);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int inner = sheetWidth - 2 * waivePadding;

    auto* title = new ThemedLabel({}, Theme::text, Theme::font(14, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("waiveCheck.title"));
    title->setTextFormat(Qt::RichText);
    title->setText(tr("Waive %1?").arg(QStringLiteral("<code>") + QString::fromStdString(command).toHtmlEscaped() + QStringLiteral("</code>")));
    title->setWordWrap(true);
    title->setFixedWidth(inner);
    layout->addWidget(title);
    auto* explanation = ThemedLabel::wrapped(
        tr("It wasn't run (%1). Say why it's fine to merge without it; the note goes on the task.").arg(QString::fromStdString(reason)),
        Theme::textMuted, Theme::font(12), this, QStringLiteral("waiveCheck.explanation"));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setFixedWidth(inner);
    layout->addWidget(explanation);

    m_field->setObjectName(QStringLiteral("waiveCheck.note"));
    m_field->setPlaceholderText(tr("e.g. CI runs xcodebuild on every PR"));
    m_field->setTabChangesFocus(true);
    m_field->setFixedWidth(inner);
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("waiveCheck.cancel"));
    m_waive->setObjectName(QStringLiteral("waiveCheck.waive"));
    m_cancel->setAutoDefault(false);
    m_waive->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_waive);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_waive, &QPushButton::clicked, this, &WaiveCheckSheet::submit);
    connect(m_field, &QPlainTextEdit::textChanged, this, &WaiveCheckSheet::followNote);
    followNote();
    m_field->setFocus();
}

void WaiveCheckSheet::submit()
{
    const std::optional<std::string> note = ProofRules::waiverNote(m_field->toPlainText().toStdString());
    if (note && m_waiveWith(*note))
        accept();
}

bool WaiveCheckSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress && GrowingTextField::isPlainReturn(static_cast<QKeyEvent&>(*event))) {
        submit();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WaiveCheckSheet::followNote()
{
    m_waive->setEnabled(ProofRules::waiverNote(m_field->toPlainText().toStdString()).has_value());
    GrowingTextField::fit(*m_field, fewestLines, mostLines);
}
