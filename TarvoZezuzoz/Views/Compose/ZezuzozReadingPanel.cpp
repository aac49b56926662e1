#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Compose/ZezuzozReadingPanel.h>

#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/InlineTextFormat.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Risk/RiskBadge.h>

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace SymbolLiterals;

namespace {

constexpr int panelLabelWidth = 64;
constexpr double panelRowSize = 12.5;
constexpr double panelChipTint = 0.12;

// A card: the theme's card colour inside a thin outline, content padded all round.
class PanelCard final : public QWidget {
public:
    PanelCard(int spacing, QWidget* parent) : QWidget(parent)
    {
        m_rows = new QVBoxLayout(this);
        m_rows->setContentsMargins(14, 14, 14, 14);
        m_rows->setSpacing(spacing);
    }
    QVBoxLayout& rows() { return *m_rows; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, Theme::cardBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
    }

private:
    QVBoxLayout* m_rows;
};

// A panelLabel on a rounded fill: tinted capsules for areas and the risk badge, solid tags for tickets.
// A capsule may lead with a symbol in its colour, 4 px before the text.
class PanelTag final : public QLabel {
public:
    PanelTag(const QString& text, ThemeColor color, bool solid, QWidget* parent, std::optional<Symbol> symbol, double symbolSize)
        : PanelTag(text, color, solid, parent)
    {
        if (!symbol)
            return;
        auto* mark = new SymbolView(*symbol, color, symbolSize, this);
        mark->setObjectName(QStringLiteral("readingPanel.tagSymbol"));
        const QSize box = mark->sizeHint();
        mark->setGeometry(7, (height() - box.height()) / 2, box.width(), box.height());
        setContentsMargins(7 + box.width() + 4, 0, 7, 0);
    }

    PanelTag(const QString& text, ThemeColor color, bool solid, QWidget* parent) : QLabel(text, parent), m_color(color), m_solid(solid)
    {
        setFont(Theme::font(11, QFont::Medium));
        if (solid) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(11);
            mono.setWeight(QFont::Medium);
            setFont(mono);
        }
        setAlignment(Qt::AlignCenter);
        setFixedHeight(solid ? 18 : 20);
        setContentsMargins(solid ? 5 : 7, 0, solid ? 5 : 7, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color.in(*this);
        if (!m_solid)
            fill.setAlphaF(float(panelChipTint));
        QPainterPath shape;
        const double radius = m_solid ? 4 : height() / 2.0;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, fill);
        painter.setPen(m_solid ? QColor(Qt::white) : m_color.in(*this));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignCenter, text());
    }

private:
    ThemeColor m_color;
    bool m_solid;
};

// Inline Markdown of one line, styled run by run and wrapped to the width it is given; links stay
// inert text.
class PanelInlineLine final : public QTextBrowser {
public:
    PanelInlineLine(const QString& source, QWidget* parent) : QTextBrowser(parent), m_source(source)
    {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setOpenLinks(false);
        setTextInteractionFlags(Qt::NoTextInteraction);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        write();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> laidOut(document()->clone());
        laidOut->setTextWidth(width);
        return qCeil(laidOut->size().height());
    }
    QSize sizeHint() const override { return {m_naturalWidth, heightForWidth(m_naturalWidth)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : m_naturalWidth)}; }

protected:
    void changeEvent(QEvent* event) override
    {
        QTextBrowser::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            write();
    }
    // The minimum is the text wrapped to the width it has, so a new width is a new minimum: a layout
    // that kept the one from the width before (a new line's first, narrow width) left the composer
    // room to scroll when everything fitted.
    void resizeEvent(QResizeEvent* event) override
    {
        QTextBrowser::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }

private:
    void write()
    {
        document()->clear();
        QTextCursor cursor(document());
        QTextCharFormat base;
        base.setForeground(Theme::text.in(*this));
        base.setFont(Theme::font(12));
        InlineText styled = InlineMarkdown::parse(m_source);
        InlineMarkdown::keepSafeLinks(styled);
        InlineTextFormat::insert(cursor, styled, base, schemeOf(*this));
        m_naturalWidth = qCeil(document()->idealWidth());
        updateGeometry();
    }

    QString m_source;
    int m_naturalWidth = 0;
};

