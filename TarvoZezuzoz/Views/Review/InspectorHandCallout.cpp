#include "InspectorHandCallout.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/Frame.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QVBoxLayout>

InspectorHandCallout::InspectorHandCallout(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("inspectorHandCallout"));
    m_frame = new ReviewParts::Frame({Theme::cardBG, std::nullopt, 10, std::nullopt}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    auto* inner = new QVBoxLayout(m_frame);
    inner->setContentsMargins(14, 14, 14, 14);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void InspectorHandCallout::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->hand)
        return;
    const HandRaise& hand = *task->hand;
    const std::string key = ReviewRules::calloutTitle(task->agent) + '\n' + hand.headline + '\n' + ReviewRules::calloutOptions(hand) + '\n'
        + ReviewRules::reasonLook(hand.reason).text;
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    const ReviewRules::Look reason = ReviewRules::reasonLook(hand.reason);
    const ThemeColor color = ReviewParts::tone(reason.tone);
    m_frame->setLook({ReviewParts::faded(color, 0.07), ReviewParts::faded(color, 0.25), 10, std::nullopt});
    if (m_content)
        KeyedWidgets::letGo(m_content);
    m_content = new QWidget(m_frame);
    QBoxLayout* lines = bareColumn(m_content, 8);
    auto* top = new QWidget(m_content);
    QBoxLayout* topRow = bareRow(top, 6);
    topRow->addWidget(new SymbolView(ReviewParts::symbol(reason.symbol), color, 12, top));
    // In a narrow panel the title takes a second line beside the reason, rather than widening the
    // panel's column or losing who needs the hand.
    auto* title = ThemedLabel::wrapped(ReviewParts::qt(ReviewRules::calloutTitle(task->agent)), Theme::text, Theme::font(12.5, QFont::DemiBold), top);
    title->setObjectName(QStringLiteral("callout.title"));
    topRow->addWidget(title);
    topRow->addStretch(1);
    topRow->addWidget(ThemedLabel::line(ReviewParts::qt(reason.text), color, Theme::font(11), top));
    lines->addWidget(top);
    auto* headline = ThemedLabel::filling(ReviewParts::qt(hand.headline), ReviewParts::faded(Theme::text, 0.9), Theme::font(13), m_content);
    headline->setObjectName(QStringLiteral("callout.headline"));
    lines->addWidget(headline);
    auto* open = new ReviewParts::ClickArea(m_content);
    open->setObjectName(QStringLiteral("callout.open"));
    bareRow(open, 0)->addWidget(
        ThemedLabel::line(ReviewParts::qt(ReviewRules::calloutOptions(hand)), color, Theme::font(12, QFont::Medium), open));
    connect(open, &QAbstractButton::clicked, this, [this] { m_state.openFocus(m_taskID); });
    lines->addWidget(open, 0, Qt::AlignLeft);
    m_frame->layout()->addWidget(m_content);
}
