#include <TarvoZezuzoz/Views/Sessions/NativeComposer.h>

#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
using namespace SymbolLiterals;

namespace {

constexpr int pickerRowHeight = 28;

// The round arrow that sends: in the accent colour once there is something to send.
class ComposerSendButton final : public QAbstractButton {
public:
    ComposerSendButton()
    {
        setObjectName(QStringLiteral("composerSend"));
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }
    void setReady(bool ready)
    {
        m_ready = ready;
        update();
    }
    bool ready() const { return m_ready; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!isEnabled())
            painter.setOpacity(Theme::disabledOpacity);
        const QColor colour = (m_ready ? Theme::accent : Theme::textFaint).in(*this);
        painter.drawPixmap(QPoint(1, 1), Icons::pixmap("arrow.up.circle.fill"_symbol, colour, 20, devicePixelRatioF()));
    }

private:
    bool m_ready = false;
};

// One command of the picker: its name, its help on one line, highlighted when selected.
class ComposerPickerRow final : public QAbstractButton {
public:
    ComposerPickerRow(const SlashCommands::Command& command, bool selected) : m_selected(selected)
    {
        setObjectName(QStringLiteral("pickerRow"));
        setText(QString::fromStdString(command.command));
        m_help = QString::fromStdString(command.help);
        setFixedHeight(pickerRowHeight);
        setCursor(Qt::PointingHandCursor);
    }
    bool selected() const { return m_selected; }
    const QString& help() const { return m_help; }

    QSize sizeHint() const override { return {320, pickerRowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, Theme::fillSelected.in(*this));
        }
        const QFont commandFont = Theme::monospacedFont(12.5, QFont::DemiBold);
        const int commandWidth = QFontMetrics(commandFont).horizontalAdvance(text());
        painter.setFont(commandFont);
        painter.setPen(Theme::text.in(*this));
        painter.drawText(QRect(10, 0, commandWidth, height()), Qt::AlignVCenter, text());
        const QFont helpFont = Theme::font(12);
        const QRect helpArea(10 + commandWidth + 10, 0, std::max(0, width() - commandWidth - 30), height());
        painter.setFont(helpFont);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(helpArea, Qt::AlignVCenter,
                         QFontMetrics(helpFont).elidedText(m_help, Qt::ElideRight, helpArea.width()));
    }

private:
    bool m_selected;
    QString m_help;
};

std::optional<NativeComposerState::Key> composerKey(const QKeyEvent& event)
{
    using Key = NativeComposerState::Key;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return event.modifiers().testFlag(Qt::ShiftModifier) ? Key::shiftEnter : Key::enter;
    case Qt::Key_Up:
        return Key::up;
    case Qt::Key_Down:
        return Key::down;
    case Qt::Key_Tab:
        return Key::tab;
    default:
        return std::nullopt;
    }
}

} // namespace

