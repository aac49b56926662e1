#include "AutoReviewSection.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/FindingRow.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/Frame.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/RoundTrack.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/VerdictPill.h>

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QWidget* reviewPadded(QWidget* content, int padding)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
    return box;
}

} // namespace

AutoReviewSection::AutoReviewSection(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("autoReviewSection"));
    m_card = new ReviewParts::Frame({Theme::cardBG, Theme::stroke, 12, std::nullopt});
    m_card->setObjectName(QStringLiteral("autoReview.card"));
    m_blocks = static_cast<QVBoxLayout*>(bareColumn(m_card, 0));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(new TaskSection(tr("Automated review"), m_card, this));
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void AutoReviewSection::setShowDetails(bool show)
{
    m_showDetails = show;
    m_refreshCall.schedule();
}

void AutoReviewSection::setShowResolved(bool show)
{
    m_showResolved = show;
    m_refreshCall.schedule();
}

void AutoReviewSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->autoReview)
        return;
    if (m_review == *task->autoReview && m_agent == task->agent && m_builtDetails == m_showDetails && m_builtResolved == m_showResolved)
        return;
    m_review = *task->autoReview;
    m_agent = task->agent;
    m_builtDetails = m_showDetails;
    m_builtResolved = m_showResolved;
    rebuild();
}

void AutoReviewSection::rebuild()
{
    while (QLayoutItem* item = m_blocks->takeAt(0)) {
        if (QWidget* old = item->widget())
            KeyedWidgets::letGo(old);
        delete item;
    }
    const AutoReview& review = *m_review;
    const bool detailed = ReviewRules::detailed(review, m_showDetails);
    const auto add = [this](QWidget* block) {
        if (m_blocks->count() > 0)
            m_blocks->addWidget(new Hairline(false, m_card));
        m_blocks->addWidget(block);
    };
    add(reviewPadded(header(), 16));
    add(reviewPadded(summary(), 16));
    if (detailed)
        add(checkColumns());
    if (ReviewRules::showsFindings(review, detailed))
        add(reviewPadded(findings(), 16));
    if (ReviewRules::offersDetails(review))
        add(toggleRow(m_showDetails ? tr("Hide details") : tr("Show details"), m_showDetails, QStringLiteral("autoReview.details"), 11.5, true));
}

QWidget* AutoReviewSection::header()
{
    const AutoReview& review = *m_review;
    auto* box = new QWidget;
    QBoxLayout* lines = bareColumn(box, 14);

    auto* top = new QWidget(box);
    QBoxLayout* topRow = bareRow(top, 10);
    topRow->addWidget(new AgentAvatar(review.reviewer, 26, false, false, top));
    auto* names = new QWidget(top);
    QBoxLayout* nameStack = bareColumn(names, 2);
    auto* nameLine = new QWidget(names);
    QBoxLayout* nameRow = bareRow(nameLine, 6);
    nameRow->addWidget(ThemedLabel::line(ReviewParts::qt(review.reviewer.name), Theme::text, Theme::font(13.5, QFont::DemiBold), nameLine));
    nameRow->addWidget(ThemedLabel::line(tr("review agent"), Theme::textMuted, Theme::font(11.5), nameLine));
    nameRow->addStretch(1);
    nameStack->addWidget(nameLine);
    auto* roundLine = ThemedLabel::filling(ReviewParts::qt(ReviewRules::roundLine(review, m_agent)), Theme::textMuted, Theme::font(12), names);
    roundLine->setObjectName(QStringLiteral("autoReview.roundLine"));
    nameStack->addWidget(roundLine);
    topRow->addWidget(names, 1);
    topRow->addWidget(new ReviewParts::VerdictPill(ReviewRules::shownVerdict(review), top), 0, Qt::AlignVCenter);
    lines->addWidget(top);

    if (const auto lead = ReviewRules::focusLead(review)) {
        auto* focus = new QWidget(box);
        QBoxLayout* focusRow = bareRow(focus, 6);
        focusRow->addWidget(new SymbolView("person.fill.questionmark"_symbol, Theme::textMuted, 11, focus), 0, Qt::AlignTop);
        auto* text = ThemedLabel::filling(QString(), Theme::textMuted, Theme::font(12), focus);
        text->setTextFormat(Qt::RichText);
        text->setText(ReviewParts::qt(*lead).toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\">%2</span>")
                          .arg(Theme::text.in(*this).name(), ReviewParts::qt(*ReviewRules::lastRound(review)->focus).toHtmlEscaped()));
        text->setObjectName(QStringLiteral("autoReview.focus"));
        focusRow->addWidget(text, 1);
        lines->addWidget(focus);
    }
    lines->addWidget(new ReviewParts::RoundTrack(review, box));
    return box;
}

QWidget* AutoReviewSection::summary()
{
    auto* text = ThemedLabel::filling(ReviewParts::qt(m_review->summary), ReviewParts::faded(Theme::text, 0.9), Theme::font(13.5), nullptr);
    text->setObjectName(QStringLiteral("autoReview.summary"));
    return text;
}

