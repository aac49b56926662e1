#include <TarvoZezuzoz/Views/Sessions/NativeToolCard.h>

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>
#include <TarvoZezuzoz/Models/Sessions/NativeToolCall.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Sessions/NativeCodeBlocks.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double toolCardRadius = 9;
constexpr int toolSidePadding = 10;

// The header's whole rectangle answers a tap.
class ToolHeaderArea final : public QWidget {
public:
    ToolHeaderArea(std::function<void()> tapped, QWidget* parent = nullptr) : QWidget(parent), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

Symbol toolSymbol(std::string_view tool)
{
    const std::optional<Symbol> found = Icons::find(NativeToolCall::symbolName(tool));
    return found ? *found : "wrench.and.screwdriver"_symbol;
}

QWidget* toolTruncationMark()
{
    auto* capsule = new NativePanel(NativeSurface{Theme::fill, 1, std::nullopt, 1, 8});
    capsule->setObjectName(QStringLiteral("toolTruncated"));
    auto* layout = new QHBoxLayout(capsule);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(ThemedLabel::line(QStringLiteral("truncated"), Theme::textFaint, Theme::font(10.5, QFont::DemiBold), nullptr,
                                        QStringLiteral("toolTruncatedText")));
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return capsule;
}

} // namespace

NativeToolCard::NativeToolCard(Wire::ToolCallInfo call, std::optional<Wire::SessionEventToolResult> result, AppState* state,
                               QWidget* parent)
    : NativePanel(NativeSurface{Theme::cardBG, 1, Theme::stroke, 1, toolCardRadius}, parent), m_call(std::move(call)),
      m_result(std::move(result)), m_state(state)
{
    setObjectName(QStringLiteral("toolCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(makeHeader());
    if (m_state)
        connect(&m_state->script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) { demoPosted(name, object); });
}

QWidget* NativeToolCard::makeHeader()
{
    auto* header = new ToolHeaderArea([this] { toggle(); });
    header->setObjectName(QStringLiteral("toolHeader"));
    header->setFixedHeight(headerHeight);
    header->setFont(Theme::monospacedFont(11, QFont::Medium));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(toolSidePadding, 0, toolSidePadding, 0);
    row->setSpacing(7);
    m_chevron = new SymbolView("chevron.right"_symbol, Theme::textFaint, 9);
    row->addWidget(m_chevron);
    auto* icon = new SymbolView(toolSymbol(m_call.name), Theme::accent, 11.5);
    icon->setObjectName(QStringLiteral("toolIcon"));
    row->addWidget(icon);
    row->addWidget(
        ThemedLabel::line(QString::fromStdString(m_call.name), Theme::text, Theme::font(12, QFont::DemiBold), nullptr, QStringLiteral("toolName")));
    auto* subject = new NativeMiddleElidedLabel(QString::fromStdString(NativeToolCall::subject(m_call)), Theme::textMuted);
    subject->setObjectName(QStringLiteral("toolSubject"));
    subject->setFont(Theme::monospacedFont(12));
    subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(subject, 1);
    row->addSpacing(4);
    if (m_call.diff) {
        const auto lines = NativeDiffLine::parse(*m_call.diff);
        const QFont counts = Theme::monospacedFont(11, QFont::Medium);
        row->addWidget(ThemedLabel::line(QStringLiteral("+%1").arg(NativeDiffLine::count(lines, NativeDiffLine::Kind::added)), Theme::State::merged,
                                         counts, nullptr, QStringLiteral("toolAdded")));
        row->addWidget(ThemedLabel::line(QStringLiteral("−%1").arg(NativeDiffLine::count(lines, NativeDiffLine::Kind::removed)),
                                         Theme::State::cancelled, counts, nullptr, QStringLiteral("toolRemoved")));
    }
    row->addWidget(makeStatus());
    return header;
}

QWidget* NativeToolCard::makeStatus()
{
    QWidget* status = nullptr;
    if (!m_result)
        status = new Spinner(11);
    else if (m_result->ok)
        status = new SymbolView("checkmark"_symbol, Theme::State::merged, 11);
    else
        status = new SymbolView("xmark"_symbol, Theme::State::cancelled, 11);
    status->setObjectName(QStringLiteral("toolStatus"));
    return status;
}

QWidget* NativeToolCard::makeBody()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("toolBody"));
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new Hairline);
    auto* blocks = new QVBoxLayout;
    blocks->setContentsMargins(toolSidePadding, toolSidePadding, toolSidePadding, toolSidePadding);
    blocks->setSpacing(6);
    outer->addLayout(blocks);
    const std::optional<std::string> language = NativeToolCall::language(m_call);
    if (m_call.diff)
        blocks->addWidget(new NativeDiffBlock(NativeDiffLine::parse(*m_call.diff), language));
    else
        blocks->addWidget(new NativeCodeBlock(QString::fromStdString(std::string(NativeToolCall::commandPrefix(m_call.name)) + m_call.summary),
                                              language));
    if (NativeToolCall::showsOutput(m_call, m_result)) {
        auto* output = new NativeCodeBlock(QString::fromStdString(m_result->text), std::nullopt);
        output->setObjectName(QStringLiteral("toolOutput"));
        blocks->addWidget(output);
    }
    if (m_result && m_result->truncated)
        blocks->addWidget(toolTruncationMark(), 0, Qt::AlignLeft);
    return body;
}

// The body is made when first opened: most cards in a long session are never opened.
void NativeToolCard::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_chevron->setSymbol(open ? "chevron.down"_symbol : "chevron.right"_symbol);
    if (open && !m_body) {
        m_body = makeBody();
        m_layout->addWidget(m_body);
    }
    m_body->setVisible(open);
    updateGeometry();
    emit openChanged(open);
}

// Only cards on screen answer, as a person would see them open.
void NativeToolCard::demoPosted(const QString& name, const QVariant& object)
{
    if (!isVisible())
        return;
    const std::optional<QStringList> words = NativeDemoStep::step(name, object, QStringLiteral("open"));
    if (!words || words->size() < 2)
        return;
    const std::string target = words->at(1).toStdString();
    if (target == m_call.name || target == m_call.callId)
        setOpen(true);
}
