#include "CommandPaletteView.h"

#include "PaletteRowDelegate.h"
#include "PaletteRows.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

// The card: the editor's background, rounded, with a hairline border.
class PaletteCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A click on the card's labels or margins stays on the card: only the backdrop closes.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const Scheme scheme = schemeOf(*this);
        painter.fillPath(shape, Theme::editorBG.in(scheme));
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.drawPath(shape);
    }
};

// The "esc" key cap beside the field: a label only.
class KeyCap final : public QLabel {
public:
    explicit KeyCap(QWidget* parent) : QLabel(QStringLiteral("esc"), parent)
    {
        setFont(Theme::font(11, QFont::Medium));
        setAlignment(Qt::AlignCenter);
        setFixedHeight(20);
        setFixedWidth(QFontMetrics(font()).horizontalAdvance(text()) + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Scheme scheme = schemeOf(*this);
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setFont(font());
        painter.setPen(Theme::textFaint.in(scheme));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QString quotedQuery(const std::string& query)
{
    return QStringLiteral("“") + QString::fromStdString(query) + QStringLiteral("”");
}

} // namespace

CommandPaletteView::CommandPaletteView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("palette.layer"));
    setAttribute(Qt::WA_NoMousePropagation);
    m_card = new PaletteCard(this);
    m_card->setObjectName(QStringLiteral("CommandPalette"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildQueryRow());
    column->addWidget(new Hairline(false, m_card));
    m_body = new QStackedWidget(m_card);
    // The empty line's room above and below is its holder's, which nothing that styles a label
    // takes away.
    auto* emptyRoom = new QWidget(m_body);
    emptyRoom->setObjectName(QStringLiteral("palette.emptyRoom"));
    auto* emptyColumn = new QVBoxLayout(emptyRoom);
    emptyColumn->setContentsMargins(16, 28, 16, 28);
    m_empty = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13), emptyRoom);
    m_empty->setObjectName(QStringLiteral("palette.empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_empty);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("palette.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 0, 0, 8);
    m_rows = new PaletteRows(m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new PaletteRowDelegate(state, m_list));
    m_body->addWidget(m_list);
    m_body->addWidget(emptyRoom);
    column->addWidget(m_body);
    column->addWidget(new Hairline(false, m_card));
    column->addWidget(buildFooter());
    connect(m_list, &QListView::clicked, this, &CommandPaletteView::runRow);
    connect(m_list, &QListView::entered, this, &CommandPaletteView::hoverRow);
    connect(&m_state.palette(), &CommandPalette::changed, this, [this] { m_refresh.schedule(); });
    // New data, or the tasks' index: the lines are made again from it, not only the highlight.
    const auto remake = [this] {
        m_shownQuery.clear();
        m_shownSelection = -1;
        m_refresh.schedule();
    };
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, remake);
    connect(&m_state.palette(), &CommandPalette::tasksIndexed, this, remake);
    connect(&m_state.preferences(), &Preferences::appearanceChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    parent->installEventFilter(this);
    setFocusProxy(m_field);
    m_shownQuery = "\n";
    refresh();
    place();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::PopupFocusReason); });
}

QWidget* CommandPaletteView::buildQueryRow()
{
    auto* row = new QWidget(m_card);
    row->setFixedHeight(52);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(10);
    line->addWidget(new SymbolView("magnifyingglass"_symbol, Theme::textMuted, 14, row));
    m_chip = new ThemedLabel(QString(), Theme::accent, Theme::monospacedFont(12, QFont::Medium), row);
    m_chip->setObjectName(QStringLiteral("palette.movingChip"));
    m_chip->setFixedHeight(20);
    m_chip->setContentsMargins(6, 0, 6, 0);
    m_chip->hide();
    line->addWidget(m_chip);
    m_field = new QLineEdit(row);
    m_field->setObjectName(QStringLiteral("palette.field"));
    m_field->setFrame(false);
    m_field->setFont(Theme::font(16));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::clearBase(*m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.palette().setPaletteQuery(text.toStdString()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_state.palette().runPaletteSelection(); });
    line->addWidget(m_field, 1);
    line->addWidget(new KeyCap(row));
    return row;
}

QWidget* CommandPaletteView::buildFooter()
{
    auto* footer = new QWidget(m_card);
    footer->setFixedHeight(32);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(14);
    line->addWidget(ThemedLabel::line(QStringLiteral("↑↓ to move"), Theme::textFaint, Theme::font(11.5), footer));
    line->addWidget(ThemedLabel::line(QStringLiteral("↩ to open"), Theme::textFaint, Theme::font(11.5), footer));
    m_back = ThemedLabel::line(QStringLiteral("esc to close"), Theme::textFaint, Theme::font(11.5), footer);
    m_back->setObjectName(QStringLiteral("palette.escapeHint"));
    line->addWidget(m_back);
    line->addStretch(1);
    m_filters = ThemedLabel::line(QStringLiteral("Filter with goal:auth  state:reviewing  mine"), Theme::textFaint, Theme::font(11.5), footer);
    m_filters->setObjectName(QStringLiteral("palette.filterHint"));
    line->addWidget(m_filters);
    return footer;
}

