#include <TarvoZezuzoz/Views/Sessions/NativeThinkingRow.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>
#include <TarvoZezuzoz/Models/Sessions/NativeRowTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QFont thinkingFont()
{
    QFont font = Theme::font(12.5);
    font.setItalic(true);
    return font;
}

// The header's whole rectangle answers a tap.
class ThinkingHeader final : public QWidget {
public:
    explicit ThinkingHeader(std::function<void()> tapped) : m_tapped(std::move(tapped)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

} // namespace

NativeThinkingRow::NativeThinkingRow(QString text, AppState* state, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("thinkingRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new ThinkingHeader([this] { setOpen(!m_open); });
    header->setObjectName(QStringLiteral("thinkingHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_chevron = new SymbolView("chevron.right"_symbol, Theme::textMuted, 9);
    row->addWidget(m_chevron);
    row->addWidget(new SymbolView("brain"_symbol, Theme::textMuted, 11));
    m_title = ThemedLabel::elided(title(), Theme::textMuted, thinkingFont(), nullptr, QStringLiteral("thinkingTitle"));
    row->addWidget(m_title, 1);
    column->addWidget(header);
    m_body = ThemedLabel::wrapped(m_text, Theme::textMuted, thinkingFont(), nullptr, QStringLiteral("thinkingText"));
    m_body->setTextFormat(Qt::PlainText);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->setContentsMargins(16, 0, 0, 0);
    m_body->hide();
    column->addWidget(m_body);
    if (state)
        connect(&state->script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
            if (isVisible() && NativeDemoStep::step(name, object, QStringLiteral("think")))
                setOpen(true);
        });
}

QString NativeThinkingRow::title() const
{
    return NativeRowTexts::thinkingTitle(m_text, m_open);
}

void NativeThinkingRow::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_chevron->setSymbol(open ? "chevron.down"_symbol : "chevron.right"_symbol);
    m_title->setText(title());
    m_body->setVisible(open);
    updateGeometry();
    emit openChanged(open);
}