// A step's number centred on a small filled circle.
class PanelStepNumber final : public QLabel {
public:
    PanelStepNumber(int number, QWidget* parent) : QLabel(QString::number(number), parent)
    {
        QFont digits = Theme::font(10.5, QFont::DemiBold);
        digits.setStyleStrategy(QFont::PreferAntialias);
        setFont(digits);
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill.in(*this));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The steps' text: the theme's text colour at 90 %.
ThemeColor panelStepText()
{
    ThemeColor colour = Theme::text;
    colour.light.alpha *= 0.9;
    colour.dark.alpha *= 0.9;
    return colour;
}

QString panelText(const std::string& text)
{
    return QString::fromStdString(text);
}

QHBoxLayout* panelRow(QVBoxLayout& rows, const QString& title, QWidget* value, const QString& name)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    ThemedLabel* caption = ThemedLabel::line(title, Theme::textMuted, Theme::font(panelRowSize), value->parentWidget());
    caption->setFixedWidth(panelLabelWidth);
    line->addWidget(caption);
    line->addWidget(value);
    line->addStretch();
    value->setObjectName(name);
    rows.addLayout(line);
    return line;
}

QComboBox* panelPicker(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setFont(Theme::font(panelRowSize));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setAttribute(Qt::WA_MacSmallSize);
    return box;
}

// Selects the option that stands for the draft's value; a value no option stands for shows as itself.
void panelSelect(QComboBox& box, const QVariant& value, const QString& shownWhenUnknown)
{
    int index = box.findData(value);
    if (index < 0) {
        box.addItem(shownWhenUnknown, value);
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

QVariant panelOptional(const std::optional<std::string>& value)
{
    return value ? QVariant(panelText(*value)) : QVariant(QString());
}

void panelAddOptions(QComboBox& box, const std::vector<ReadingPanel::PickerOption>& options)
{
    for (const ReadingPanel::PickerOption& option : options)
        box.addItem(panelText(option.title), panelOptional(option.value));
}

std::optional<std::string> panelChosen(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
}

Symbol panelProofSymbol(DoneCriterion::ProofKind kind)
{
    return Icons::find(ReadingPanel::proofSymbol(kind)).value_or("terminal"_symbol);
}

QWidget* panelHeaderRow(QWidget* parent, QWidget* title, QWidget* trailing)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(trailing);
    return line;
}

} // namespace