NativeComposer::NativeComposer(std::string agent, bool readOnly, Send send, AppState* state, QWidget* parent)
    : QWidget(parent), m_state(std::move(agent), readOnly), m_sendInput(std::move(send)), m_app(state)
{
    setObjectName(QStringLiteral("nativeComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(0);
    m_picker = new NativePanel(NativeSurface{Theme::cardBG, 1, Theme::stroke, 1, 10});
    m_picker->setObjectName(QStringLiteral("composerPicker"));
    m_shadow = new QGraphicsDropShadowEffect(m_picker);
    m_shadow->setBlurRadius(10);
    m_shadow->setOffset(0, 3);
    m_picker->setGraphicsEffect(m_shadow);
    m_pickerRows = new QVBoxLayout(m_picker);
    m_pickerRows->setContentsMargins(4, 4, 4, 4);
    m_pickerRows->setSpacing(0);
    m_picker->hide();
    m_shadow->setColor(Theme::slabShadow.in(*this));
    column->addWidget(m_picker);
    column->addSpacing(6);
    column->addWidget(makeInputRow());
    if (state)
        connect(&state->script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) { demoPosted(name, object); });
    refresh();
}

QWidget* NativeComposer::makeInputRow()
{
    auto* box = new NativePanel(NativeSurface{Theme::cardBG, 1, Theme::stroke, 1, 10});
    box->setObjectName(QStringLiteral("composerBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    m_field = new QTextEdit;
    m_field->setObjectName(QStringLiteral("composerField"));
    m_field->setAcceptRichText(false);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(Theme::font(NativePanel::messageSize));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->document()->setDocumentMargin(0);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setPlaceholderText(m_state.placeholder());
    m_field->setEnabled(!m_state.readOnly());
    m_field->installEventFilter(this);
    connect(m_field, &QTextEdit::textChanged, this, &NativeComposer::textEdited);
    row->addWidget(m_field, 1, Qt::AlignBottom);
    auto* send = new ComposerSendButton;
    send->setEnabled(!m_state.readOnly());
    connect(send, &QAbstractButton::clicked, this, &NativeComposer::submit);
    m_send = send;
    row->addWidget(send, 0, Qt::AlignBottom);
    return box;
}

bool NativeComposer::pickerShown() const
{
    return m_picker->isVisibleTo(this);
}

void NativeComposer::submit()
{
    hand(m_state.submission());
}

// The text goes only when the input went out, so nothing typed is lost while offline.
void NativeComposer::hand(const std::optional<Wire::SessionInput>& input)
{
    if (!input || !m_sendInput(*input))
        return;
    m_state.sent();
    setText(QString());
}

void NativeComposer::pick(int row)
{
    hand(m_state.picked(row));
}

void NativeComposer::setText(const QString& text)
{
    m_state.setText(text);
    m_writing = true;
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
    m_writing = false;
    refresh();
}

void NativeComposer::textEdited()
{
    if (m_writing)
        return;
    m_state.setText(m_field->toPlainText());
    refresh();
}

void NativeComposer::refresh()
{
    static_cast<ComposerSendButton*>(m_send)->setReady(m_state.hasText());
    rebuildPicker();
    fitField();
}

void NativeComposer::rebuildPicker()
{
    const std::vector<SlashCommands::Command> matches = m_state.matches();
    // Later, since a tapped row is still handling its click.
    for (QAbstractButton* row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (std::size_t index = 0; index < matches.size(); ++index) {
        auto* row = new ComposerPickerRow(matches[index], int(index) == m_state.selected());
        connect(row, &QAbstractButton::clicked, this, [this, index] { pick(int(index)); });
        m_pickerRows->addWidget(row);
        row->show();
        m_rows.push_back(row);
    }
    m_picker->setVisible(!matches.empty());
}

// From one line to eight, then the field scrolls.
void NativeComposer::fitField()
{
    const int line = m_field->fontMetrics().lineSpacing();
    const int content = int(std::ceil(m_field->document()->size().height()));
    m_field->setFixedHeight(std::clamp(content, line, line * maximumLines));
}

bool NativeComposer::handleKey(QKeyEvent& event)
{
    const std::optional<NativeComposerState::Key> key = composerKey(event);
    if (!key)
        return false;
    const QString before = m_state.text();
    switch (m_state.press(*key)) {
    case NativeComposerState::KeyResult::passed:
        return false;
    case NativeComposerState::KeyResult::submit:
        submit();
        return true;
    case NativeComposerState::KeyResult::consumed:
        break;
    }
    if (m_state.text() != before)
        setText(m_state.text());
    else
        refresh();
    return true;
}

// The field's Return belongs to the composer, ahead of the window's answer shortcuts.
bool NativeComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (watched == m_field && event->type() == QEvent::KeyPress)
        return handleKey(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void NativeComposer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_shadow->setColor(Theme::slabShadow.in(*this));
}

void NativeComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_state.readOnly())
        m_field->setFocus();
}

// Scripted typing goes through even when read-only; a scripted send still obeys the submit rules.
void NativeComposer::demoPosted(const QString& name, const QVariant& object)
{
    if (!isVisible() || name != QLatin1String(NativeDemoStep::notice))
        return;
    const std::optional<QStringList> words = NativeDemoStep::words(object);
    if (!words)
        return;
    const QString& step = words->front();
    if (step == QLatin1String("type"))
        setText(words->mid(1).join(QLatin1Char(':')));
    else if (step == QLatin1String("send"))
        submit();
    else if (step == QLatin1String("down")) {
        m_state.moveDown();
        refresh();
    }
}
