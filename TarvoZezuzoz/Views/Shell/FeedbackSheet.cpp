#include "FeedbackSheet.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

struct KindRow {
    FeedbackSheet::Kind kind;
    const char* name;
    const char* label;
};

constexpr std::array kindRows{KindRow{FeedbackSheet::Kind::bug, "feedback.bug", "Bug"},
                              KindRow{FeedbackSheet::Kind::idea, "feedback.idea", "Idea"},
                              KindRow{FeedbackSheet::Kind::other, "feedback.other", "Other"}};

} // namespace

FeedbackSheet::FeedbackSheet(Hooks hooks, QWidget* parent) : QDialog(parent), m_hooks(std::move(hooks)), m_kinds(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("FeedbackSheet"));
    setWindowTitle(QStringLiteral("Send Feedback"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(new ThemedLabel(QStringLiteral("Send Feedback"), Theme::text, Theme::font(15, QFont::DemiBold), this));

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(4);
    for (std::size_t index = 0; index < kindRows.size(); ++index) {
        auto* button = new QPushButton(QString::fromLatin1(kindRows[index].label), this);
        button->setObjectName(QString::fromLatin1(kindRows[index].name));
        button->setCheckable(true);
        button->setChecked(index == 0);
        m_kinds->addButton(button, int(index));
        kinds->addWidget(button);
    }
    kinds->addStretch(1);
    column->addLayout(kinds);

    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("feedback.message"));
    m_message->setPlaceholderText(QStringLiteral("What happened, or what would you like?"));
    column->addWidget(m_message, 1);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("feedback.email"));
    m_email->setPlaceholderText(QStringLiteral("Email for a reply (optional)"));
    column->addWidget(m_email);
    m_screenshot = new QCheckBox(QStringLiteral("Attach a picture of the window"), this);
    m_screenshot->setObjectName(QStringLiteral("feedback.screenshot"));
    m_screenshot->setChecked(true);
    column->addWidget(m_screenshot);

    QString screen = QStringLiteral("Screen: ");
    screen += m_hooks.lastScreen.value_or(QStringLiteral("none yet"));
    auto* footer = new ThemedLabel(screen, Theme::textMuted, Theme::font(11), this);
    footer->setObjectName(QStringLiteral("feedback.screen"));
    column->addWidget(footer);
    m_problem = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(12), this, QStringLiteral("feedback.problem"));
    column->addWidget(m_problem);

    auto* buttons = new QDialogButtonBox(this);
    m_send = buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    m_send->setObjectName(QStringLiteral("feedback.send"));
    QAbstractButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("feedback.cancel"));
    column->addWidget(buttons);
    connect(m_send, &QAbstractButton::clicked, this, &FeedbackSheet::trySend);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_message, &QPlainTextEdit::textChanged, this, &FeedbackSheet::refresh);
    refresh();
}

FeedbackSheet::Draft FeedbackSheet::draft() const
{
    Draft draft;
    draft.kind = kindRows[std::size_t(std::max(0, m_kinds->checkedId()))].kind;
    draft.message = m_message->toPlainText();
    draft.email = m_email->text();
    draft.attachScreenshot = m_screenshot->isChecked();
    return draft;
}

void FeedbackSheet::refresh()
{
    m_send->setEnabled(m_hooks.canSend && draft().canSend());
    if (!m_hooks.canSend)
        m_problem->setText(QStringLiteral("Feedback goes out with error reports, which are switched off."));
}

void FeedbackSheet::trySend()
{
    const Draft note = draft();
    if (!m_hooks.canSend || !note.canSend())
        return;
    const std::optional<QByteArray> picture = note.attachScreenshot && m_hooks.screenshot ? m_hooks.screenshot() : std::nullopt;
    if (!m_hooks.send || !m_hooks.send(note, picture)) {
        m_problem->setText(QStringLiteral("Couldn't send your feedback. It is still here; try again in a moment."));
        return;
    }
    emit sent();
    accept();
}
