#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskPeeks.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double peekTitleSize = 12.5;
constexpr double peekSymbolSize = 11;
constexpr double peekChevronSize = 9;

// The anchor of a line comment or the label of a review summary, on a neutral capsule.
class TaskPeeksAnchorPill final : public QWidget {
public:
    static constexpr int pillHeight = 17;
    static constexpr int pillPadding = 6;

    TaskPeeksAnchorPill(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("commentAnchor"));
        setFont(Theme::font(10.5, QFont::Medium));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(m_text);
    }

    QSize sizeHint() const override
    {
        return {qCeil(QFontMetricsF(font()).horizontalAdvance(m_text)) + 2 * pillPadding + 1, pillHeight};
    }
    QSize minimumSizeHint() const override { return {2 * pillPadding, pillHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, Theme::fill.in(*this));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect().adjusted(pillPadding, 0, -pillPadding, 0), Qt::AlignCenter | Qt::TextDontClip,
                         FittedText::shown(font(), m_text, width() - 2 * pillPadding, Qt::ElideMiddle));
    }

private:
    QString m_text;
};

// "3 more": small muted text whose whole rectangle takes the click.
class TaskPeeksMoreLink final : public QAbstractButton {
public:
    explicit TaskPeeksMoreLink(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("discussionMore"));
        setFont(Theme::font(11.5));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QString authorName(const Agent& author, const Agent& me)
{
    return isSameMember(author, me) ? QObject::tr("You") : QString::fromStdString(author.firstName());
}

} // namespace

PeekRow::PeekRow(Symbol icon, const QString& title, std::optional<QString> detail, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_trailing(trailing)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(spacing);
    auto* symbol = new SymbolView(icon, Theme::textMuted, peekSymbolSize, this);
    symbol->setFixedWidth(symbolBox);
    row->addWidget(symbol);
    m_title = new ThemedLabel(title, Theme::text, Theme::font(peekTitleSize, QFont::Medium), this);
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title);
    if (detail) {
        m_detail = ThemedLabel::elided(tr("\u00B7 %1").arg(*detail), Theme::textMuted, Theme::font(peekTitleSize), this);
        m_detail->setTextFormat(Qt::PlainText);
        m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_detail, 1);
    } else {
        row->addStretch(1);
    }
    if (m_trailing) {
        m_trailing->setParent(this);
        row->addWidget(m_trailing);
    }
    row->addWidget(new SymbolView("chevron.right"_symbol, Theme::textFaint, peekChevronSize, this));
    setAccessibleName(title);
}

QString PeekRow::title() const
{
    return m_title->text();
}

QString PeekRow::shownDetail() const
{
    return m_detail ? m_detail->text() : QString();
}

void PeekRow::setRoundedEdges(bool top, bool bottom, double radius)
{
    m_roundTop = top;
    m_roundBottom = bottom;
    m_radius = radius;
    update();
}

void PeekRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PeekRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PeekRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated();
    QWidget::mouseReleaseEvent(event);
}

void PeekRow::paintEvent(QPaintEvent*)
{
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band(rect());
    QPainterPath fill;
    fill.addRoundedRect(band, m_radius, m_radius);
    // Square off the corners that meet a neighbouring row rather than the group's edge.
    if (!m_roundTop)
        fill.addRect(band.adjusted(0, 0, 0, -band.height() / 2));
    if (!m_roundBottom)
        fill.addRect(band.adjusted(0, band.height() / 2, 0, 0));
    painter.fillPath(fill.simplified(), Theme::fill.in(*this));
}

PeekGroup::PeekGroup(QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

void PeekGroup::setRows(const std::vector<QWidget*>& rows)
{
    for (QWidget* row : m_rows)
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            row->deleteLater();
    m_rows.clear();
    for (QWidget* row : rows)
        if (row)
            m_rows.push_back(row);
    rebuild();
}

void PeekGroup::addRow(QWidget* row)
{
    if (!row)
        return;
    m_rows.push_back(row);
    rebuild();
}

int PeekGroup::hairlineCount() const
{
    return int(findChildren<Hairline*>(QString(), Qt::FindDirectChildrenOnly).size());
}

void PeekGroup::rebuild()
{
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    qDeleteAll(findChildren<QWidget*>(QStringLiteral("peekSeparator"), Qt::FindDirectChildrenOnly));
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        QWidget* row = m_rows[index];
        row->setParent(this);
        row->show();
        const bool last = index + 1 == m_rows.size();
        if (auto* peek = qobject_cast<PeekRow*>(row))
            peek->setRoundedEdges(index == 0, last, cornerRadius);
        m_column->addWidget(row);
        if (last)
            continue;
        auto* line = new Hairline(false, this);
        line->setObjectName(QStringLiteral("peekSeparator"));
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(hairlineIndent, 0, 0, 0);
        indented->addWidget(line);
        m_column->addLayout(indented);
    }
}

void PeekGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(box, Theme::fillSubtle.in(*this));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(outline);
}

namespace {

std::optional<QString> checkDetail(const PullRequest& pr)
{
    const auto summary = checkSummary(pr);
    if (!summary)
        return std::nullopt;
    return QString::fromStdString(*summary);
}

} // namespace

