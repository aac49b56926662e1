#include "BoardColumnView.h"

#include "BoardCard.h"
#include "BoardColumnProxy.h"
#include "BoardDrag.h"
#include "BoardPageModel.h"
#include "ColumnCards.h"
#include "EmptyColumnRail.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double shellRadius = 12;
constexpr double highlightWidth = 1.5;
constexpr double highlightOpacity = 0.6;
constexpr int placeholderHeight = 60;

QString fromView(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// The empty queue's invitation inside a dashed outline.
class QueuePlaceholder final : public QWidget {
public:
    explicit QueuePlaceholder(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("QueuePlaceholder"));
        setFixedHeight(placeholderHeight);
        setFont(Theme::font(12));
    }

    static QString text() { return QObject::tr("Drag a draft here to queue it"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashed(Theme::stroke.in(*this), 1);
        dashed.setDashPattern({4, 4});
        painter.setPen(dashed);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

} // namespace

BoardColumnView::BoardColumnView(AppState& state, BoardScopeModel& tasks, Board::ColumnID column, BoardCardDelegate& delegate, QWidget* parent)
    : QWidget(parent), m_state(state), m_column(column),
      m_proxy(new BoardColumnProxy(tasks, column, this)),
      m_page(new BoardPageModel(*m_proxy, this)), m_delegate(delegate), m_rail(new EmptyColumnRail(Board::look(column), this))
{
    setObjectName(QStringLiteral("BoardColumn.") + QString::fromStdString(Board::columnKey(column)));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_rail);
    if (const double opacity = Board::look(column).opacity; opacity < 1) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(opacity);
        setGraphicsEffect(fade);
    }
    m_page->setDraggable(Board::isRanked(column));
    connect(m_page, &BoardPageModel::pageChanged, this, &BoardColumnView::follow);
    follow();
}

ColumnCards& BoardColumnView::cards()
{
    makeShell();
    return *m_cards;
}

ThemedLabel& BoardColumnView::countLabel()
{
    makeShell();
    return *m_count;
}

// The shell comes in above the rail, hidden until the column shows it.
void BoardColumnView::makeShell()
{
    if (m_shell)
        return;
    m_shell = buildShell();
    m_shell->hide();
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_shell);
    connect(m_cards, &ColumnCards::more, this, &BoardColumnView::more);
    connect(m_cards, &ColumnCards::all, this, &BoardColumnView::all);
    connect(m_cards, &ColumnCards::columnTargeted, this, &BoardColumnView::setTargeted);
    m_cards->setColumnDrop([this](const std::string& id, bool perform) { return dropOnColumn(id, perform); });
    m_count->setText(QString::number(total()));
    if (m_placeholder)
        m_placeholder->setVisible(total() == 0);
}

QWidget* BoardColumnView::buildShell()
{
    auto* shell = new QWidget(this);
    shell->setObjectName(QStringLiteral("BoardColumn.shell"));
    shell->setFixedWidth(shellWidth);
    auto* stack = new QVBoxLayout(shell);
    stack->setContentsMargins(padding, 8, padding, padding);
    stack->setSpacing(std::max(0, 8 - BoardCard::topMargin(0)));
    stack->addWidget(buildHeader());
    m_cards = new ColumnCards(m_state, *m_page, m_delegate, shell);
    stack->addWidget(m_cards);
    if (m_column == Board::ColumnID::queued()) {
        auto* placeholderBox = new QWidget(shell);
        auto* inset = new QVBoxLayout(placeholderBox);
        inset->setContentsMargins(BoardCard::margin, BoardCard::margin, BoardCard::margin, BoardCard::margin);
        inset->addWidget(new QueuePlaceholder(placeholderBox));
        m_placeholder = placeholderBox;
        stack->addWidget(m_placeholder);
    }
    return shell;
}

