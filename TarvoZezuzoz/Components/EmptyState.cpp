#include <TarvoZezuzoz/Components/EmptyState.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFont>
#include <QVBoxLayout>

#include <optional>

namespace {

// Runs the action the view owns; the button holds only the view's copy of it.
void connectRun(QAbstractButton& button, const EmptyState::Action& action)
{
    QObject::connect(&button, &QAbstractButton::clicked, &button, [run = action.run] {
        if (run)
            run();
    });
}

// How large each form draws its parts.
struct Look {
    double symbolSize;
    int spacing;
    QFont titleFont;
    ThemeColor titleColor;
    std::optional<QFont> linkFont;
};

Look lookOf(const EmptyState& state)
{
    if (state.inList)
        return Look{20, 8, Theme::font(12.5), Theme::textMuted, Theme::font(12)};
    return Look{26, 10, Theme::font(15, QFont::DemiBold), Theme::text, std::nullopt};
}

QWidget* actionsColumn(const EmptyState& state)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("actions"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(EmptyStateView::actionSpacing);
    if (state.action) {
        auto* primary = new PrimaryButton(state.action->title, state.action->icon);
        primary->setObjectName(QStringLiteral("primary"));
        connectRun(*primary, *state.action);
        layout->addWidget(primary, 0, Qt::AlignHCenter);
    }
    if (state.secondary) {
        auto* secondary = new TextButton(state.secondary->title);
        secondary->setObjectName(QStringLiteral("secondary"));
        if (const std::optional<QFont> font = lookOf(state).linkFont)
            secondary->setFont(*font);
        connectRun(*secondary, *state.secondary);
        layout->addWidget(secondary, 0, Qt::AlignHCenter);
    }
    return column;
}

} // namespace

EmptyStateView::EmptyStateView(EmptyState state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const Look look = lookOf(m_state);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(look.spacing);
    layout->addStretch(1);

    auto* symbol = new SymbolView(m_state.icon, Theme::textFaint, look.symbolSize);
    symbol->setObjectName(QStringLiteral("symbol"));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);

    // A title wider than the room it is given wraps onto more lines, never cut off at both ends.
    // It spans the column, so its lines are measured at the width it is drawn at.
    m_title = ThemedLabel::wrapped(m_state.title, look.titleColor, look.titleFont, nullptr, QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);

    if (m_state.detail) {
        // At most that wide, and wrapped at the room the page has where that is less.
        auto* detail = ThemedLabel::wrapped(*m_state.detail, Theme::textMuted, Theme::font(13), nullptr, QStringLiteral("detail"));
        detail->setAlignment(Qt::AlignHCenter);
        detail->setAsksForOneLine(true);
        detail->setMaximumWidth(detailMaximumWidth);
        layout->addWidget(detail, 0, Qt::AlignHCenter);
    }
    if (m_state.action || m_state.secondary) {
        layout->addSpacing(4);
        layout->addWidget(actionsColumn(m_state), 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

QSize EmptyStateView::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    const int title = qMin(m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2, titleMaximumWidth);
    hint.setWidth(qMax(hint.width(), title + margins.left() + margins.right()));
    if (hasHeightForWidth())
        hint.setHeight(qMax(hint.height(), heightForWidth(hint.width())));
    return hint;
}