ZezuzozReadingPanel::ZezuzozReadingPanel(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("ZezuzozReadingPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ZezuzozReadingPanel::setReading(BriefReading reading)
{
    m_reading = std::move(reading);
    Inputs now = inputs();
    if (m_shown == now)
        return;
    m_shown = std::move(now);
    rebuild();
}

ZezuzozReadingPanel::Inputs ZezuzozReadingPanel::inputs() const
{
    Inputs now{m_reading, m_state.composer().draft(), m_state.policyInForce(), signedIn(), {}, {}, m_state.composer().liveAgents(), {},
        m_state.composer().assignee(m_state.composer().draft()).name, false};
    for (const Goal& goal : ZezuzozData::activeGoals(m_state.liveData()))
        now.goals.push_back(goal.id + '\n' + goal.name);
    if (now.signedIn)
        if (const Wire::Goal* goal = m_state.factory().goalRecord(now.draft.goal))
            now.repos = goal->repos;
    for (const Agent& agent : ZezuzozData::agents())
        now.loads.push_back(m_state.composer().load(agent));
    if (now.draft.intakeID)
        now.fromFound = std::ranges::find(m_state.demo().intake(), *now.draft.intakeID, &IntakeRequest::id) != m_state.demo().intake().end();
    return now;
}

bool ZezuzozReadingPanel::signedIn() const
{
    return m_state.factory().isSignedIn();
}

void ZezuzozReadingPanel::rebuild()
{
    delete m_content;
    m_content = new QWidget(this);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(header());
    stack->addWidget(detailsCard());
    stack->addWidget(doneWhenCard());
    stack->addWidget(riskCard());
    stack->addWidget(nextCard());
    layout()->addWidget(m_content);
}

QWidget* ZezuzozReadingPanel::header()
{
    auto* line = new QWidget(m_content);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SymbolView("sparkle"_symbol, Theme::State::planning, 13, line));
    layout->addWidget(ThemedLabel::line(QStringLiteral("Tarvo reads this as"), Theme::text, Theme::font(13, QFont::DemiBold), line));
    layout->addStretch();
    return line;
}

QWidget* ZezuzozReadingPanel::detailsCard()
{
    auto* card = new PanelCard(10, m_content);
    card->setObjectName(QStringLiteral("readingPanel.details"));
    addGoalRow(card->rows());
    if (signedIn()) {
        addRepoRow(card->rows());
        addAgentRow(card->rows());
    } else {
        addPlannerRow(card->rows());
    }
    addTicketsRow(card->rows());
    addFromRow(card->rows());
    addRunsOnRow(card->rows());
    addNotifiesRow(card->rows());
    return card;
}

void ZezuzozReadingPanel::addGoalRow(QVBoxLayout& rows)
{
    QComboBox* box = panelPicker(rows.parentWidget());
    for (const Goal& goal : ZezuzozData::activeGoals(m_state.liveData()))
        box->addItem(panelText(goal.name), panelText(goal.id));
    const std::string& current = m_state.composer().draft().goal;
    panelSelect(*box, panelText(current), panelText(ZezuzozData::goal(m_state.liveData(), current).name));
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        ComposeDraft draft = m_state.composer().draft();
        draft.goal = box->itemData(index).toString().toStdString();
        m_state.composer().setDraft(draft);
        draft.goalChosen = true;
        m_state.composer().setDraft(std::move(draft));
    });
    panelRow(rows, QStringLiteral("Goal"), box, QStringLiteral("readingPanel.goal"));
}

void ZezuzozReadingPanel::addRepoRow(QVBoxLayout& rows)
{
    const Wire::Goal* goal = m_state.factory().goalRecord(m_state.composer().draft().goal);
    if (!goal || goal->repos.size() < 2)
        return;
    QComboBox* box = panelPicker(rows.parentWidget());
    panelAddOptions(*box, ReadingPanel::repoOptions(goal->repos));
    const auto& repo = m_state.composer().draft().repo;
    panelSelect(*box, panelOptional(repo), panelText(repo.value_or(std::string())));
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        ComposeDraft draft = m_state.composer().draft();
        draft.repo = panelChosen(box->itemData(index));
        m_state.composer().setDraft(std::move(draft));
    });
    panelRow(rows, QStringLiteral("Repo"), box, QStringLiteral("readingPanel.repo"));
}

void ZezuzozReadingPanel::addAgentRow(QVBoxLayout& rows)
{
    QComboBox* box = panelPicker(rows.parentWidget());
    constexpr double markSize = 14;
    box->addItem(AgentMark::image("claude", markSize), panelText(ReadingPanelLabels::agentTitle("claude")), QString());
    for (const std::string& kind : m_state.composer().liveAgents())
        if (kind != "claude")
            box->addItem(AgentMark::image(kind, markSize), panelText(ReadingPanelLabels::agentTitle(kind)), panelText(kind));
    const auto& agent = m_state.composer().draft().agent;
    panelSelect(*box, panelOptional(agent), panelText(ReadingPanelLabels::agentTitle(agent.value_or(std::string()))));
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        ComposeDraft draft = m_state.composer().draft();
        draft.agent = panelChosen(box->itemData(index));
        m_state.composer().setDraft(std::move(draft));
    });
    panelRow(rows, QStringLiteral("Agent"), box, QStringLiteral("readingPanel.agent"));
}

