#include "OverviewLane.h"

#include "OverviewRowDelegate.h"
#include "OverviewRowsModel.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Board/BoardDrag.h>
#include <TarvoZezuzoz/Views/Board/TaskClicks.h>
#include <TarvoZezuzoz/Views/TaskList/TaskRowMenu.h>

#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

using namespace SymbolLiterals;

namespace {

constexpr int laneBoxInset = 4;

// The landed section, the one whose title carries its count, has a line of its own.
OverviewLaneHeader::Look headerLookOf(const OverviewLane::Spec& spec)
{
    return spec.blockHeader    ? OverviewLaneHeader::Look::block
           : spec.countInTitle ? OverviewLaneHeader::Look::line
                               : OverviewLaneHeader::Look::lane;
}

} // namespace

// OverviewLaneHeader ---------------------------------------------------------------------------------

namespace {

struct HeaderLook {
    ThemeColor title;
    double titleSize;
    QFont::Weight titleWeight;
    double countSize;
    double symbolSize;
    int spacing;
};

HeaderLook headerLook(OverviewLaneHeader::Look look)
{
    switch (look) {
    case OverviewLaneHeader::Look::block: return {Theme::text, 14, QFont::DemiBold, 12.5, 12, 7};
    case OverviewLaneHeader::Look::line: return {Theme::text, 12.5, QFont::Medium, 11.5, 11, 8};
    case OverviewLaneHeader::Look::lane: break;
    }
    return {Theme::textMuted, 12, QFont::Medium, 11.5, 10.5, 6};
}

} // namespace

OverviewLaneHeader::OverviewLaneHeader(std::optional<Symbol> icon, const QString& title, ThemeColor color, bool chevron, Look look,
                                       QWidget* parent)
    : QWidget(parent),
      m_title(new ThemedLabel(title, headerLook(look).title, Theme::font(headerLook(look).titleSize, headerLook(look).titleWeight), this)),
      m_countLabel(new ThemedLabel(QStringLiteral("0"), Theme::textFaint, Theme::font(headerLook(look).countSize), this))
{
    const HeaderLook shown = headerLook(look);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(shown.spacing);
    if (chevron) {
        m_chevron = new SymbolView("chevron.down"_symbol, Theme::textMuted, 9, this);
        m_chevron->setFixedWidth(10);
        row->addWidget(m_chevron);
    }
    if (icon)
        row->addWidget(new SymbolView(*icon, color, shown.symbolSize, this));
    m_title->setObjectName(QStringLiteral("overview.header.title"));
    m_countLabel->setObjectName(QStringLiteral("overview.header.count"));
    row->addWidget(m_title);
    row->addWidget(m_countLabel);
    row->addStretch(1);
    setMinimumHeight(26);
}

void OverviewLaneHeader::present(const QString& title, std::optional<int> count, bool open)
{
    m_title->setText(title);
    m_count = count.value_or(0);
    m_countLabel->setVisible(count.has_value());
    m_countLabel->setText(QString::number(m_count));
    m_open = open;
    if (m_chevron)
        m_chevron->setSymbol(open ? "chevron.down"_symbol : "chevron.right"_symbol);
}

QString OverviewLaneHeader::title() const
{
    return m_title->text();
}

void OverviewLaneHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// OverviewLaneList -----------------------------------------------------------------------------------

OverviewLaneList::OverviewLaneList(AppState& state, OverviewRowsModel& model, OverviewRowDelegate& delegate, QWidget* parent)
    : QListView(parent), m_state(state), m_model(model), m_delegate(delegate), m_clicks(new TaskClicks(state, this)),
      m_presentations(new TaskPresentations(state, *this))
{
    setModel(&model);
    setItemDelegate(&delegate);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QSize OverviewLaneList::sizeHint() const
{
    return {QListView::sizeHint().width(), m_model.rowCount() * OverviewRowDelegate::rowHeight};
}

QRect OverviewLaneList::rowRect(const std::string& id) const
{
    const int row = m_model.rowOf(id);
    return row < 0 ? QRect() : visualRect(m_model.index(row));
}

void OverviewLaneList::contextMenuEvent(QContextMenuEvent* event)
{
    const ZezuzozTask* task = m_model.task(indexAt(event->pos()).row());
    if (!task)
        return event->ignore();
    const std::string id = task->id;
    const auto presenter = [this, id](TaskPresentation presentation) -> std::function<void()> {
        return [this, id, presentation] {
            if (const ZezuzozTask* now = m_state.taskSource().task(id))
                m_presentations->open(presentation, *now, rowRect(id));
        };
    };
    QMenu* menu = TaskRowMenu::build(m_state, *task,
                                     {presenter(TaskPresentation::confirmCancel), presenter(TaskPresentation::rename),
                                      presenter(TaskPresentation::scheduling)},
                                     this);
    menu->popup(event->globalPos());
    event->accept();
}

void OverviewLaneList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = indexAt(event->position().toPoint()).row();
    m_delegate.setHovered(row);
    viewport()->update();
    QListView::mouseMoveEvent(event);
}

