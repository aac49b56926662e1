#include <TarvoZezuzoz/Views/Compose/AIDraftCard.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Compose/AIDraftProgress.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Compose/DraftTranscriptView.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double cardTextSize = 12.5;

QString cardText(const std::string& value)
{
    return QString::fromStdString(value);
}

ThemeColor cardFaded(ThemeColor colour, double opacity)
{
    colour.light.alpha *= opacity;
    colour.dark.alpha *= opacity;
    return colour;
}

// A borderless button that is its title in one theme colour.
class CardAction final : public QAbstractButton {
public:
    CardAction(const QString& title, ThemeColor colour, const QString& name, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_colour(colour)
    {
        setText(title);
        setObjectName(name);
        setFont(Theme::font(cardTextSize, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    ThemeColor m_colour;
};

// A capsule with a hairline border that asks for the draft again for one goal.
class GoalChipButton final : public QAbstractButton {
public:
    static constexpr int chipHeight = 22;
    static constexpr int sidePadding = 8;

    GoalChipButton(const QString& name, QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(name);
        setObjectName(QStringLiteral("aiDraftGoalChip"));
        setFont(Theme::font(cardTextSize));
        setFixedHeight(chipHeight);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * sidePadding, chipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(Theme::text.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The transcript row's one button: a chevron that points down while open, the word, and the count
// of lines while closed.
class TranscriptButton final : public QAbstractButton {
public:
    TranscriptButton(const AIDraftProgress::TranscriptButton& face, bool open, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_count(face.count ? cardText(*face.count) : QString())
        , m_open(open)
    {
        setText(cardText(face.title));
        setToolTip(cardText(face.tooltip));
        setObjectName(QStringLiteral("aiDraftTranscriptButton"));
        setFont(Theme::font(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }

    const QString& count() const { return m_count; }

    QSize sizeHint() const override
    {
        const int countWidth = m_count.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_count) + spacing;
        return {chevronSize + spacing + fontMetrics().horizontalAdvance(text()) + spacing + countWidth,
                fontMetrics().height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap chevron = Icons::pixmap("chevron.right"_symbol, Theme::State::planning.in(*this), chevronSize, devicePixelRatioF());
        painter.save();
        painter.translate(chevronSize / 2.0, height() / 2.0);
        painter.rotate(m_open ? 90 : 0);
        painter.drawPixmap(QPointF(-chevronSize / 2.0, -chevronSize / 2.0), chevron);
        painter.restore();
        int x = chevronSize + spacing;
        painter.setPen(Theme::State::planning.in(*this));
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += fontMetrics().horizontalAdvance(text()) + spacing;
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_count);
    }

private:
    static constexpr int chevronSize = 9;
    static constexpr int spacing = 4;
    QString m_count;
    bool m_open;
};

// One line of monospaced text, cut short in its middle when it does not fit.
class MiddleElidedLabel final : public QWidget {
public:
    MiddleElidedLabel(const QString& value, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_text(value)
    {
        setObjectName(QStringLiteral("aiDraftProgress"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        setFont(mono);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(value);
    }

    const QString& text() const { return m_text; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
    }

private:
    QString m_text;
};

QHBoxLayout* cardRow(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QVBoxLayout* cardColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

std::vector<std::string> factoryGoalNames(const ZezuzozRecords& factory)
{
    std::vector<std::string> names;
    for (const Wire::Goal& goal : factory.feed().goals())
        names.push_back(goal.name);
    return names;
}

} // namespace

AIDraftCard::AIDraftCard(AppState& state, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_transcript(new DraftTranscriptView)
{
    setObjectName(QStringLiteral("aiDraftCard"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(8);
    auto* sparkles = new SymbolView("sparkles"_symbol, Theme::State::planning, 12);
    outer->addWidget(sparkles, 0, Qt::AlignTop);
    auto* content = new QWidget;
    m_column = cardColumn(content);
    outer->addWidget(content, 1);
    m_column->addWidget(m_transcript);

    connect(&m_state.composer(), &Composer::aiDraftChanged, this, &AIDraftCard::scheduleRefresh);
    const ZezuzozRecords& factory = m_state.factory();
    connect(&factory, &ZezuzozRecords::draftsChanged, this, &AIDraftCard::scheduleRefresh);
    connect(&factory, &ZezuzozRecords::machinesChanged, this, &AIDraftCard::scheduleRefresh);
    connect(&factory, &ZezuzozRecords::goalsChanged, this, &AIDraftCard::followGoalNames);
    m_goalNames = factoryGoalNames(factory);
    refresh();
}

void AIDraftCard::flush()
{
    m_refreshCall.flush();
}

void AIDraftCard::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void AIDraftCard::refresh()
{
    m_refreshCall.cancel();
    const Wire::Draft* draft = m_state.composer().aiDraft();
    delete m_stateView;
    m_stateView = stateView(draft);
    m_column->insertWidget(0, m_stateView);
    transcript(draft);
    handOff(draft);
}

// The composer takes the goal as soon as the agent picked it, and the title and brief once ready.
void AIDraftCard::handOff(const Wire::Draft* draft)
{
    std::string key = AIDraftProgress::stateKey(draft);
    if (m_stateKey == key)
        return;
    m_stateKey = std::move(key);
    m_state.composer().applyAIDraft();
}

// A goal saved from the suggestion continues the draft without another click.
void AIDraftCard::followGoalNames()
{
    std::vector<std::string> names = factoryGoalNames(m_state.factory());
    if (names == m_goalNames)
        return;
    m_goalNames = std::move(names);
    const auto goal = AIDraftProgress::suggestedGoalCreated(m_state.composer().aiDraft(), m_state.factory().feed().goals());
    if (!goal)
        return;
    m_state.sheets().setGoalPrefill(std::nullopt);
    m_state.composer().continueAIDraft(*goal);
}

QWidget* AIDraftCard::stateView(const Wire::Draft* draft)
{
    switch (AIDraftProgress::view(draft)) {
    case AIDraftProgress::View::needsGoal: return newGoal(*draft);
    case AIDraftProgress::View::ready: return ready(*draft);
    case AIDraftProgress::View::failed: return failed(*draft);
    case AIDraftProgress::View::working: break;
    }
    return working(draft);
}

QWidget* AIDraftCard::working(const Wire::Draft* draft)
{
    auto* view = new QWidget;
    QVBoxLayout* lines = cardColumn(view);
    auto* headline = new QWidget;
    QHBoxLayout* top = cardRow(headline);
    top->addWidget(new Spinner(12));
    ThemedLabel* title = ThemedLabel::wrapped(cardText(AIDraftProgress::workingHeadline(draft)), Theme::text,
                                              Theme::font(cardTextSize, QFont::Medium), nullptr, QStringLiteral("aiDraftHeadline"));
    title->setWordWrap(false);
    top->addWidget(title);
    if (draft && draft->machine) {
        ThemedLabel* machine = ThemedLabel::wrapped(QStringLiteral("on ") + cardText(m_state.factory().machines().machineName(*draft->machine)),
                                                    Theme::textMuted, Theme::font(cardTextSize), nullptr, QStringLiteral("aiDraftMachine"));
        machine->setWordWrap(false);
        top->addWidget(machine);
    }
    top->addStretch(1);
    auto* cancel = new CardAction(QStringLiteral("Cancel"), Theme::textMuted, QStringLiteral("aiDraftCancel"));
    connect(cancel, &QAbstractButton::clicked, &m_state.composer(), &Composer::cancelAIDraft);
    top->addWidget(cancel);
    lines->addWidget(headline);
    if (draft && draft->progress)
        lines->addWidget(new MiddleElidedLabel(cardText(*draft->progress)));
    if (const auto why = AIDraftProgress::reason(draft))
        lines->addWidget(ThemedLabel::wrapped(cardText(*why), Theme::textMuted, Theme::font(cardTextSize), nullptr, QStringLiteral("aiDraftWhy")));
    return view;
}

QWidget* AIDraftCard::newGoal(const Wire::Draft& draft)
{
    auto* view = new QWidget;
    QVBoxLayout* lines = cardColumn(view);
    lines->addWidget(ThemedLabel::wrapped(cardText(AIDraftProgress::needsGoalText(draft)), Theme::text, Theme::font(cardTextSize), nullptr,
                                          QStringLiteral("aiDraftNeedsGoal")));
    if (draft.newGoal) {
        lines->addWidget(ThemedLabel::wrapped(cardText(draft.newGoal->name), Theme::text, Theme::font(cardTextSize, QFont::DemiBold), nullptr,
                                              QStringLiteral("aiDraftSuggestedName")));
        if (!draft.newGoal->summary.empty())
            lines->addWidget(ThemedLabel::wrapped(cardText(draft.newGoal->summary), Theme::textMuted, Theme::font(cardTextSize), nullptr,
                                                  QStringLiteral("aiDraftSuggestedSummary")));
        if (!draft.newGoal->repos.empty()) {
            QStringList repos;
            for (const std::string& repo : draft.newGoal->repos)
                repos.append(cardText(repo));
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(qRound(11.5));
            auto* repoLine = new ThemedLabel(repos.join(QStringLiteral(", ")), Theme::textFaint, mono);
            repoLine->setObjectName(QStringLiteral("aiDraftSuggestedRepos"));
            lines->addWidget(repoLine);
        }
    }
    auto* controls = new QWidget;
    QHBoxLayout* actions = cardRow(controls);
    if (draft.newGoal) {
        auto* create = new CardAction(QStringLiteral("Create goal\u2026"), Theme::State::planning, QStringLiteral("aiDraftCreateGoal"));
        connect(create, &QAbstractButton::clicked, this, [this, idea = *draft.newGoal] {
            m_state.sheets().setGoalPrefill(idea);
            m_state.sheets().setGoalSheet(MachineSheet::makeNew());
        });
        actions->addWidget(create);
    }
    auto* another = new QToolButton;
    another->setObjectName(QStringLiteral("aiDraftOtherGoal"));
    another->setText(QStringLiteral("Use another goal"));
    another->setFont(Theme::font(cardTextSize));
    another->setPopupMode(QToolButton::InstantPopup);
    another->setAutoRaise(true);
    auto* menu = new QMenu(another);
    for (const Goal& goal : ZezuzozData::activeGoals(m_state.liveData()))
        menu->addAction(cardText(goal.name), this, [this, id = goal.id] { m_state.composer().continueAIDraft(id); });
    another->setMenu(menu);
    actions->addWidget(another);
    actions->addStretch(1);
    auto* dismiss = new CardAction(QStringLiteral("Dismiss"), Theme::textMuted, QStringLiteral("aiDraftDismiss"));
    connect(dismiss, &QAbstractButton::clicked, &m_state.composer(), &Composer::cancelAIDraft);
    actions->addWidget(dismiss);
    lines->addWidget(controls);
    return view;
}

QWidget* AIDraftCard::ready(const Wire::Draft& draft)
{
    auto* view = new QWidget;
    QVBoxLayout* lines = cardColumn(view);
    auto* top = new QWidget;
    QHBoxLayout* first = cardRow(top);
    first->addWidget(ThemedLabel::wrapped(cardText(AIDraftProgress::readyText(draft)), Theme::text, Theme::font(cardTextSize), nullptr,
                                          QStringLiteral("aiDraftReady")),
                     1);
    auto* redraft = new CardAction(QStringLiteral("Redraft"), Theme::State::planning, QStringLiteral("aiDraftRedraft"));
    connect(redraft, &QAbstractButton::clicked, &m_state.composer(), &Composer::draftWithAI);
    first->addWidget(redraft);
    auto* done = new CardAction(QStringLiteral("Done"), Theme::textMuted, QStringLiteral("aiDraftDone"));
    connect(done, &QAbstractButton::clicked, &m_state.composer(), &Composer::cancelAIDraft);
    first->addWidget(done);
    lines->addWidget(top);
    const auto chips = AIDraftProgress::alsoFits(draft, m_state.factory().feed().goals());
    if (chips.empty())
        return view;
    auto* also = new QWidget;
    also->setObjectName(QStringLiteral("aiDraftAlsoFits"));
    QHBoxLayout* chipRow = cardRow(also);
    chipRow->addWidget(ThemedLabel::wrapped(QStringLiteral("Also fits"), Theme::textMuted, Theme::font(cardTextSize), nullptr,
                                            QStringLiteral("aiDraftAlsoFitsLabel")));
    for (const AIDraftProgress::GoalChip& chip : chips) {
        auto* button = new GoalChipButton(cardText(chip.name));
        button->setToolTip(cardText(AIDraftProgress::chipTooltip(chip.name)));
        connect(button, &QAbstractButton::clicked, this, [this, id = chip.id] { m_state.composer().continueAIDraft(id); });
        chipRow->addWidget(button);
    }
    chipRow->addStretch(1);
    lines->addWidget(also);
    return view;
}

QWidget* AIDraftCard::failed(const Wire::Draft& draft)
{
    auto* view = new QWidget;
    QHBoxLayout* line = cardRow(view);
    line->addWidget(ThemedLabel::wrapped(cardText(AIDraftProgress::failureText(draft)), Theme::text, Theme::font(cardTextSize), nullptr,
                                         QStringLiteral("aiDraftFailure")),
                    1);
    auto* again = new CardAction(QStringLiteral("Try again"), Theme::State::planning, QStringLiteral("aiDraftTryAgain"));
    connect(again, &QAbstractButton::clicked, &m_state.composer(), &Composer::draftWithAI);
    line->addWidget(again);
    auto* dismiss = new CardAction(QStringLiteral("Dismiss"), Theme::textMuted, QStringLiteral("aiDraftDismiss"));
    connect(dismiss, &QAbstractButton::clicked, &m_state.composer(), &Composer::cancelAIDraft);
    line->addWidget(dismiss);
    return view;
}

void AIDraftCard::transcript(const Wire::Draft* draft)
{
    delete m_transcriptButton;
    m_transcriptButton = nullptr;
    const bool open = m_state.composer().watchingAIDraft();
    const auto face = AIDraftProgress::transcriptButton(draft, open);
    m_transcript->setVisible(face && open);
    if (!face)
        return;
    m_transcriptButton = new TranscriptButton(*face, open);
    connect(m_transcriptButton, &QAbstractButton::clicked, this, [this] { m_state.composer().setWatchingAIDraft(!m_state.composer().watchingAIDraft()); });
    m_column->insertWidget(1, m_transcriptButton, 0, Qt::AlignLeft);
    m_transcript->setLines(draft->log, draft->logFrom, AIDraftProgress::isRunning(*draft));
}

void AIDraftCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(box, cardFaded(Theme::State::planning, fillOpacity).in(*this));
    painter.setPen(QPen(cardFaded(Theme::State::planning, borderOpacity).in(*this), 1));
    painter.drawPath(box);
}
