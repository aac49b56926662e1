#include <TarvoZezuzoz/Components/PopoverRoom.h>
#include <TarvoZezuzoz/Components/Assignment/FilterPopover.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace SymbolLiterals;

namespace {

constexpr int listPadding = 4;
constexpr int anchorGap = 4;

// The field's box: 28 high, filled, with a hairline edge.
class FilterBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintCardSurface(*this, 6, Theme::fill, Theme::stroke); }
};

} // namespace

std::string rowKey(const std::string& identity, const std::vector<std::string>& shown)
{
    std::string key = identity;
    for (const std::string& part : shown)
        key += '\x1f' + part;
    return key;
}

void keepsPlace(QWidget& part)
{
    QSizePolicy policy = part.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    part.setSizePolicy(policy);
}

// A row ---------------------------------------------------------------------------------------------

FilterRow::FilterRow(QWidget* parent) : QWidget(parent), m_content(new QHBoxLayout(this))
{
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
    m_content->setContentsMargins(8, 0, 8, 0);
    m_content->setSpacing(8);
}

void FilterRow::setHighlighted(bool highlighted)
{
    if (std::exchange(m_highlighted, highlighted) != highlighted)
        update();
}

void FilterRow::add(QWidget* part, int stretch, bool keepsPointer)
{
    part->setAttribute(Qt::WA_TransparentForMouseEvents, !keepsPointer);
    m_content->addWidget(part, stretch);
}

void FilterRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit entered();
}

void FilterRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void FilterRow::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, Theme::fill.in(*this));
}

// The popover -----------------------------------------------------------------------------------------