void OverviewLaneList::leaveEvent(QEvent* event)
{
    m_delegate.setHovered(-1);
    viewport()->update();
    QListView::leaveEvent(event);
}

void OverviewLaneList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const ZezuzozTask* task = m_model.task(indexAt(event->position().toPoint()).row()))
        m_clicks->clicked(task->id);
}

void OverviewLaneList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const ZezuzozTask* task = m_model.task(indexAt(event->position().toPoint()).row()))
        m_clicks->doubleClicked(task->id);
}

// A drop on a row that takes drops goes to the row; anywhere else on the list, to the lane.
bool OverviewLaneList::takes(const QMimeData* data, const QPoint& at, bool perform)
{
    const std::optional<std::string> id = BoardDrag::taskID(data);
    if (!id)
        return false;
    const ZezuzozTask* row = m_model.task(indexAt(at).row());
    if (row && rowDrop) {
        setTargetedRow(indexAt(at).row());
        return rowDrop(*row, *id, perform);
    }
    setTargetedRow(-1);
    return laneDrop && laneDrop(*id, perform);
}

void OverviewLaneList::setTargetedRow(int row)
{
    if (m_delegate.targeted() == row)
        return;
    m_delegate.setTargeted(row);
    viewport()->update();
}

void OverviewLaneList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!BoardDrag::taskID(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    if (laneTargeted)
        laneTargeted(true);
}

