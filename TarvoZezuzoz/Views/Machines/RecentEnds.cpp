#include "RecentEnds.h"

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Machines/RecentEndRules.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double endRowBadgeSide = 26;
constexpr double endRowBadgeOpacity = 0.12;
constexpr double endRowChevronSize = 10;
// The last screen is drawn as the terminal draws, dark in either scheme.
ThemeColor endRowLastScreenBG()
{
    const Rgba background{Term::bg.redF(), Term::bg.greenF(), Term::bg.blueF(), 1};
    return {background, background};
}
constexpr QRgb endRowLastScreenText = 0xD8DCE3;

Symbol endRowEndSymbol(const Wire::EndCause& cause)
{
    return Icons::find(LiveSessionRules::endIcon(cause)).value_or("questionmark"_symbol);
}

ThemeColor endRowEndTone(const Wire::EndCause& cause)
{
    return ThemeColor::of(LiveSessionRules::endColor(cause));
}

std::optional<std::string> endRowMyLogin(const AppState& state)
{
    const std::optional<Wire::Member>& me = state.factory().signedInMember();
    if (!me)
        return std::nullopt;
    return me->login;
}

// The open row's chevron points up: the same symbol turned half a turn.
class EndRowChevron final : public QWidget {
public:
    explicit EndRowChevron(QWidget* parent) : QWidget(parent) { setFixedSize(int(endRowChevronSize) + 4, int(endRowChevronSize) + 4); }

    void setTurned(bool turned)
    {
        m_turned = turned;
        update();
    }
    bool turned() const { return m_turned; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        if (m_turned)
            painter.rotate(180);
        const QPixmap glyph = Icons::pixmap("chevron.down"_symbol, Theme::textFaint.in(*this), endRowChevronSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(-endRowChevronSize / 2, -endRowChevronSize / 2), glyph);
    }

private:
    bool m_turned = false;
};

} // namespace

EndRow::EndRow(AppState& state, EndRecord record, bool expanded, QWidget* parent)
    : QWidget(parent), m_state(state), m_record(std::move(record)), m_expanded(expanded)
{
    setObjectName(QStringLiteral("endRow.") + QString::fromStdString(m_record.id()));
    setCursor(Qt::PointingHandCursor);
    build();
    refresh();
}

void EndRow::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 11, 14, 11);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* disc = new NativePanel(NativeSurface{Theme::State::cancelled, endRowBadgeOpacity, std::nullopt, 1, endRowBadgeSide / 2}, this);
    disc->setFixedSize(int(endRowBadgeSide), int(endRowBadgeSide));
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    m_badge = new SymbolView("questionmark"_symbol, Theme::State::cancelled, 12, disc);
    m_badge->setObjectName(QStringLiteral("endRow.badge"));
    discLayout->addWidget(m_badge, 0, Qt::AlignCenter);
    m_badgeDisc = disc;
    top->addWidget(disc, 0, Qt::AlignVCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    m_title = new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::Medium), this);
    m_title->setObjectName(QStringLiteral("endRow.title"));
    titleLine->addWidget(m_title);
    m_machine = new ThemedLabel(QString::fromStdString(m_record.machine), Theme::textMuted, Theme::monospacedFont(11.5), this);
    m_machine->setObjectName(QStringLiteral("endRow.machine"));
    titleLine->addWidget(m_machine);
    titleLine->addStretch(1);
    words->addLayout(titleLine);
    m_explanation = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this);
    m_explanation->setObjectName(QStringLiteral("endRow.explanation"));
    words->addWidget(m_explanation);
    top->addLayout(words, 1);

    top->addSpacing(6);
    // Ages count up while the list shows: equal digits keep the column of ages even.
    m_age = new EqualDigitsLabel(Theme::textFaint, Theme::font(11), this);
    m_age->setObjectName(QStringLiteral("endRow.age"));
    top->addWidget(m_age, 0, Qt::AlignVCenter);
    auto* chevron = new EndRowChevron(this);
    chevron->setObjectName(QStringLiteral("endRow.chevron"));
    m_chevron = chevron;
    top->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addLayout(top);

    m_lastScreen = new QWidget(this);
    m_lastScreen->setObjectName(QStringLiteral("endRow.lastScreen"));
    auto* block = new QVBoxLayout(m_lastScreen);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    block->addWidget(new ThemedLabel(QString::fromLatin1(lastScreenLabel), Theme::textMuted, Theme::font(11, QFont::Medium), m_lastScreen));
    auto* screen = new NativePanel(NativeSurface{endRowLastScreenBG(), 1, std::nullopt, 1, 8}, m_lastScreen);
    auto* screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(10, 10, 10, 10);
    m_lastLines = new QLabel(screen);
    m_lastLines->setObjectName(QStringLiteral("endRow.lastLines"));
    m_lastLines->setFont(Theme::monospacedFont(11.5));
    m_lastLines->setTextFormat(Qt::PlainText);
    m_lastLines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_lastLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette ink = m_lastLines->palette();
    ink.setColor(QPalette::WindowText, QColor::fromRgb(endRowLastScreenText));
    m_lastLines->setPalette(ink);
    screenLayout->addWidget(m_lastLines);
    block->addWidget(screen);
    column->addWidget(m_lastScreen);
}

