#include "BoardColumns.h"

#include "BoardCardDelegate.h"
#include "BoardColumnProxy.h"
#include "BoardColumnView.h"
#include "BoardPageModel.h"
#include "BoardScopeModel.h"
#include "ColumnCards.h"

#include <TarvoZezuzoz/Components/FirstDrawing.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskListModel.h>

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The strip over the board's right edge that fades the columns into the page while more lie beyond.
class TrailingFade final : public QWidget {
public:
    explicit TrailingFade(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("BoardColumns.fade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(BoardColumns::fadeWidth);
    }

    // How far the fade has come in, from none (0) to the whole (1).
    double strength() const { return m_strength; }
    void setStrength(double strength)
    {
        m_strength = strength;
        setVisible(strength > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_strength);
        QLinearGradient gradient(0, 0, width(), 0);
        QColor page = palette().color(QPalette::Window);
        page.setAlpha(0);
        gradient.setColorAt(0, page);
        page.setAlpha(255);
        gradient.setColorAt(1, page);
        // The gradient runs across, so each band of lines is the same; bands short enough stay on
        // the window's thread, as the cards' frames do.
        for (int top = 0; top < height(); top += RasterBands::bandLines)
            painter.fillRect(QRect(0, top, width(), std::min(RasterBands::bandLines, height() - top)), gradient);
    }

private:
    double m_strength = 0;
};

TrailingFade& fadeOf(QWidget* fade)
{
    return *static_cast<TrailingFade*>(fade);
}

} // namespace