bool CommandPaletteView::takeFieldKey(QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Up: m_state.palette().movePaletteSelection(-1); return true;
    case Qt::Key_Down: m_state.palette().movePaletteSelection(1); return true;
    case Qt::Key_Escape: m_state.palette().paletteEscape(); return true;
    default: return false;
    }
}

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == m_field) {
        // Escape and the arrows are the palette's own: no window shortcut takes them first.
        if (event->type() == QEvent::ShortcutOverride) {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (key.modifiers() == Qt::NoModifier && (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down)) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && takeFieldKey(static_cast<QKeyEvent&>(*event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPaletteView::mousePressEvent(QMouseEvent* event)
{
    // The card takes its own clicks; one anywhere else closes the palette and leaves move mode.
    event->accept();
    m_state.palette().togglePalette();
}

namespace {

// How far the card's shadow reaches out from it, and how far below the card it falls.
constexpr int paletteShadowSpread = 15;
constexpr int paletteShadowDrop = 12;

// The card's soft shadow, drawn once per card size: rounded rectangles that grow outward, each
// faint, so that their sum fades from the card's edge. A graphics effect would blur the whole card
// again each time any of its rows repaints.
QPixmap cardShadow(QSize card, qreal pixelRatio)
{
    constexpr int spread = paletteShadowSpread;
    constexpr double darkest = 0.25;
    QPixmap shadow((card + QSize(2 * spread, 2 * spread)) * pixelRatio);
    shadow.setDevicePixelRatio(pixelRatio);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, darkest / spread));
    for (int grown = spread; grown > 0; --grown)
        painter.drawRoundedRect(QRectF(spread - grown, spread - grown, card.width() + 2 * grown, card.height() + 2 * grown), 12 + grown,
                                12 + grown);
    return shadow;
}

} // namespace

void CommandPaletteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.22f));
    if (m_shadow.isNull() || m_shadowFor != m_card->size() || m_shadow.devicePixelRatio() != devicePixelRatioF()) {
        m_shadow = cardShadow(m_card->size(), devicePixelRatioF());
        m_shadowFor = m_card->size();
    }
    painter.drawPixmap(m_card->geometry().topLeft() + QPoint(-paletteShadowSpread, paletteShadowDrop - paletteShadowSpread), m_shadow);
}

void CommandPaletteView::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const int width = std::max(0, std::min(int(m_state.windowLayout().windowWidth()) - 32, std::min(this->width() - 32, cardWidest)));
    m_filters->setVisible(m_state.windowLayout().windowWidth() >= WindowLayout::wideWindow);
    int listHeight = 0;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        listHeight += m_list->sizeHintForRow(row);
    listHeight = std::min(listHeight + 8, int(listTallest));
    m_list->setFixedHeight(listHeight);
    m_body->setFixedHeight(m_body->currentWidget() == m_list ? listHeight : m_empty->parentWidget()->sizeHint().height());
    m_card->setFixedWidth(width);
    m_card->adjustSize();
    m_card->move((this->width() - width) / 2, cardTop);
}

void CommandPaletteView::refresh()
{
    const std::string moving = m_state.palette().paletteMovingTask().value_or(std::string());
    const bool moveMode = m_state.palette().paletteMovingTask().has_value();
    if (m_field->text().toStdString() != m_state.palette().paletteQuery())
        m_field->setText(QString::fromStdString(m_state.palette().paletteQuery()));
    m_field->setPlaceholderText(moveMode ? QStringLiteral("Move ") + QString::fromStdString(moving) + QStringLiteral(" to…")
                                         : QStringLiteral("Search tasks, goals and pages, or try goal: state: mine"));
    m_chip->setVisible(moveMode);
    m_chip->setText(QString::fromStdString(moving));
    m_back->setText(moveMode ? QStringLiteral("esc to go back") : QStringLiteral("esc to close"));
    if (m_shownQuery == m_state.palette().paletteQuery() && m_shownMoving == moving) {
        showSelection();
        return;
    }
    m_shownQuery = m_state.palette().paletteQuery();
    m_shownMoving = moving;
    const std::vector<PaletteSection> sections = m_state.palette().paletteSections();
    m_rows->show(paletteLines(sections));
    m_empty->setText((moveMode ? QStringLiteral("No goals match ") : QStringLiteral("No tasks, goals or pages match ")) + quotedQuery(m_shownQuery));
    m_body->setCurrentWidget(sections.empty() ? m_empty->parentWidget() : static_cast<QWidget*>(m_list));
    place();
    m_shownSelection = -1;
    showSelection();
}

void CommandPaletteView::showSelection()
{
    const int selection = m_state.palette().paletteSelection();
    if (selection == m_shownSelection)
        return;
    m_rows->repaintFlat(m_shownSelection);
    m_rows->repaintFlat(selection);
    const bool moved = m_shownSelection >= 0;
    m_shownSelection = selection;
    const int row = m_rows->rowOfFlat(selection);
    if (row < 0)
        return;
    if (moved)
        m_list->scrollTo(m_rows->index(row), QAbstractItemView::EnsureVisible);
    else if (row == 1)
        m_list->scrollToTop();
}

void CommandPaletteView::runRow(const QModelIndex& index)
{
    if (!index.isValid() || m_rows->line(index.row()).header)
        return;
    m_state.palette().perform(m_rows->line(index.row()).item);
}

void CommandPaletteView::hoverRow(const QModelIndex& index)
{
    if (!index.isValid() || m_rows->line(index.row()).header)
        return;
    m_state.palette().setPaletteSelection(m_rows->line(index.row()).flat);
}
