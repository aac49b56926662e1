#include "TimelineDelegate.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewDocument.h>
#include <TarvoZezuzoz/Models/Timeline/TimelineCards.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <TarvoKit/Client/MarkdownBlock.h>

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QTextLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Kind = TimelinePiece::Kind;

constexpr std::size_t documentsKept = 20000;

void paintTimelineSymbol(QPainter& painter, const QString& name, const QColor& color, const QRectF& box, double size)
{
    const std::optional<Symbol> symbol = Icons::find(name.toStdString());
    if (!symbol)
        return;
    const QPixmap drawn = Icons::pixmap(*symbol, color, size, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size), drawn, drawn.rect());
}

void paintAction(QPainter& painter, const TimelinePiece& piece, const char* symbol, Scheme scheme)
{
    const QColor color = Theme::textMuted.in(scheme);
    paintTimelineSymbol(painter, QString::fromLatin1(symbol), color, QRectF(piece.rect.left() + 12, piece.rect.top(), 12, piece.rect.height()), 11);
    painter.setFont(piece.font);
    painter.setPen(color);
    painter.drawText(piece.rect.adjusted(12 + 16, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, piece.text);
}

} // namespace

TimelineDelegate::TimelineDelegate(ReplyBoxMaker makeReplyBox, QObject* parent)
    : QStyledItemDelegate(parent), m_makeReplyBox(std::move(makeReplyBox))
{
    m_context.documents = [this](const QString& source, double baseSize, double width) -> const QTextDocument& {
        return document(source, baseSize, width);
    };
}

void TimelineDelegate::setContext(TimelineRowLayout::Context context)
{
    context.documents = m_context.documents;
    // The task the old context named may be gone: its request verb is kept as text.
    std::string verb = context.task ? TimelineCards::requestVerb(*context.task) : std::string();
    if (!(context.me == m_context.me) || !(context.people == m_context.people) || !(context.written == m_context.written) || verb != m_requestVerb)
        ++m_look;
    // The texts are written with the tasks they link.
    if (context.knownTasks != m_context.knownTasks) {
        m_documents.clear();
        ++m_look;
    }
    m_requestVerb = std::move(verb);
    m_context = std::move(context);
}

void TimelineDelegate::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_documents.clear();
}

void TimelineDelegate::setScheme(Scheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    m_documents.clear();
    m_avatars.clear();
}

TimelineRowLayout TimelineDelegate::layout(const TimelineRow& row) const
{
    return TimelineRowLayout(row, m_width, m_context);
}

const QTextDocument& TimelineDelegate::document(const QString& source, double baseSize, double width) const
{
    QString key = QString::number(baseSize) + QLatin1Char('/') + QString::number(width) + QLatin1Char('/') + source;
    if (const auto found = m_documents.find(key); found != m_documents.end())
        return *found->second;
    if (m_documents.size() >= documentsKept)
        m_documents.clear();
    auto made = std::make_unique<QTextDocument>();
    MarkdownPreviewStyle style;
    style.baseSize = baseSize;
    style.scheme = m_scheme;
    style.secureLinksOnly = true;
    style.knownTasks = m_context.knownTasks;
    MarkdownPreviewDocument::prepare(*made, style);
    MarkdownPreviewDocument::write(*made, MarkdownPreview::grouped(MarkdownBlock::parse(source.toStdString())), style);
    made->setTextWidth(width);
    return *m_documents.emplace(std::move(key), std::move(made)).first->second;
}

QPixmap TimelineDelegate::avatar(const Agent& agent, double size, const QWidget* widget) const
{
    const QString key = QString::fromStdString(agent.name) + QLatin1Char('/') + QString::number(size);
    if (const auto found = m_avatars.find(key); found != m_avatars.end())
        return found->second;
    AgentAvatar face(agent, size);
    if (widget)
        face.setPalette(widget->palette());
    face.resize(face.sizeHint());
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1;
    QPixmap drawn((QSizeF(face.width(), face.height()) * ratio).toSize());
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    face.render(&drawn, {}, {}, QWidget::DrawChildren);
    return m_avatars.emplace(key, drawn).first->second;
}

void TimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row)
        return;
    painter->drawPixmap(option.rect.topLeft(), face(*row, index, painter->device()->devicePixelRatioF(), option.widget));
}

// A row is laid out and drawn once into its face, then blitted: rows that only moved (an entry that
// arrived above them) cost a copy, not a new layout of their texts. A changed row comes as a new row
// whose height is not yet exact, so it is drawn afresh.
const QPixmap& TimelineDelegate::face(const TimelineRow& row, const QModelIndex& index, qreal ratio, const QWidget* widget) const
{
    const FaceStamp stamp{m_width, m_scheme, ratio, m_look};
    if (const auto found = m_faces.find(row.key()); found != m_faces.end() && found->second.stamp == stamp && row.exact) {
        found->second.used = ++m_uses;
        return found->second.pixmap;
    }
    if (m_faces.size() >= maximumFaces) {
        std::vector<std::uint64_t> uses;
        for (const auto& [key, each] : m_faces)
            uses.push_back(each.used);
        std::nth_element(uses.begin(), uses.begin() + std::ptrdiff_t(uses.size() / 2), uses.end());
        const std::uint64_t middle = uses[uses.size() / 2];
        std::erase_if(m_faces, [middle](const auto& entry) { return entry.second.used < middle; });
    }
    const TimelineRowLayout laid = layout(row);
    settleHeight(row, laid.height(), index);
    QPixmap drawn((QSizeF(m_width, std::ceil(laid.height())) * ratio).toSize());
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TimelinePiece& piece : laid.pieces())
        paintPiece(painter, piece, widget);
    painter.end();
    Face& made = m_faces[row.key()];
    made = {stamp, std::move(drawn), ++m_uses};
    return made.pixmap;
}

void TimelineDelegate::paintPiece(QPainter& painter, const TimelinePiece& piece, const QWidget* widget) const
{
    const Scheme scheme = m_scheme;
    switch (piece.kind) {
    case Kind::card: {
        QPainterPath shape;
        shape.addRoundedRect(piece.rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, piece.fill.in(scheme));
        painter.setPen(QPen(piece.stroke.in(scheme), 1));
        painter.drawPath(shape);
        return;
    }
    case Kind::fill:
    case Kind::line:
        painter.fillRect(piece.rect, piece.fill.in(scheme));
        return;
    case Kind::text:
        painter.setFont(piece.font);
        painter.setPen(piece.stroke.in(scheme));
        painter.drawText(piece.rect, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(piece.font).elidedText(piece.text, Qt::ElideRight, piece.rect.width()));
        return;
    case Kind::run: {
        QTextLayout laid;
        layOutRun(laid, piece, piece.fill.in(scheme), piece.stroke.in(scheme));
        laid.draw(&painter, piece.rect.topLeft());
        return;
    }
    case Kind::document: {
        painter.save();
        painter.translate(piece.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Theme::text.in(scheme));
        piece.document->documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    case Kind::avatar: {
        const double size = piece.rect.width();
        const QPixmap face = avatar(*piece.agent, size, widget);
        const QSizeF drawn = QSizeF(face.size()) / face.devicePixelRatio();
        painter.drawPixmap(QPointF(piece.rect.center().x() - drawn.width() / 2, piece.rect.center().y() - drawn.height() / 2), face);
        return;
    }
    case Kind::symbol:
        if (piece.fill.light.alpha > 0 || piece.fill.dark.alpha > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(piece.fill.in(scheme));
            painter.drawEllipse(piece.rect);
        }
        paintTimelineSymbol(painter, piece.text, piece.stroke.in(scheme), piece.rect, std::min(piece.rect.width() * 0.55, 11.0));
        return;
    case Kind::chip: {
        QPainterPath capsule;
        capsule.addRoundedRect(piece.rect, piece.rect.height() / 2, piece.rect.height() / 2);
        painter.fillPath(capsule, piece.fill.in(scheme));
        painter.setFont(piece.font);
        painter.setPen(piece.stroke.in(scheme));
        painter.drawText(piece.rect, Qt::AlignCenter, QFontMetricsF(piece.font).elidedText(piece.text, Qt::ElideMiddle, piece.rect.width() - 8));
        return;
    }
    case Kind::replyButton:
        paintAction(painter, piece, "arrowshape.turn.up.left", scheme);
        return;
    case Kind::githubLink:
        paintAction(painter, piece, "arrow.up.right", scheme);
        return;
    case Kind::replyBox:
    case Kind::memoryLine:
        return;
    }
}

// A row keeps the height it measured at this width; one not yet painted takes a guess.
QSize TimelineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row)
        return {};
    if (!row->height || row->measuredWidth != m_width) {
        row->height = TimelineRowLayout::estimate(*row, m_width, m_context);
        row->measuredWidth = m_width;
        row->exact = false;
    }
    return QSize(int(m_width), int(std::ceil(*row->height)));
}