void OverviewLaneList::dragMoveEvent(QDragMoveEvent* event)
{
    if (takes(event->mimeData(), event->position().toPoint(), false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OverviewLaneList::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargetedRow(-1);
    if (laneTargeted)
        laneTargeted(false);
    event->accept();
}

void OverviewLaneList::dropEvent(QDropEvent* event)
{
    const bool taken = takes(event->mimeData(), event->position().toPoint(), true);
    setTargetedRow(-1);
    if (laneTargeted)
        laneTargeted(false);
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void OverviewLaneList::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex().isValid() ? currentIndex() : indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    const ZezuzozTask* task = m_model.task(index.row());
    if (!task)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(BoardDrag::carrying(task->id));
    QPixmap preview(360, OverviewRowDelegate::rowHeight);
    preview.fill(Theme::cardBG.in(*this));
    QPainter painter(&preview);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, 360, OverviewRowDelegate::rowHeight);
    m_delegate.paint(&painter, option, index);
    painter.end();
    drag->setPixmap(preview);
    drag->exec(Qt::MoveAction);
}

// OverviewLane ---------------------------------------------------------------------------------------

OverviewLane::OverviewLane(AppState& state, Spec spec, QWidget* parent)
    : QWidget(parent), m_state(state), m_spec(std::move(spec)), m_model(new OverviewRowsModel([this](std::string_view id) { return m_state.taskSource().task(id); }, this)),
      m_delegate(new OverviewRowDelegate(state, {m_spec.numbered, m_spec.drop.has_value(), m_spec.showsProgress}, this)),
      m_box(new QWidget(this)), m_list(new OverviewLaneList(state, *m_model, *m_delegate, m_box))
{
    m_model->setDraggable(m_spec.drop.has_value());
    // A changed task's row is drawn afresh; rows that only moved keep their faces.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top, const QModelIndex& bottom) {
        for (int row = top.row(); row <= bottom.row() && row < int(m_model->ids().size()); ++row)
            m_delegate->forget(m_model->ids()[std::size_t(row)]);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_delegate->forgetAll(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_spec.blockHeader ? 16 : 6);
    if (!m_spec.title.isEmpty()) {
        m_header = new OverviewLaneHeader(m_spec.icon, m_spec.title, m_spec.color, m_spec.section.has_value(), headerLookOf(m_spec), this);
        m_header->setObjectName(QStringLiteral("overview.lane.header"));
        connect(m_header, &OverviewLaneHeader::clicked, this, [this] {
            if (m_spec.section)
                emit toggleRequested(*m_spec.section);
        });
        column->addWidget(m_header);
    }
    m_box->setObjectName(QStringLiteral("overview.lane.box"));
    auto* inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(laneBoxInset, laneBoxInset, laneBoxInset, laneBoxInset);
    inside->setSpacing(0);
    inside->addWidget(m_list);
    if (m_spec.placeholder) {
        m_placeholder = new ThemedLabel(*m_spec.placeholder, Theme::textFaint, Theme::font(12), m_box);
        m_placeholder->setObjectName(QStringLiteral("overview.lane.placeholder"));
        m_placeholder->setAlignment(Qt::AlignCenter);
        m_placeholder->setFixedHeight(40);
        inside->addWidget(m_placeholder);
    }
    column->addWidget(m_box);
    if (m_spec.drop) {
        m_list->rowDrop = [this](const ZezuzozTask& row, const std::string& id, bool perform) {
            return laneRowDrop && laneRowDrop(row, *m_spec.drop, id, perform);
        };
    }
    m_list->laneDrop = [this](const std::string& id, bool perform) { return laneDrop && laneDrop(id, perform); };
    m_list->laneTargeted = [this](bool on) {
        if (laneDrop)
            setTargeted(on);
    };
    setAcceptDrops(true);
    m_list->setAcceptDrops(true);
}

std::optional<int> OverviewLane::headerCount() const
{
    if (m_spec.countInTitle)
        return std::nullopt;
    return m_model->rowCount();
}

QWidget& OverviewLane::header() const
{
    return *m_header;
}

const Transition& OverviewLane::foldMotion()
{
    static const Transition motion = Transition::fade(Springs::fold);
    return motion;
}

void OverviewLane::present(bool folded)
{
    const bool empty = m_model->rowCount() == 0;
    const bool wasFolded = std::exchange(m_folded, folded && m_spec.section.has_value());
    if (m_header)
        m_header->present(m_spec.title, headerCount(), !m_folded);
    Transitions::setShown(*m_box, !m_folded && !m_spec.headerOnly, foldMotion());
    if (m_placeholder)
        m_placeholder->setVisible(empty);
    m_list->setVisible(!empty);
    fitList();
    // The ring of a lit lane goes round the header while folded; the box follows its own showing.
    if (m_folded != wasFolded)
        update();
}

void OverviewLane::setTitle(const QString& title)
{
    m_spec.title = title;
    if (m_header)
        m_header->present(title, headerCount(), !m_folded);
}

void OverviewLane::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

void OverviewLane::fitList()
{
    m_list->setFixedHeight(m_model->rowCount() * OverviewRowDelegate::rowHeight);
}

QRect OverviewLane::boxRect() const
{
    return m_box->geometry();
}

void OverviewLane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_box->isHidden()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(boxRect()), 10, 10);
        painter.fillPath(box, Theme::columnBG.in(*this));
    }
    if (!m_targeted)
        return;
    const QColor ring = TaskPaint::faded(Theme::State::building.in(*this), 0.6);
    const bool aroundHeader = (m_folded || m_spec.headerOnly) && m_header;
    const QRectF around = aroundHeader ? QRectF(m_header->geometry()) : QRectF(boxRect());
    QPainterPath path;
    path.addRoundedRect(around.adjusted(0.75, 0.75, -0.75, -0.75), aroundHeader ? 8 : 10, aroundHeader ? 8 : 10);
    painter.setPen(QPen(ring, 1.5));
    painter.drawPath(path);
}

void OverviewLane::dragEnterEvent(QDragEnterEvent* event)
{
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (!id || !laneDrop || !laneDrop(*id, false))
        return event->ignore();
    event->acceptProposedAction();
    setTargeted(true);
}

void OverviewLane::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (id && laneDrop && laneDrop(*id, false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OverviewLane::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    event->accept();
}

void OverviewLane::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (id && laneDrop && laneDrop(*id, true))
        event->acceptProposedAction();
    else
        event->ignore();
}