QWidget* AutoReviewSection::checkColumns()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("autoReview.checks"));
    QBoxLayout* columns = bareRow(box, 0);
    columns->addWidget(checkColumn(tr("Did it do the ask?"), m_review->ask), 1);
    columns->addWidget(new Hairline(true, box));
    columns->addWidget(checkColumn(tr("Is it proven?"), m_review->proofs), 1);
    return box;
}

QWidget* AutoReviewSection::checkColumn(const QString& title, const std::vector<ReviewCheck>& checks)
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(11);
    auto* heading = new QWidget(box);
    QBoxLayout* headingRow = bareRow(heading, 6);
    headingRow->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(12.5, QFont::DemiBold), heading));
    headingRow->addStretch(1);
    const ReviewRules::Look count = ReviewRules::checkCount(checks);
    auto* counted = ThemedLabel::line(ReviewParts::qt(count.text), ReviewParts::tone(count.tone), Theme::monospacedFont(11.5), heading);
    counted->setObjectName(QStringLiteral("autoReview.checkCount"));
    headingRow->addWidget(counted);
    stack->addWidget(heading);
    for (const ReviewCheck& check : checks) {
        auto* entry = new QWidget(box);
        entry->setObjectName(QStringLiteral("autoReview.check"));
        QBoxLayout* entryRow = bareRow(entry, 8);
        const ReviewRules::Look look = ReviewRules::checkLook(check.verdict);
        entryRow->addWidget(new SymbolView(ReviewParts::symbol(look.symbol), ReviewParts::tone(look.tone), 11.5, entry), 0, Qt::AlignTop);
        auto* texts = new QWidget(entry);
        QBoxLayout* textStack = bareColumn(texts, 2);
        textStack->addWidget(ThemedLabel::filling(ReviewParts::qt(check.text), Theme::text, Theme::font(12.5), texts));
        if (check.note)
            textStack->addWidget(ThemedLabel::filling(ReviewParts::qt(*check.note), Theme::textMuted, Theme::font(11.5), texts));
        entryRow->addWidget(texts, 1);
        stack->addWidget(entry);
    }
    stack->addStretch(1);
    return box;
}

QWidget* AutoReviewSection::findings()
{
    const AutoReview& review = *m_review;
    const bool detailed = ReviewRules::detailed(review, m_showDetails);
    const auto opened = ReviewRules::openFindings(review);
    const auto resolved = ReviewRules::resolvedFindings(review);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("autoReview.findings"));
    QBoxLayout* stack = bareColumn(box, 10);
    auto* title = new QWidget(box);
    QBoxLayout* titleRow = bareRow(title, 6);
    titleRow->addWidget(ThemedLabel::line(tr("Findings"), Theme::text, Theme::font(12.5, QFont::DemiBold), title));
    const ReviewRules::Look open = ReviewRules::openCount(review);
    auto* openCount = ThemedLabel::line(ReviewParts::qt(open.text), ReviewParts::tone(open.tone), Theme::font(11.5), title);
    openCount->setObjectName(QStringLiteral("autoReview.openCount"));
    titleRow->addWidget(openCount);
    titleRow->addStretch(1);
    if (!resolved.empty())
        titleRow->addWidget(toggleRow(QString::number(resolved.size()) + tr(" fixed"), m_showResolved, QStringLiteral("autoReview.resolvedToggle"), 11.5, false));
    stack->addWidget(title);
    for (const ReviewFinding& finding : opened)
        stack->addWidget(new ReviewParts::FindingRow(finding, box));
    if (ReviewRules::listsResolved(review, detailed, m_showResolved))
        for (const ReviewFinding& finding : resolved)
            stack->addWidget(new ReviewParts::FindingRow(finding, box));
    return box;
}

// A clickable text and a chevron that turns while its flag is on.
QWidget* AutoReviewSection::toggleRow(const QString& text, bool turned, const QString& name, double size, bool detailsRow)
{
    auto* area = new ReviewParts::ClickArea;
    area->setObjectName(name);
    area->setAccessibleName(text);
    QBoxLayout* parts = bareRow(area, 4);
    if (detailsRow) {
        parts->setContentsMargins(16, 0, 16, 0);
        area->setMinimumHeight(34);
    }
    auto* label = ThemedLabel::line(text, Theme::textMuted, Theme::font(size), area);
    label->setObjectName(name + QStringLiteral(".text"));
    parts->addWidget(label);
    // The chevron turned half a turn is the one pointing up.
    auto* chevron = new SymbolView(turned ? "chevron.up"_symbol : "chevron.down"_symbol, Theme::textMuted, 9, area);
    parts->addWidget(chevron);
    if (detailsRow)
        parts->addStretch(1);
    for (QWidget* child : {static_cast<QWidget*>(label), static_cast<QWidget*>(chevron)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(area, &QAbstractButton::clicked, this, [this, detailsRow] {
        if (detailsRow)
            setShowDetails(!m_showDetails);
        else
            setShowResolved(!m_showResolved);
    });
    return area;
}
