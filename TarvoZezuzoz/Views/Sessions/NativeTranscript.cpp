#include <TarvoZezuzoz/Views/Sessions/NativeTranscript.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Sessions/NativeRowView.h>

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
namespace {

// A first guess for rows not yet measured, about one line of text.
constexpr int estimatedRowHeight = 36;
constexpr int hintTop = 40;
// Passes of measuring until the heights settle; later changes come back through layout requests.
constexpr int settlingPasses = 3;

} // namespace

NativeTranscript::NativeTranscript(AppState* state, QWidget* parent) : QAbstractScrollArea(parent), m_state(state)
{
    setObjectName(QStringLiteral("nativeTranscript"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    m_hint = ThemedLabel::wrapped(tr(emptyHint), Theme::textFaint, Theme::font(12.5), viewport(), QStringLiteral("transcriptHint"));
    m_hint->setAlignment(Qt::AlignHCenter);
}

void NativeTranscript::setRows(const std::vector<NativeRow>& rows)
{
    std::map<std::string, Entry> previous;
    for (Entry& entry : m_entries)
        previous.emplace(entry.row.id(), std::move(entry));
    m_entries.clear();
    m_entries.reserve(rows.size());
    for (const NativeRow& row : rows) {
        Entry entry{row, estimatedRowHeight, 0, nullptr};
        if (const auto found = previous.find(row.id()); found != previous.end()) {
            entry.height = found->second.height;
            if (found->second.row == row)
                std::swap(entry.widget, found->second.widget);
        }
        m_entries.push_back(std::move(entry));
    }
    for (auto& [id, gone] : previous)
        release(gone);
    std::erase_if(m_open, [&rows](const auto& open) {
        return std::none_of(rows.begin(), rows.end(), [&open](const NativeRow& row) { return row.id() == open.first; });
    });
    m_hint->setVisible(m_entries.empty());
    layoutRows();
}

QWidget* NativeTranscript::rowWidget(const std::string& id) const
{
    for (const Entry& entry : m_entries)
        if (entry.row.id() == id)
            return entry.widget;
    return nullptr;
}

std::size_t NativeTranscript::builtRows() const
{
    return std::size_t(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.widget != nullptr; }));
}

void NativeTranscript::flush()
{
    if (m_layoutPending)
        layoutRows();
}

int NativeTranscript::rowWidth() const
{
    return std::max(0, viewport()->width() - 2 * sidePadding);
}

// Rows follow each other with their spacing, inside the padding; the hint stands above an empty list.
int NativeTranscript::placeRows()
{
    int y = verticalPadding;
    if (m_entries.empty()) {
        m_hint->setGeometry(sidePadding, verticalPadding + hintTop, rowWidth(), m_hint->heightForWidth(rowWidth()));
        return m_hint->geometry().bottom() + verticalPadding;
    }
    for (Entry& entry : m_entries) {
        entry.top = y;
        y += entry.height + spacing;
    }
    return y - spacing + verticalPadding;
}

// One viewport of rows above and below the visible ones are kept ready, so scrolling finds them made.
void NativeTranscript::layoutRows()
{
    m_layoutPending = false;
    m_adjusting = true;
    int contentHeight = placeRows();
    for (int pass = 0; pass < settlingPasses; ++pass) {
        applyScrollRange(contentHeight);
        const int top = verticalScrollBar()->value();
        const int margin = viewport()->height();
        if (!buildBetween(top - margin, top + 2 * margin))
            break;
        contentHeight = placeRows();
    }
    applyScrollRange(contentHeight);
    const int offset = verticalScrollBar()->value();
    for (Entry& entry : m_entries)
        if (entry.widget)
            entry.widget->setGeometry(sidePadding, entry.top - offset, rowWidth(), entry.height);
    m_adjusting = false;
}

bool NativeTranscript::buildBetween(int from, int to)
{
    bool changed = false;
    for (Entry& entry : m_entries) {
        const bool near = entry.top + entry.height >= from && entry.top <= to;
        if (!near) {
            release(entry);
            continue;
        }
        if (!entry.widget)
            build(entry);
        const int height = measure(entry.widget);
        if (height != entry.height) {
            entry.height = height;
            changed = true;
        }
    }
    return changed;
}

void NativeTranscript::build(Entry& entry)
{
    const std::string id = entry.row.id();
    const auto open = m_open.find(id);
    entry.widget = NativeRowView::make(entry.row, m_state, open != m_open.end() && open->second);
    entry.widget->setParent(viewport());
    NativeRowView::onOpenChanged(entry.widget, this, [this, id](bool isOpen) { m_open[id] = isOpen; });
    entry.widget->installEventFilter(this);
    entry.widget->setGeometry(sidePadding, entry.top, rowWidth(), entry.height);
    entry.widget->show();
}

// Later, since the row's own event may be the one being handled.
void NativeTranscript::release(Entry& entry)
{
    if (!entry.widget)
        return;
    entry.widget->hide();
    entry.widget->deleteLater();
    entry.widget = nullptr;
}

// The height at the row width: a widget that wraps tells it for that width, others their hint.
int NativeTranscript::measure(QWidget* widget) const
{
    widget->resize(rowWidth(), widget->height());
    const int wanted = widget->hasHeightForWidth() ? widget->heightForWidth(rowWidth()) : widget->sizeHint().height();
    return std::max({wanted, widget->minimumSizeHint().height(), widget->minimumHeight(), 1});
}

void NativeTranscript::applyScrollRange(int contentHeight)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, contentHeight - viewport()->height()));
    if (m_follow)
        bar->setValue(bar->maximum());
}

void NativeTranscript::scheduleLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] { flush(); });
}

void NativeTranscript::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void NativeTranscript::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    scheduleLayout();
}

// Only the reader moves the list away from the bottom; reaching it again follows new rows again.
void NativeTranscript::scrollContentsBy(int, int)
{
    if (m_adjusting)
        return;
    m_follow = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    layoutRows();
}

// A row that changed its size (opened, wrapped, finished laying out its text) asks for a layout.
bool NativeTranscript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        scheduleLayout();
    return QAbstractScrollArea::eventFilter(watched, event);
}