FilterPopover::FilterPopover(const QString& placeholder, int width, QWidget* parent)
    : QWidget(parent, Qt::Popup),
      m_title(new ThemedLabel(QString(), Theme::text, Theme::font(12, QFont::DemiBold), this)),
      m_field(new QLineEdit(this)),
      m_empty(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this)),
      m_scroll(new QScrollArea(this)),
      m_rows(new QWidget)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title->setObjectName(QStringLiteral("filterPopover.title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setContentsMargins(12, 10, 12, 8);
    column->addWidget(m_title);

    auto* box = new FilterBox(this);
    box->setFixedHeight(28);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(8, 0, 8, 0);
    boxRow->setSpacing(6);
    boxRow->addWidget(new SymbolView("magnifyingglass"_symbol, Theme::textMuted, 11, box));
    m_field->setObjectName(QStringLiteral("filterPopover.field"));
    m_field->setPlaceholderText(placeholder);
    m_field->setFrame(false);
    m_field->setFont(Theme::font(13));
    Theme::clearBase(*m_field);
    m_field->installEventFilter(this);
    boxRow->addWidget(m_field, 1);
    auto* boxPlace = new QHBoxLayout;
    boxPlace->setContentsMargins(10, 0, 10, 6);
    boxPlace->addWidget(box);
    column->addLayout(boxPlace);
    column->addWidget(new Hairline(false, this));

    m_empty->setObjectName(QStringLiteral("filterPopover.empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_empty->hide();
    column->addWidget(m_empty);

    m_scroll->setObjectName(QStringLiteral("filterPopover.list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    m_scroll->setWidget(m_rows);
    column->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &FilterPopover::placeRows);
    connect(m_field, &QLineEdit::textChanged, this, &FilterPopover::typed);
}

void FilterPopover::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString FilterPopover::title() const
{
    return m_title->text();
}

QString FilterPopover::query() const
{
    return m_field->text();
}

void FilterPopover::setQuery(const QString& query)
{
    if (m_field->text() != query)
        m_field->setText(query);
}

void FilterPopover::typed()
{
    setHighlighted(0);
    emit queryChanged(m_field->text());
}

void FilterPopover::setHighlighted(int index)
{
    m_highlighted = index;
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (const auto found = m_made.find(m_keys[i]); found != m_made.end() && found->second)
            found->second->setHighlighted(int(i) == index);
    scrollToHighlight();
}

FilterRow* FilterPopover::row(std::size_t index) const
{
    if (index >= m_keys.size())
        return nullptr;
    const auto found = m_made.find(m_keys[index]);
    return found == m_made.end() ? nullptr : found->second.data();
}

QString FilterPopover::emptyText() const
{
    return m_empty->isHidden() ? QString() : m_empty->text();
}

void FilterPopover::showRows(std::vector<std::string> keys, MakeRow make, const QString& empty)
{
    m_keys = std::move(keys);
    m_make = std::move(make);
    m_restingPointer = QCursor::pos();
    m_empty->setText(empty);
    m_empty->setVisible(m_keys.empty());
    m_scroll->setVisible(!m_keys.empty());
    const int height = int(m_keys.size()) * FilterRow::rowHeight + 2 * listPadding;
    m_rows->setFixedSize(width() - (height > tallestList ? m_scroll->verticalScrollBar()->sizeHint().width() : 0), height);
    m_scroll->setFixedHeight(std::min(height, tallestList));
    placeRows();
    adjustSize();
}

FilterRow* FilterPopover::made(std::size_t index)
{
    QPointer<FilterRow>& kept = m_made[m_keys[index]];
    if (!kept) {
        kept = m_make(index, m_rows);
        const std::string key = m_keys[index];
        const auto indexOfKey = [this, key]() -> std::optional<std::size_t> {
            const auto found = std::ranges::find(m_keys, key);
            return found == m_keys.end() ? std::nullopt : std::optional(std::size_t(found - m_keys.begin()));
        };
        connect(kept, &FilterRow::entered, this, [this, indexOfKey] {
            // A row laid out under a pointer that has not moved (the list refilled as the person types)
            // leaves the highlight where the keyboard put it; only a pointer that moves takes it.
            if (m_restingPointer == QCursor::pos())
                return;
            m_restingPointer.reset();
            if (const auto at = indexOfKey())
                setHighlighted(int(*at));
        });
        connect(kept, &FilterRow::clicked, this, [this, indexOfKey] {
            if (const auto at = indexOfKey())
                emit picked(*at);
        });
    }
    return kept;
}

// Only the rows in sight exist; the others are let go, and made again when scrolled to.
void FilterPopover::placeRows()
{
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + std::max(m_scroll->viewport()->height(), tallestList);
    std::set<std::string> shown;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const int y = listPadding + int(i) * FilterRow::rowHeight;
        if (y + FilterRow::rowHeight < top || y > bottom)
            continue;
        FilterRow* row = made(i);
        row->setGeometry(listPadding, y, m_rows->width() - 2 * listPadding, FilterRow::rowHeight);
        row->setHighlighted(int(i) == m_highlighted);
        row->show();
        shown.insert(m_keys[i]);
    }
    for (auto it = m_made.begin(); it != m_made.end();) {
        if (shown.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second)
            KeyedWidgets::letGo(it->second);
        it = m_made.erase(it);
    }
}

void FilterPopover::scrollToHighlight()
{
    if (!FilterRules::highlights(m_highlighted, int(m_keys.size())))
        return;
    const int y = listPadding + m_highlighted * FilterRow::rowHeight;
    m_scroll->ensureVisible(0, y + FilterRow::rowHeight / 2, 0, FilterRow::rowHeight / 2 + listPadding);
}

void FilterPopover::showUnder(const QRect& anchor)
{
    adjustSize();
    move(anchor.left(), anchor.bottom() + anchorGap);
    show();
    // Placed once shown, at the size its layout then gives it.
    if (const QRect room = popoverRoom(*this, anchor); !room.isEmpty()) {
        QPoint place = pos();
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        if (place.y() + height() > room.bottom() + 1)
            place.setY(std::max(room.top(), anchor.top() - height() - anchorGap));
        // An anchor scrolled out of sight leaves it at the window's nearest edge.
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
        move(place);
    }
    m_restingPointer = QCursor::pos();
    m_field->setFocus();
}

bool FilterPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<QKeyEvent&>(*event);
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_restingPointer = QCursor::pos();
        setHighlighted(FilterRules::movedHighlight(m_highlighted, int(m_keys.size()), key.key() == Qt::Key_Up ? -1 : 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FilterRules::highlights(m_highlighted, int(m_keys.size())))
            emit picked(std::size_t(m_highlighted));
        return true;
    case Qt::Key_Escape:
        emit escaped();
        close();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FilterPopover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void FilterPopover::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 10, Theme::cardBG, Theme::stroke);
}
