#include <TarvoZezuzoz/Views/Sessions/NativeRowView.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/NativeRowTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>
#include <TarvoZezuzoz/Views/Sessions/NativeThinkingRow.h>
#include <TarvoZezuzoz/Views/Sessions/NativeToolCard.h>

#include <QHBoxLayout>
#include <QPainter>

using namespace SymbolLiterals;

namespace {

constexpr int bubbleGap = 80;
constexpr int otherLines = 12;

// A thin bar along the leading edge of a miscellaneous event's text.
class BarredText final : public QWidget {
public:
    BarredText()
    {
        setObjectName(QStringLiteral("otherRow"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 2, height()), Theme::stroke.in(*this));
    }
};

// The person's message at the trailing edge: as wide as its text, never nearer the leading edge
// than the gap, wrapping beyond that.
class UserMessageRow final : public QWidget {
public:
    explicit UserMessageRow(const NativeRow::User& user)
    {
        setObjectName(QStringLiteral("userRow"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(bubbleGap, 0, 0, 0);
        line->addStretch(1);
        auto* bubble = new NativePanel(NativeSurface{Theme::accent, 0.14, std::nullopt, 1, 12});
        bubble->setObjectName(QStringLiteral("userBubble"));
        auto* inside = new QHBoxLayout(bubble);
        inside->setContentsMargins(bubblePadding.width(), bubblePadding.height(), bubblePadding.width(), bubblePadding.height());
        m_text = ThemedLabel::wrapped(QString::fromStdString(user.text), Theme::text, Theme::font(NativePanel::messageSize), nullptr,
                                      QStringLiteral("userText"));
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        inside->addWidget(m_text);
        line->addWidget(bubble);
        m_text->fitWrapped(textRoom(bubbleGap * 4));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_text->fitWrapped(textRoom(width()));
    }

private:
    static constexpr QSize bubblePadding{12, 8};

    static int textRoom(int width) { return std::max(bubbleGap, width - bubbleGap - 2 * bubblePadding.width()); }

    ThemedLabel* m_text = nullptr;
};

QWidget* userRow(const NativeRow::User& user)
{
    return new UserMessageRow(user);
}

QWidget* assistantRow(const NativeRow::Assistant& assistant, AppState* state)
{
    auto* preview = new MarkdownPreview(state);
    preview->setObjectName(QStringLiteral("assistantRow"));
    PreviewHover::follow(*preview, state);
    preview->setBaseSize(NativePanel::messageSize);
    preview->setThumbnails(false);
    preview->setSource(QString::fromStdString(assistant.markdown));
    return preview;
}

QWidget* turnNoteRow(const NativeRow::TurnNote& note)
{
    const bool interrupted = note.state == Wire::TurnState::interrupted;
    const ThemeColor colour = interrupted ? Theme::textMuted : Theme::State::cancelled;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("turnNoteRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new SymbolView(interrupted ? "stop.circle"_symbol : "exclamationmark.triangle.fill"_symbol, colour, 12));
    auto* title = ThemedLabel::wrapped(NativeRowTexts::turnNoteTitle(note.state, note.message), colour, Theme::font(12, QFont::Medium), nullptr,
                                       QStringLiteral("turnNoteTitle"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    line->addWidget(title, 1);
    return row;
}

QWidget* otherRow(const NativeRow::Other& other)
{
    auto* row = new BarredText;
    auto* text = ThemedLabel::wrapped(QString::fromStdString(other.summary), Theme::textMuted, Theme::monospacedFont(12), nullptr,
                                      QStringLiteral("otherText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * otherLines);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->layout()->addWidget(text);
    return row;
}

} // namespace

namespace NativeRowView {

QWidget* make(const NativeRow& row, AppState* state, bool open)
{
    if (const auto* user = row.get<NativeRow::User>())
        return userRow(*user);
    if (const auto* assistant = row.get<NativeRow::Assistant>())
        return assistantRow(*assistant, state);
    if (const auto* thinking = row.get<NativeRow::Thinking>()) {
        auto* view = new NativeThinkingRow(QString::fromStdString(thinking->text), state);
        view->setOpen(open);
        return view;
    }
    if (const auto* tool = row.get<NativeRow::Tool>()) {
        auto* card = new NativeToolCard(tool->call, tool->result, state);
        card->setOpen(open);
        return card;
    }
    if (const auto* note = row.get<NativeRow::TurnNote>())
        return turnNoteRow(*note);
    return otherRow(*row.get<NativeRow::Other>());
}

void onOpenChanged(QWidget* view, QObject* context, const std::function<void(bool)>& changed)
{
    if (auto* card = qobject_cast<NativeToolCard*>(view))
        QObject::connect(card, &NativeToolCard::openChanged, context, changed);
    else if (auto* thinking = qobject_cast<NativeThinkingRow*>(view))
        QObject::connect(thinking, &NativeThinkingRow::openChanged, context, changed);
}

} // namespace NativeRowView