void ZezuzozReadingPanel::addPlannerRow(QVBoxLayout& rows)
{
    QComboBox* box = panelPicker(rows.parentWidget());
    ComposeDraft automatic = m_state.composer().draft();
    automatic.agent.reset();
    std::vector<std::pair<Agent, int>> loads;
    for (const Agent& agent : ZezuzozData::agents())
        loads.emplace_back(agent, m_state.composer().load(agent));
    panelAddOptions(*box, ReadingPanel::plannerOptions(m_state.composer().assignee(automatic).name, loads));
    const auto& agent = m_state.composer().draft().agent;
    panelSelect(*box, panelOptional(agent), panelText(agent.value_or(std::string())));
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        ComposeDraft draft = m_state.composer().draft();
        draft.agent = panelChosen(box->itemData(index));
        m_state.composer().setDraft(std::move(draft));
    });
    panelRow(rows, QStringLiteral("Planner"), box, QStringLiteral("readingPanel.planner"));
}

void ZezuzozReadingPanel::addTicketsRow(QVBoxLayout& rows)
{
    const auto& tickets = m_state.composer().draft().tickets;
    if (tickets.empty())
        return;
    auto* line = new QWidget(rows.parentWidget());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const TicketLink& ticket : tickets)
        layout->addWidget(new PanelTag(panelText(ticket.key), ThemeColor::of(ReadingPanelLabels::ticketColor(ticket.system)), true, line));
    panelRow(rows, QStringLiteral("Tickets"), line, QStringLiteral("readingPanel.tickets"));
}

void ZezuzozReadingPanel::addFromRow(QVBoxLayout& rows)
{
    const auto& id = m_state.composer().draft().intakeID;
    if (!id)
        return;
    const auto& intake = m_state.demo().intake();
    const auto request = std::ranges::find(intake, *id, &IntakeRequest::id);
    if (request == intake.end())
        return;
    auto* line = new QWidget(rows.parentWidget());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new AgentAvatar(request->requester, 16, false, false, line));
    layout->addWidget(ThemedLabel::line(panelText(ReadingPanel::requestOrigin(*request)), Theme::text, Theme::font(panelRowSize), line));
    panelRow(rows, QStringLiteral("From"), line, QStringLiteral("readingPanel.from"));
}

void ZezuzozReadingPanel::addRunsOnRow(QVBoxLayout& rows)
{
    QComboBox* box = panelPicker(rows.parentWidget());
    box->addItem(QStringLiteral("My machines only"), false);
    box->addItem(QStringLiteral("Shareable with the team"), true);
    box->setCurrentIndex(m_state.composer().draft().shareable ? 1 : 0);
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        ComposeDraft draft = m_state.composer().draft();
        draft.shareable = box->itemData(index).toBool();
        m_state.composer().setDraft(std::move(draft));
    });
    panelRow(rows, QStringLiteral("Runs on"), box, QStringLiteral("readingPanel.runsOn"));
}

void ZezuzozReadingPanel::addNotifiesRow(QVBoxLayout& rows)
{
    if (m_reading.mentions.empty())
        return;
    auto* line = new QWidget(rows.parentWidget());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new Facepile(m_reading.mentions, 18, Theme::cardBG, line));
    ThemedLabel* names = ThemedLabel::line(panelText(ReadingPanel::notifiedNames(m_reading.mentions)), Theme::text, Theme::font(panelRowSize), line);
    names->setObjectName(QStringLiteral("readingPanel.notifiedNames"));
    layout->addWidget(names);
    panelRow(rows, QStringLiteral("Notifies"), line, QStringLiteral("readingPanel.notifies"));
}

