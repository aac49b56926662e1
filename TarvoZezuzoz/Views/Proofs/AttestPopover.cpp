#include "AttestPopover.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/GrowingTextField.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int attestPadding = 14;


} // namespace

AttestPopover::AttestPopover(AppState& state, std::string taskID, std::size_t index, std::string text, QWidget* parent)
    : QWidget(parent, Qt::Popup),
      m_state(state),
      m_taskID(std::move(taskID)),
      m_index(index),
      m_text(std::move(text)),
      m_field(new QPlainTextEdit(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_attest(new QPushButton(tr("Attest"), this))
{
    setObjectName(QStringLiteral("AttestPopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(formWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(attestPadding, attestPadding, attestPadding, attestPadding);
    column->setSpacing(10);
    column->setSizeConstraint(QLayout::SetFixedSize);
    const int inner = formWidth - 2 * attestPadding;
    auto* title = new ThemedLabel(tr("Attest to this yourself"), Theme::text, Theme::font(12.5, QFont::DemiBold), this);
    column->addWidget(title);
    auto* explanation = ThemedLabel::wrapped(tr("It counts as proven, signed off by you instead of the agent."), Theme::textMuted,
                                             Theme::font(11.5), this);
    explanation->setFixedWidth(inner);
    column->addWidget(explanation);
    m_field->setObjectName(QStringLiteral("attest.reason"));
    m_field->setPlaceholderText(tr("Reason (optional)"));
    m_field->setTabChangesFocus(true);
    m_field->setFixedWidth(inner);
    m_field->setPlainText(QString::fromStdString(m_state.popovers().attestReason()));
    m_field->installEventFilter(this);
    column->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("attest.cancel"));
    m_attest->setObjectName(QStringLiteral("attest.confirm"));
    m_cancel->setAutoDefault(false);
    m_attest->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_attest);
    column->addLayout(buttons);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        m_state.popovers().setAttestReason(m_field->toPlainText().toStdString());
        fitField();
    });
    connect(&m_state.popovers(), &TaskPopovers::changed, this, &AttestPopover::followReason);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_attest, &QPushButton::clicked, this, &AttestPopover::confirm);
    fitField();
}

void AttestPopover::showBeside(const QRect& anchor)
{
    adjustSize();
    QPoint place(anchor.left() - width() - 4, anchor.center().y() - height() / 2);
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect room = screen->availableGeometry();
        if (place.x() < room.left())
            place.setX(anchor.right() + 4);
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(place);
    show();
    m_field->setFocus();
}

void AttestPopover::confirm()
{
    AppState& state = m_state;
    if (!state.operations().attest(m_taskID, m_index, m_text, state.popovers().attestReason()))
        return;
    // The app state closes the form: the row that opened it follows `attestingItem`.
    state.popovers().setAttestingItem(std::nullopt);
    state.popovers().setAttestReason({});
}

void AttestPopover::followReason()
{
    const QString reason = QString::fromStdString(m_state.popovers().attestReason());
    if (m_field->toPlainText() != reason) {
        m_field->setPlainText(reason);
        m_field->moveCursor(QTextCursor::End);
    }
}

void AttestPopover::fitField()
{
    GrowingTextField::fit(*m_field, fewestLines, mostLines);
}

bool AttestPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<QKeyEvent&>(*event);
        if (GrowingTextField::isPlainReturn(key)) {
            confirm();
            return true;
        }
        if (key.key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AttestPopover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void AttestPopover::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 10, Theme::cardBG, Theme::stroke);
}
