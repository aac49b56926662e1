#include <TarvoZezuzoz/Views/Sessions/NativePromptCard.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>
#include <TarvoZezuzoz/Models/Sessions/NativePromptOptions.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double optionRadius = 7;
constexpr int optionHeight = 28;
constexpr double optionQuietFill = 0.14;

ThemeColor optionTint(NativePromptOptions::Role role)
{
    switch (role) {
    case NativePromptOptions::Role::cancel:
        return Theme::State::cancelled;
    case NativePromptOptions::Role::accept:
        return Theme::accent;
    case NativePromptOptions::Role::neutral:
        break;
    }
    return Theme::State::backlog;
}

// One answer: a filled button for "yes", a tinted one otherwise, with a spinner while it is sent.
class PromptOptionButton final : public QAbstractButton {
public:
    PromptOptionButton(const Wire::PromptOption& option, bool sending)
        : m_tint(optionTint(NativePromptOptions::role(option))), m_filled(NativePromptOptions::filled(option))
    {
        setObjectName(QStringLiteral("promptOption"));
        setText(QString::fromStdString(option.label));
        setFont(Theme::font(12.5, QFont::DemiBold));
        setFixedHeight(optionHeight);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(5);
        if (sending) {
            auto* spinner = new Spinner(10);
            spinner->setObjectName(QStringLiteral("promptSpinner"));
            row->addWidget(spinner);
        }
        auto* title = new ThemedLabel(text(), m_filled ? Theme::onAccent : m_tint, font());
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title);
    }

    QSize sizeHint() const override { return {layout()->sizeHint().width(), optionHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(Theme::disabledOpacity);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), optionRadius, optionRadius);
        painter.fillPath(shape, NativePanel::faded(m_tint, *this, m_filled ? 1 : optionQuietFill));
    }

private:
    ThemeColor m_tint;
    bool m_filled;
};

} // namespace

NativePromptCard::NativePromptCard(Wire::SessionEventPrompt prompt, std::optional<std::string> answering, bool readOnly, Send send,
                                   AppState* state, QWidget* parent)
    : QWidget(parent), m_prompt(std::move(prompt)), m_answering(std::move(answering)), m_readOnly(readOnly), m_send(std::move(send))
{
    setObjectName(QStringLiteral("promptCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    const bool permission = m_prompt.kind == Wire::PromptKind::permission;
    title->addWidget(new SymbolView(permission ? "hand.raised.fill"_symbol : "questionmark.bubble.fill"_symbol, Theme::text, 13),
                     0, Qt::AlignTop);
    auto* text = ThemedLabel::wrapped(QString::fromStdString(m_prompt.text), Theme::text, Theme::font(13, QFont::DemiBold), nullptr, QStringLiteral("promptText"));
    text->setTextFormat(Qt::PlainText);
    title->addWidget(text, 1);
    column->addLayout(title);
    if (m_prompt.options.empty())
        return;
    auto* options = new QHBoxLayout;
    options->setSpacing(8);
    for (const Wire::PromptOption& option : m_prompt.options)
        options->addWidget(makeButton(option));
    options->addStretch(1);
    column->addLayout(options);
    if (state)
        connect(&state->script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) { demoPosted(name, object); });
}

bool NativePromptCard::answersEnabled() const
{
    return !m_answering && !m_readOnly;
}

QWidget* NativePromptCard::makeButton(const Wire::PromptOption& option)
{
    auto* button = new PromptOptionButton(option, m_answering == option.key);
    button->setEnabled(answersEnabled());
    connect(button, &QAbstractButton::clicked, this, [this, key = option.key] { m_send(key); });
    switch (NativePromptOptions::role(option)) {
    case NativePromptOptions::Role::cancel:
        addShortcut(button, Qt::Key_Escape);
        break;
    case NativePromptOptions::Role::accept:
        addShortcut(button, Qt::Key_Return);
        addShortcut(button, Qt::Key_Enter);
        break;
    case NativePromptOptions::Role::neutral:
        break;
    }
    m_buttons.push_back(button);
    return button;
}

// The keys answer from anywhere in the window; a disabled button ignores them.
void NativePromptCard::addShortcut(QAbstractButton* button, Qt::Key key)
{
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setEnabled(button->isEnabled());
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

void NativePromptCard::demoPosted(const QString& name, const QVariant& object)
{
    if (!isVisible())
        return;
    const std::optional<QStringList> words = NativeDemoStep::step(name, object, QStringLiteral("key"));
    if (words && words->size() >= 2 && !m_answering)
        m_send(words->at(1).toStdString());
}

void NativePromptCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, NativePanel::faded(Theme::State::awaitingApproval, *this, 0.1));
    painter.setPen(QPen(NativePanel::faded(Theme::State::awaitingApproval, *this, 0.4), 1));
    painter.drawPath(shape);
}
