#include "PermissionPromptCard.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CardButton.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/Frame.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <TarvoKit/Wire/ClientMessage.h>

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr ThemeColor promptCardColor = Theme::State::awaitingApproval;

std::optional<std::string> promptTextEntry(const QVariantMap& details, const char* key)
{
    const auto found = details.find(QString::fromLatin1(key));
    if (found == details.end() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString().toStdString();
}

// The tool call's detail, selectable, in a box as tall as the detail at the box's width, up to 160,
// scrolling beyond that.
class PromptDetailBox final : public ReviewParts::Frame {
public:
    PromptDetailBox(const QString& detail, QWidget* parent) : Frame({Theme::fillSubtle, Theme::stroke, 8, std::nullopt}, parent)
    {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_text = ThemedLabel::filling(detail, Theme::text, Theme::monospacedFont(12), scroll);
        m_text->setObjectName(QStringLiteral("permission.detailText"));
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_text->setContentsMargins(10, 10, 10, 10);
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_text->setAutoFillBackground(false);
        scroll->setWidget(m_text);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(1, 1, 1, 1);
        fill->addWidget(scroll);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Frame::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const int inside = std::max(1, width() - 2);
        setFixedHeight(std::min(maxHeight, m_text->heightForWidth(inside) + 2));
    }

    static constexpr int maxHeight = 160;
    ThemedLabel* m_text;
};

} // namespace

PermissionPromptCard::PermissionPromptCard(AppState& state, std::string taskID, std::string role, Wire::Activity activity, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_role(std::move(role)), m_activity(std::move(activity)),
      m_prompt(m_activity.permission()), m_giveUp(new QTimer(this))
{
    setObjectName(QStringLiteral("permissionPromptCard"));
    auto* frame = new ReviewParts::Frame({Theme::cardBG, ReviewParts::faded(promptCardColor, 0.35), 12, promptCardColor}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(14);
    rows->addWidget(rolePill(), 0, Qt::AlignLeft);
    if (m_prompt) {
        rows->addWidget(promptBlock(*m_prompt));
    } else {
        const QString message = m_activity.message ? ReviewParts::qt(*m_activity.message) : tr("It's waiting for you in its session.");
        auto* text = ThemedLabel::filling(message, ReviewParts::faded(Theme::text, 0.85), Theme::font(13), frame);
        text->setObjectName(QStringLiteral("waiting.message"));
        rows->addWidget(text);
    }
    rows->addWidget(buttonRow());
    m_giveUp->setObjectName(QStringLiteral("permission.giveUp"));
    m_giveUp->setSingleShot(true);
    m_giveUp->setInterval(giveUpMilliseconds);
    connect(m_giveUp, &QTimer::timeout, this, [this] {
        m_sent.reset();
        updateButtons();
    });
    connect(&m_state.script(), &ScriptPlayer::posted, this,
            [this](const QString& name, const QVariant&, const QVariantMap& details) { takeDemo(name, details); });
    updateButtons();
}

QWidget* PermissionPromptCard::rolePill()
{
    auto* pill = new CapsuleBadge(ReviewParts::pillStyle({"hand.raised.fill", ReviewRules::rolePill(m_role), ReviewRules::Tone::awaitingApproval}, 22, 8));
    pill->setObjectName(QStringLiteral("permission.role"));
    return pill;
}

QWidget* PermissionPromptCard::promptBlock(const PermissionPrompt& prompt)
{
    auto* box = new QWidget;
    QBoxLayout* stack = bareColumn(box, 14);
    auto* wants = ThemedLabel::filling(ReviewParts::qt(ReviewRules::wantsToRun(prompt.tool, prompt.summary)), Theme::text, Theme::font(14, QFont::DemiBold), box);
    wants->setObjectName(QStringLiteral("permission.wants"));
    stack->addWidget(wants);
    if (prompt.detail) {
        auto* detailBox = new PromptDetailBox(ReviewParts::qt(*prompt.detail), box);
        detailBox->setObjectName(QStringLiteral("permission.detail"));
        stack->addWidget(detailBox);
    }
    if (prompt.warning) {
        auto* warning = new QWidget(box);
        warning->setObjectName(QStringLiteral("permission.warning"));
        QBoxLayout* warningRow = bareRow(warning, 6);
        warningRow->addWidget(new SymbolView("exclamationmark.triangle.fill"_symbol, Theme::warning, 12, warning), 0, Qt::AlignTop);
        warningRow->addWidget(ThemedLabel::filling(ReviewParts::qt(*prompt.warning), Theme::warning, Theme::font(12), warning), 1);
        stack->addWidget(warning);
    }
    return box;
}

QWidget* PermissionPromptCard::buttonRow()
{
    auto* box = new QWidget;
    QBoxLayout* buttons = bareRow(box, 8);
    if (m_prompt) {
        m_yes = new ReviewParts::CardButton(tr("Yes"), std::nullopt, {Theme::onAccent, Theme::accent, std::nullopt, Theme::font(13, QFont::Medium), 30, 14, 6, 0}, box);
        m_yes->setObjectName(QStringLiteral("permission.yes"));
        m_yes->setToolTip(tr("Allow it once in the session (1)"));
        connect(m_yes, &QAbstractButton::clicked, this, [this] { answer(Wire::PromptChoice::yes); });
        buttons->addWidget(m_yes);
        m_no = new ReviewParts::CardButton(tr("No"), std::nullopt, {Theme::text, Theme::fill, Theme::stroke, Theme::font(13, QFont::Medium), 30, 14, 6, 0}, box);
        m_no->setObjectName(QStringLiteral("permission.no"));
        m_no->setToolTip(tr("Deny it in the session (Esc)"));
        connect(m_no, &QAbstractButton::clicked, this, [this] { answer(Wire::PromptChoice::no); });
        buttons->addWidget(m_no);
    }
    buttons->addStretch(1);
    auto* open = new ReviewParts::CardButton(tr("Open session"), "terminal"_symbol, {Theme::text, Theme::fill, Theme::stroke, Theme::font(12.5), 30, 10, 5, 10.5}, box);
    open->setObjectName(QStringLiteral("openSession"));
    connect(open, &QAbstractButton::clicked, this, &PermissionPromptCard::openSession);
    buttons->addWidget(open);
    return box;
}

void PermissionPromptCard::updateButtons()
{
    if (!m_yes)
        return;
    m_yes->setSpinning(m_sent == Wire::PromptChoice::yes);
    m_no->setSpinning(m_sent == Wire::PromptChoice::no);
    m_yes->setStrength(m_sent && m_sent != Wire::PromptChoice::yes ? 0.4 : 1);
}

void PermissionPromptCard::answer(Wire::PromptChoice choice)
{
    if (m_sent || !m_prompt)
        return;
    m_sent = choice;
    m_giveUp->start();
    updateButtons();
    m_state.send(Wire::ClientMessageTaskAnswerPrompt{m_taskID, choice, m_activity.at});
}

void PermissionPromptCard::takeDemo(const QString& name, const QVariantMap& details)
{
    if (name != QLatin1String(demoAnswer) || !m_prompt)
        return;
    const auto choice = ReviewRules::demoChoice(promptTextEntry(details, "task"), promptTextEntry(details, "choice"), m_taskID);
    if (choice)
        answer(*choice == ReviewRules::DemoChoice::no ? Wire::PromptChoice::no : Wire::PromptChoice::yes);
}