// Painting lays the row out for real: a guess that was off is put right, and the list is told
// once control is back in the event loop, so it places the rows below again.
void TimelineDelegate::settleHeight(const TimelineRow& row, double height, const QModelIndex& index) const
{
    const bool changed = !row.height || std::ceil(*row.height) != std::ceil(height) || row.measuredWidth != m_width;
    row.height = height;
    row.measuredWidth = m_width;
    row.exact = true;
    if (!changed)
        return;
    QMetaObject::invokeMethod(const_cast<TimelineDelegate*>(this), [self = const_cast<TimelineDelegate*>(this), kept = QPersistentModelIndex(index)] {
        if (kept.isValid())
            emit self->sizeHintChanged(kept);
    }, Qt::QueuedConnection);
}

QWidget* TimelineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row || !row->replying || !row->entry.comment() || !row->entry.comment()->id)
        return nullptr;
    return m_makeReplyBox(parent, *row->entry.comment()->id);
}

// The reply box keeps what is typed in it: the model never writes into it, nor it into the model.
void TimelineDelegate::setEditorData(QWidget*, const QModelIndex&) const {}
void TimelineDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void TimelineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row)
        return;
    const TimelineRowLayout laid = layout(*row);
    for (const TimelinePiece& piece : laid.pieces())
        if (piece.kind == Kind::replyBox)
            editor->setGeometry(piece.rect.translated(option.rect.topLeft()).toRect());
}

const TimelinePiece* TimelineDelegate::pieceAt(const TimelineRowLayout& laid, QPointF point) const
{
    const TimelinePiece* found = nullptr;
    for (const TimelinePiece& piece : laid.pieces())
        if (piece.rect.contains(point) && (piece.kind == Kind::replyButton || piece.kind == Kind::githubLink || piece.kind == Kind::memoryLine ||
                                           piece.kind == Kind::document || !piece.help.isEmpty()))
            found = &piece;
    return found;
}

bool TimelineDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const TimelineRowLayout laid = layout(*row);
    const QPointF point = mouse->position() - QPointF(option.rect.topLeft());
    const TimelinePiece* piece = pieceAt(laid, point);
    if (!piece)
        return false;
    if (piece->kind == Kind::replyButton) {
        emit replyClicked(piece->commentID);
        return true;
    }
    if (piece->kind == Kind::githubLink) {
        emit linkClicked(piece->link);
        return true;
    }
    if (piece->kind == Kind::memoryLine) {
        emit memoryClicked(piece->memoryID);
        return true;
    }
    if (piece->kind == Kind::document) {
        const QString anchor = piece->document->documentLayout()->anchorAt(point - piece->rect.topLeft());
        if (anchor.isEmpty() || !MarkdownPreviewDocument::isSecureLink(anchor) || !anchor.startsWith(QLatin1String("https:")))
            return false;
        emit linkClicked(QUrl(anchor));
        return true;
    }
    return false;
}

bool TimelineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row || !event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TimelineRowLayout laid = layout(*row);
    const TimelinePiece* piece = pieceAt(laid, QPointF(event->pos() - option.rect.topLeft()));
    if (!piece || piece->help.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), piece->help, view);
    return true;
}