PullRequestRow::PullRequestRow(PullRequest pr, QWidget* parent)
    : PeekRow("arrow.triangle.pull"_symbol, QStringLiteral("#%1").arg(pr.number), checkDetail(pr),
              new PRStateChip(pr.state, PRStateChip::Style::compact), parent),
      m_pr(std::move(pr)), m_webAddress(pullRequestWebAddress(m_pr))
{
    setObjectName(QStringLiteral("pullRequestRow"));
    if (m_webAddress)
        setToolTip(m_webAddress->toString(QUrl::FullyEncoded));
    else if (m_pr.isLocal())
        setToolTip(tr(localHelp));
    else
        setToolTip(tr(fullViewHelp));
    connect(this, &PeekRow::activated, this, &PullRequestRow::open);
}

void PullRequestRow::open()
{
    // Only a page of the web goes to the browser; any other link could start a program or read a
    // file, so it is never handed to the desktop.
    if (m_webAddress)
        emit pageRequested(*m_webAddress);
    else
        emit openFull();
}

DiscussionList::DiscussionList(AppState& state, std::vector<Comment> comments, double avatarSize, QWidget* parent)
    : QWidget(parent), m_state(state), m_comments(std::move(comments)), m_avatarSize(avatarSize),
      m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(commentSpacing);
    // Room the list is given beyond its rows stays below them.
    m_column->addStretch(1);
    rebuild();
}

void DiscussionList::setComments(std::vector<Comment> comments)
{
    if (comments == m_comments)
        return;
    m_comments = std::move(comments);
    rebuild();
}

QStringList DiscussionList::shownNames() const
{
    QStringList names;
    for (const QWidget* row : m_rows)
        if (const auto* name = row->findChild<ThemedLabel*>(QStringLiteral("commentAuthor")))
            names.append(name->text());
    return names;
}

bool DiscussionList::isFollowedLink(const QString& link)
{
    return MarkdownPreviewDocument::isSecureLink(link);
}

void DiscussionList::rebuild()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const Comment& comment : m_comments) {
        QWidget* row = makeRow(comment);
        m_column->insertWidget(m_column->count() - 1, row);
        m_rows.push_back(row);
    }
}

QWidget* DiscussionList::makeRow(const Comment& comment)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("commentRow"));
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    columns->addWidget(new AgentAvatar(comment.author, m_avatarSize, false, false, row), 0, Qt::AlignTop);

    auto* body = new QVBoxLayout;
    body->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* name = new ThemedLabel(authorName(comment.author, m_state.taskSource().me()), Theme::text,
        Theme::font(12.5, QFont::DemiBold), row);
    name->setObjectName(QStringLiteral("commentAuthor"));
    name->setTextFormat(Qt::PlainText);
    header->addWidget(name);
    if (comment.anchor)
        header->addWidget(new TaskPeeksAnchorPill(QString::fromStdString(*comment.anchor), row));
    header->addStretch(1);
    auto* when = new ThemedLabel(QString::fromStdString(comment.when), Theme::textFaint, Theme::font(11.5), row);
    when->setObjectName(QStringLiteral("commentWhen"));
    when->setTextFormat(Qt::PlainText);
    header->addWidget(when);
    body->addLayout(header);

    auto* text = new MarkdownPreview(&m_state, row);
    text->setObjectName(QStringLiteral("commentText"));
    PreviewHover::follow(*text, m_state);
    text->setBaseSize(12.5);
    text->setThumbnails(false);
    // Comments come from people and from outside chat and ticket systems: no link of theirs may
    // start a program, write a mail or leave the app over plain http.
    text->setSecureLinksOnly(true);
    text->setSource(QString::fromStdString(comment.text));
    body->addWidget(text);
    body->addStretch(1);
    columns->addLayout(body, 1);
    return row;
}

DiscussionPeek::DiscussionPeek(AppState& state, std::vector<Comment> comments, int shown, QWidget* parent)
    : QWidget(parent), m_comments(std::move(comments)), m_shown(std::max(shown, 0))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SectionLabel(tr("Discussion"), this));
    header->addStretch(1);
    auto* more = new TaskPeeksMoreLink(this);
    more->setToolTip(moreHelp());
    connect(more, &QAbstractButton::clicked, this, &DiscussionPeek::openFull);
    m_more = more;
    header->addWidget(more);
    column->addLayout(header);
    m_list = new DiscussionList(state, {}, avatarSize, this);
    column->addWidget(m_list);
    refresh();
}

void DiscussionPeek::setComments(std::vector<Comment> comments)
{
    m_comments = std::move(comments);
    refresh();
}

QString DiscussionPeek::moreText() const
{
    const auto count = qsizetype(m_comments.size());
    if (count <= m_shown)
        return {};
    return tr("%1 more").arg(count - m_shown);
}

QString DiscussionPeek::moreHelp()
{
    const QString shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    return tr("Open full view (%1)").arg(shortcut);
}

void DiscussionPeek::refresh()
{
    auto* more = static_cast<QAbstractButton*>(m_more);
    more->setText(moreText());
    more->setVisible(!moreText().isEmpty());
    more->updateGeometry();
    const std::size_t kept = std::min(m_comments.size(), std::size_t(m_shown));
    m_list->setComments({m_comments.end() - std::ptrdiff_t(kept), m_comments.end()});
}