void EndRow::refresh()
{
    const Wire::SessionEnd& end = m_record.end;
    const ThemeColor tone = endRowEndTone(end.cause);
    m_badge->setSymbol(endRowEndSymbol(end.cause));
    m_badge->setColor(tone);
    m_badgeDisc->setSurface(NativeSurface{tone, endRowBadgeOpacity, std::nullopt, 1, endRowBadgeSide / 2});
    const ZezuzozTask* task = m_record.task ? m_state.taskSource().task(*m_record.task) : nullptr;
    const bool taskMerged = task && task->state == TaskState::merged;
    m_title->setText(QString::fromStdString(RecentEndRules::title(end, endRowMyLogin(m_state), taskMerged)));
    m_machine->setText(QString::fromStdString(m_record.machine));
    m_explanation->setText(QString::fromStdString(RecentEndRules::explanation(end, taskMerged)));
    // Closed, the explanation keeps to one line; open, it shows whole.
    m_explanation->setElidedAtEnd(!m_expanded);
    m_explanation->setWordWrap(m_expanded);
    const bool hasOutput = !end.lastOutput.empty();
    m_chevron->setVisible(hasOutput);
    static_cast<EndRowChevron*>(m_chevron)->setTurned(m_expanded);
    m_lastLines->setText(QString::fromStdString(RecentEndRules::lastScreen(end.lastOutput)));
    m_lastScreen->setVisible(m_expanded && hasOutput);
}

void EndRow::refreshAge(const LiveAdapter::Ages& ages)
{
    m_age->setText(QString::fromStdString(ages.ago(m_record.end.at)));
}

void EndRow::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
}

void EndRow::setRecord(EndRecord record)
{
    m_record = std::move(record);
    refresh();
}

void EndRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit toggle();
    QWidget::mouseReleaseEvent(event);
}

RecentEnds::RecentEnds(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("recentEnds"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SectionLabel(QString::fromLatin1(title), this), 0, Qt::AlignLeft);
    auto* card = new NativePanel(NativeSurface{Theme::cardBG, 1, Theme::stroke, 1, 12}, this);
    card->setObjectName(QStringLiteral("recentEnds.card"));
    m_list = new QVBoxLayout(card);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    column->addWidget(card);
    connect(&m_state.factory(), &ZezuzozRecords::endsChanged, this, &RecentEnds::scheduleRefresh);
    connect(&m_state.factory(), &ZezuzozRecords::meChanged, this, &RecentEnds::scheduleRefresh);
    m_ages = new ShownAges(
        m_state.clock(), m_state.factory(), [this] { refreshAges(); }, this);
    refresh();
}

void RecentEnds::toggle(const std::string& id)
{
    m_expanded = RecentEndRules::toggled(m_expanded, id);
    for (EndRow* row : m_rows)
        row->setExpanded(row->record().id() == m_expanded);
}

void RecentEnds::refreshAges()
{
    const LiveAdapter::Ages& ages = m_ages->fresh();
    for (EndRow* row : m_rows)
        row->refreshAge(ages);
}

void RecentEnds::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void RecentEnds::refresh()
{
    m_refreshCall.cancel();
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    const auto& ends = m_state.factory().ends();
    const std::size_t shown = std::min(ends.size(), RecentEndRules::shownEnds);
    for (std::size_t index = 0; index < shown; ++index) {
        if (index > 0)
            m_list->addWidget(new Hairline(false, m_list->parentWidget()));
        const EndRecord& record = ends[index];
        auto* row = new EndRow(m_state, record, record.id() == m_expanded, m_list->parentWidget());
        const std::string id = record.id();
        connect(row, &EndRow::toggle, this, [this, id] { toggle(id); });
        m_list->addWidget(row);
        m_rows.push_back(row);
    }
    refreshAges();
}