QWidget* BoardColumnView::buildHeader()
{
    const Board::ColumnLook look = Board::look(m_column);
    auto* header = new QWidget(m_shell);
    header->setObjectName(QStringLiteral("BoardColumn.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6 + 8 - padding, 4, 6 + 8 - padding, 4);
    row->setSpacing(7);
    if (const std::optional<Symbol> symbol = Icons::find(look.icon))
        row->addWidget(new SymbolView(*symbol, ThemeColor::of(look.color), 11, header));
    auto* title = new ThemedLabel(fromView(look.title), Theme::text, Theme::font(12.5, QFont::Medium), header);
    title->setObjectName(QStringLiteral("BoardColumn.title"));
    row->addWidget(title);
    m_count = new ThemedLabel(QStringLiteral("0"), Theme::textFaint, Theme::font(12), header);
    m_count->setObjectName(QStringLiteral("BoardColumn.count"));
    row->addWidget(m_count);
    row->addStretch(1);
    return header;
}

std::size_t BoardColumnView::total() const
{
    return static_cast<std::size_t>(m_proxy->rowCount());
}

Board::Column BoardColumnView::visibleColumn() const
{
    Board::Column shown{m_column, {}};
    const std::size_t visible = m_page->page().visible;
    for (std::size_t row = 0; row < visible; ++row)
        if (const ZezuzozTask* task = m_proxy->task(static_cast<int>(row)))
            shown.tasks.push_back(task);
    return shown;
}

std::vector<std::string> BoardColumnView::visibleIDs() const
{
    std::vector<std::string> ids;
    for (const ZezuzozTask* task : visibleColumn().tasks)
        ids.push_back(task->id);
    return ids;
}

bool BoardColumnView::showsRail() const
{
    return total() == 0 && m_column != Board::ColumnID::queued();
}

bool BoardColumnView::takesDrops() const
{
    return m_column == Board::ColumnID::queued() || (m_column.is(TaskState::drafting) && total() > 0);
}

void BoardColumnView::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    update();
}

bool BoardColumnView::dropOnColumn(const std::string& id, bool perform)
{
    if (!takesDrops())
        return false;
    const ZezuzozTask* dropped = m_state.taskSource().task(id);
    const Board::DropResult result = Board::columnDrop(m_column, dropped, dropped && m_proxy->holds(id));
    if (perform && result.action)
        result.action->kind == Board::DropAction::Kind::queue ? m_state.operations().queue(result.action->id, std::nullopt)
                                                              : m_state.operations().rankDraft(result.action->id, std::nullopt);
    return result.accepted;
}

void BoardColumnView::settle()
{
    if (m_shell) {
        m_cards->refresh();
        m_shell->layout()->activate();
    }
    layout()->activate();
}

void BoardColumnView::follow()
{
    const bool rail = showsRail();
    if (!rail)
        makeShell();
    if (m_shell) {
        m_count->setText(QString::number(total()));
        m_shell->setVisible(!rail);
    }
    m_rail->setVisible(rail);
    if (m_placeholder)
        m_placeholder->setVisible(total() == 0);
    if (!takesDrops())
        setTargeted(false);
    emit changed();
}

void BoardColumnView::paintEvent(QPaintEvent*)
{
    if (showsRail() || !m_shell)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shell = QRectF(m_shell->geometry());
    QPainterPath shape;
    shape.addRoundedRect(shell, shellRadius, shellRadius);
    painter.fillPath(shape, Theme::columnBG.in(*this));
    if (!m_targeted)
        return;
    QColor outline = (m_column == Board::ColumnID::queued() ? Theme::State::building : Theme::State::drafting).in(*this);
    outline.setAlphaF(float(highlightOpacity));
    painter.setPen(QPen(outline, highlightWidth));
    const double half = highlightWidth / 2;
    painter.drawRoundedRect(shell.adjusted(half, half, -half, -half), shellRadius - half, shellRadius - half);
}

void BoardColumnView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void BoardColumnView::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    const bool taken = id && dropOnColumn(*id, false);
    setTargeted(taken);
    if (!taken)
        return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void BoardColumnView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    event->accept();
}

void BoardColumnView::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (!id || !dropOnColumn(*id, true))
        return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