BoardColumns::BoardColumns(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_tasks(std::make_unique<TaskListModel>(state.taskSource())),
      m_scoped(new BoardScopeModel(
          *m_tasks, [&state](const ZezuzozTask& task) { return state.operations().isPendingMerge(task); }, this)),
      m_delegate(new BoardCardDelegate(state, this)),
      m_scroll(new QScrollArea(this)), m_row(new QWidget), m_fade(new TrailingFade(this)), m_fadeIn(new QVariantAnimation(this))
{
    // A hold on merges placed or lifted changes what the pending-merge cards' buttons can do.
    connect(&state.factory(), &ZezuzozRecords::reposChanged, this, [this] {
        for (BoardColumnView* view : m_columns)
            if (ColumnCards* cards = view ? view->madeCards() : nullptr)
                cards->viewport()->update();
    });
    setObjectName(QStringLiteral("BoardColumns"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("BoardColumns.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    buildColumns();
    m_scroll->setWidget(m_row);
    m_fade->hide();
    m_fade->raise();
    m_fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { fadeOf(m_fade).setStrength(value.toDouble()); });
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &BoardColumns::followTrailingEdge);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BoardColumns::followTrailingEdge);
    connect(&state.preferences(), &Preferences::changed, this, &BoardColumns::scheduleRefresh);
    connect(&state.navigation(), &Navigation::changed, this, &BoardColumns::followCursor);
    for (auto signal : {&TaskOperations::autoMergeChanged, &TaskOperations::riskChanged})
        connect(&state.operations(), signal, m_scoped, &BoardScopeModel::placeAgain);
    connect(&state.goals(), &GoalList::changed, m_scoped, &BoardScopeModel::forgetPlacements);
}

BoardColumns::~BoardColumns() = default;

void BoardColumns::buildColumns()
{
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(sidePadding, 0, sidePadding, bottomPadding);
    row->setSpacing(columnSpacing);
    for (std::size_t place = 0; place < Board::columnCount; ++place) {
        const Board::ColumnID id = Board::orderedColumns()[place];
        auto* view = new BoardColumnView(m_state, *m_scoped, id, *m_delegate, m_row);
        m_columns[place] = view;
        row->addWidget(view, 0, Qt::AlignTop);
        connect(view, &BoardColumnView::changed, this, &BoardColumns::scheduleRefresh);
        connect(view, &BoardColumnView::more, this, [this, id] { growPage(id, false); });
        connect(view, &BoardColumnView::all, this, [this, id] { growPage(id, true); });
    }
    row->addStretch(1);
}

void BoardColumns::setScope(const GoalTaskScope& scope)
{
    const bool startsOver = !m_scope || BoardPaging::of(*m_scope) != BoardPaging::of(scope);
    m_scope = scope;
    if (startsOver)
        startOver();
    m_scoped->setScope(scope);
    refresh();
}

// A new goal or filter is a new board: every page back to one page, no drag mark left on.
void BoardColumns::startOver()
{
    m_limits = Board::PageLimits{};
    m_lastCursor = m_state.navigation().keyboardCursor();
    for (BoardColumnView* view : m_columns) {
        view->setTargeted(false);
        if (ColumnCards* cards = view->madeCards())
            cards->verticalScrollBar()->setValue(0);
    }
    applyLimits();
    m_scroll->horizontalScrollBar()->setValue(0);
}

BoardColumnView& BoardColumns::column(const Board::ColumnID& id) const
{
    return *m_columns[Board::boardPlace(id)];
}

std::vector<BoardColumnView*> BoardColumns::shownColumns() const
{
    std::vector<BoardColumnView*> shown;
    for (BoardColumnView* view : m_columns)
        if (!view->isHidden())
            shown.push_back(view);
    return shown;
}

bool BoardColumns::readyNextColumn()
{
    const std::vector<BoardColumnView*> shown = shownColumns();
    const QWidget* view = m_scroll->viewport();
    while (m_readiedColumns < shown.size()) {
        ColumnCards* cards = shown[m_readiedColumns++]->madeCards();
        if (cards && cards->isVisibleTo(this) && !view->rect().intersected(QRect(cards->mapTo(view, QPoint()), cards->size())).isEmpty()) {
            FirstDrawing::drawAside(*cards->viewport());
            return true;
        }
    }
    return false;
}

void BoardColumns::flush()
{
    m_refreshCall.flush();
    for (BoardColumnView* view : m_columns)
        if (ColumnCards* cards = view->madeCards())
            cards->refresh();
    followTrailingEdge();
}

void BoardColumns::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void BoardColumns::refresh()
{
    m_refreshCall.cancel();
    applyHiddenColumns();
    publishKeyGrid();
}

void BoardColumns::applyHiddenColumns()
{
    const bool hideEmpty = m_state.preferences().boardHidesEmptyColumns();
    for (BoardColumnView* view : m_columns)
        view->setHidden(hideEmpty && view->total() == 0);
}

// The keyboard reaches the visible cards of every column on screen, column by column; the board
// has no primary action of its own. A board kept off screen leaves the grid to the view shown.
void BoardColumns::publishKeyGrid()
{
    if (!m_scope || !isVisible())
        return;
    std::vector<Board::Column> shown;
    for (BoardColumnView* view : shownColumns())
        shown.push_back(view->visibleColumn());
    m_keyNav.setLayout(Board::keyGrid(shown, m_limits));
}

// Moving the cursor onto the last card of a page opens the next page of that column.
void BoardColumns::followCursor()
{
    const std::optional<std::string> cursor = m_state.navigation().keyboardCursor();
    if (cursor == m_lastCursor)
        return;
    m_lastCursor = cursor;
    if (!cursor)
        return;
    std::vector<Board::ColumnID> shown;
    for (BoardColumnView* view : shownColumns())
        shown.push_back(view->column());
    const auto grown = m_limits.follow(
        *cursor, shown, [this](const Board::ColumnID& id) { return column(id).total(); },
        [this](const Board::ColumnID& id) -> std::optional<std::string> {
            const auto ids = column(id).visibleIDs();
            return ids.empty() ? std::nullopt : std::optional<std::string>(ids.back());
        });
    if (!grown.empty())
        applyLimits();
    for (BoardColumnView* view : shownColumns())
        if (const int row = view->page().row(*cursor); row >= 0) {
            SpringScroll::glide(*m_scroll, Springs::quick, [this, view] { m_scroll->ensureWidgetVisible(view, 0, 0); });
            SpringScroll::glide(view->cards(), Springs::quick, [view, row] { view->cards().scrollTo(view->page().index(row)); });
        }
}

void BoardColumns::growPage(const Board::ColumnID& id, bool all)
{
    const std::size_t total = column(id).total();
    if (all)
        m_limits.all(id, total);
    else
        m_limits.more(id, total);
    applyLimits();
}

void BoardColumns::applyLimits()
{
    for (BoardColumnView* view : m_columns)
        view->page().setLimit(m_limits.limit(view->column()));
}

void BoardColumns::followTrailingEdge()
{
    const QScrollBar* bar = m_scroll->horizontalScrollBar();
    const bool more = bar->maximum() - bar->value() > 1;
    if (more != m_moreTrailing) {
        m_moreTrailing = more;
        m_fadeIn->stop();
        m_fadeIn->setStartValue(fadeOf(m_fade).strength());
        m_fadeIn->setEndValue(more ? 1.0 : 0.0);
        m_fadeIn->setDuration(Motion::shared().duration(fadeDuration));
        m_fadeIn->start();
    }
    placeFade();
}

void BoardColumns::placeFade()
{
    const QRect viewport = m_scroll->viewport()->geometry();
    m_fade->setGeometry(viewport.right() + 1 - fadeWidth, viewport.top(), fadeWidth, viewport.height());
    m_fade->raise();
}

void BoardColumns::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFade();
}

// The columns lay their cards out, and the row its columns, before the board is first painted. Left
// to the event loop, each column settles on a turn of its own, and every turn that moves the
// columns paints the whole board again. The keyboard grid goes first, as the cursor it places
// draws its ring in that same frame.
void BoardColumns::settle()
{
    const std::vector<BoardColumnView*> shown = shownColumns();
    for (BoardColumnView* view : shown)
        view->settle();
    m_row->layout()->activate();
    // A column given its final height may gain or lose its scroll bar, and lays its cards out at
    // the width that leaves.
    for (BoardColumnView* view : shown)
        if (ColumnCards* cards = view->madeCards())
            cards->refresh();
}

void BoardColumns::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    settle();
}