QWidget* ZezuzozReadingPanel::doneWhenCard()
{
    auto* card = new PanelCard(9, m_content);
    card->setObjectName(QStringLiteral("readingPanel.doneWhen"));
    ThemedLabel* count = ThemedLabel::line(panelText(ReadingPanel::checkCount(m_reading.doneWhen.size())), Theme::textMuted, Theme::font(11.5), card);
    count->setObjectName(QStringLiteral("readingPanel.checksCount"));
    card->rows().addWidget(panelHeaderRow(card, new SectionLabel(QStringLiteral("Done when"), card), count));
    if (m_reading.doneWhen.empty()) {
        ThemedLabel* hint = ThemedLabel::wrapped(QString::fromUtf8(ReadingPanel::emptyChecklistHint), Theme::textMuted, Theme::font(12), card);
        hint->setObjectName(QStringLiteral("readingPanel.checklistHint"));
        card->rows().addWidget(hint);
    }
    for (const DoneCriterion& criterion : m_reading.doneWhen) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* symbol = new SymbolView(panelProofSymbol(criterion.proof), Theme::State::planning, 10.5, card);
        symbol->setObjectName(QStringLiteral("readingPanel.proof"));
        symbol->setFixedWidth(14);
        line->addWidget(symbol, 0, Qt::AlignTop);
        auto* text = new PanelInlineLine(panelText(criterion.text), card);
        text->setObjectName(QStringLiteral("readingPanel.criterion"));
        line->addWidget(text, 1);
        card->rows().addLayout(line);
    }
    return card;
}

QWidget* ZezuzozReadingPanel::riskCard()
{
    const RiskPolicy policy = m_state.policyInForce();
    const RiskLevel level = ReadingPanel::areaLevel(policy, m_reading.areas);
    const ThemeColor areaColor = ThemeColor::of(ReadingPanel::areaColour(level));
    auto* card = new PanelCard(9, m_content);
    card->setObjectName(QStringLiteral("readingPanel.risk"));
    auto* badge = new RiskBadge(level, false, card);
    badge->setObjectName(QStringLiteral("readingPanel.riskBadge"));
    card->rows().addWidget(panelHeaderRow(card, new SectionLabel(QStringLiteral("Risk preview"), card), badge));
    if (m_reading.areas.empty()) {
        ThemedLabel* none = ThemedLabel::line(QString::fromUtf8(ReadingPanel::noAreasText), Theme::textMuted, Theme::font(12), card);
        none->setObjectName(QStringLiteral("readingPanel.noAreas"));
        card->rows().addWidget(none);
    } else {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(5);
        for (const std::string& area : m_reading.areas) {
            auto* chip = new PanelTag(panelText(area), areaColor, false, card, "lock.shield"_symbol, 9.5);
            chip->setObjectName(QStringLiteral("readingPanel.areaChip"));
            chips->addWidget(chip);
        }
        chips->addStretch();
        card->rows().addLayout(chips);
    }
    ThemedLabel* note = ThemedLabel::wrapped(panelText(ReadingPanel::sizeNote(policy)), Theme::textFaint, Theme::font(11.5), card);
    note->setObjectName(QStringLiteral("readingPanel.sizeNote"));
    card->rows().addWidget(note);
    return card;
}

QWidget* ZezuzozReadingPanel::nextCard()
{
    const RiskPolicy policy = m_state.policyInForce();
    const RiskLevel level = ReadingPanel::areaLevel(policy, m_reading.areas);
    const auto steps = ReadingPanel::steps(m_state.composer().assignee(m_state.composer().draft()).name, policy, level);
    auto* card = new PanelCard(10, m_content);
    card->setObjectName(QStringLiteral("readingPanel.next"));
    card->rows().addWidget(new SectionLabel(QStringLiteral("What happens next"), card));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new PanelStepNumber(int(i + 1), card), 0, Qt::AlignTop);
        ThemedLabel* text = ThemedLabel::wrapped(panelText(steps[i]), panelStepText(), Theme::font(12), card);
        text->setObjectName(QStringLiteral("readingPanel.step") + QString::number(i + 1));
        line->addWidget(text, 1);
        card->rows().addLayout(line);
    }
    return card;
}
