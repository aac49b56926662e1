#include <TarvoZezuzoz/Views/Diff/ReviewThreadCard.h>

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

using namespace SymbolLiterals;

namespace {

constexpr int threadPadding = 12;
constexpr int threadHeaderHeight = 32;

CapsuleStyle threadCapsule(const QString& text, ThemeColor color, double fillOpacity)
{
    CapsuleStyle style;
    style.text = text;
    style.textSize = 10;
    style.textWeight = QFont::DemiBold;
    style.color = color;
    style.padding = 6;
    style.height = 16;
    style.fillOpacity = fillOpacity;
    return style;
}

// The "GitHub" badge: text ink on the selected fill, so it reads in both schemes.
class ThreadGitHubBadge final : public QWidget {
public:
    explicit ThreadGitHubBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("GitHubBadge"));
        setFont(Theme::font(10, QFont::DemiBold));
        setFixedSize(QFontMetrics(font()).horizontalAdvance(text()) + 12, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fillSelected.in(*this));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Theme::text.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static QString text() { return QStringLiteral("GitHub"); }
};

} // namespace

ReviewThreadCard::ReviewThreadCard(AppState& state, std::string taskID, Wire::ReviewThread thread, QWidget* parent, ThreadFolds* folds)
    : DiffCardFrame(Theme::stroke, parent), m_state(&state), m_taskID(std::move(taskID)), m_thread(std::move(thread)),
      m_folds(folds ? folds : new ThreadFolds(this))
{
    setObjectName(QStringLiteral("ReviewThreadCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, shadowRoom);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(m_header);
    m_separator = new Hairline(false, this);
    column->addWidget(m_separator);
    buildComments();
    column->addWidget(m_comments);
    column->addStretch(1);
    connect(m_folds, &ThreadFolds::toggled, this, [this](const std::string& id) {
        if (id == m_thread.id)
            showFold();
    });
    showFold();
}

void ReviewThreadCard::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("ThreadHeader"));
    m_header->setFixedHeight(threadHeaderHeight);
    m_header->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(threadPadding, 0, threadPadding, 0);
    row->setSpacing(6);
    row->addWidget(new ThreadGitHubBadge(m_header));
    if (const auto label = DiffNotes::lineLabel(m_thread)) {
        m_lineLabel = new ThemedLabel(QString::fromStdString(*label), Theme::textMuted, Theme::monospacedFont(11), m_header);
        m_lineLabel->setObjectName(QStringLiteral("ThreadLines"));
        row->addWidget(m_lineLabel);
    }
    const auto addTag = [&](const char* text, ThemeColor color) {
        auto* tag = new CapsuleBadge(threadCapsule(QString::fromLatin1(text), color, 0.13), m_header);
        tag->setObjectName(QStringLiteral("ThreadTag"));
        tag->setAccessibleName(QString::fromLatin1(text));
        m_tags.push_back(tag);
        row->addWidget(tag);
    };
    if (m_thread.resolved)
        addTag("Resolved", Theme::State::merged);
    if (m_thread.outdated)
        addTag("Outdated", Theme::State::awaitingApproval);
    m_preview = ThemedLabel::elided(QString::fromStdString(DiffNotes::preview(m_thread).value_or("")), Theme::textMuted,
                                    Theme::font(12), m_header, QStringLiteral("ThreadPreview"));
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_preview, 1);
    m_count = new ThemedLabel(QString::fromStdString(DiffNotes::commentCount(m_thread.comments.size())), Theme::textFaint,
                              Theme::font(11), m_header);
    m_count->setObjectName(QStringLiteral("ThreadCount"));
    row->addWidget(m_count);
    m_chevron = new SymbolView("chevron.right"_symbol, Theme::textMuted, 9, m_header);
    row->addWidget(m_chevron);
}

void ReviewThreadCard::buildComments()
{
    m_comments = new QWidget(this);
    m_comments->setObjectName(QStringLiteral("ThreadComments"));
    auto* column = new QVBoxLayout(m_comments);
    column->setContentsMargins(threadPadding, threadPadding, threadPadding, threadPadding);
    column->setSpacing(12);
    const auto now = m_state ? m_state->clock().wallNow() : std::chrono::system_clock::now();
    for (const auto& comment : m_thread.comments)
        column->addWidget(commentEntry(comment, now));
}

// One comment as a widget of its own, so that its text's new height reaches the card.
QWidget* ReviewThreadCard::commentEntry(const Wire::ReviewThreadComment& comment, std::chrono::system_clock::time_point now)
{
    auto* entry = new QWidget(m_comments);
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    QString headText = QString::fromStdString(comment.author);
    head->addWidget(new ThemedLabel(headText, Theme::text, Theme::font(12, QFont::DemiBold), entry));
    if (const auto when = DiffNotes::relativeTime(comment.at, now)) {
        head->addWidget(new ThemedLabel(QString::fromStdString(*when), Theme::textFaint, Theme::font(11), entry));
        headText += QLatin1Char(' ') + QString::fromStdString(*when);
    }
    head->addStretch(1);
    m_heads.push_back(headText);
    column->addLayout(head);
    auto* body = new MarkdownPreview(m_state.data(), entry);
    body->setObjectName(QStringLiteral("ThreadCommentBody"));
    PreviewHover::follow(*body, m_state.data());
    body->setSecureLinksOnly(true);
    body->setThumbnails(false);
    body->setBaseSize(13);
    followHeightOf(*body);
    body->setSource(QString::fromStdString(comment.body));
    m_bodies.push_back(body);
    column->addWidget(body);
    return entry;
}

bool ReviewThreadCard::isExpanded() const
{
    return DiffNotes::isExpanded(m_thread, m_folds && m_folds->isToggled(m_thread.id));
}

void ReviewThreadCard::toggle()
{
    if (m_folds)
        m_folds->toggle(m_thread.id);
}

void ReviewThreadCard::showFold()
{
    const bool expanded = isExpanded();
    m_separator->setVisible(expanded);
    m_comments->setVisible(expanded);
    m_preview->setVisible(!expanded && !m_thread.comments.empty());
    m_chevron->setSymbol(expanded ? "chevron.down"_symbol : "chevron.right"_symbol);
    setCardOpacity(DiffNotes::cardOpacity(m_thread, expanded));
    updateGeometry();
}

void ReviewThreadCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_header->geometry().contains(event->position().toPoint())) {
        toggle();
        event->accept();
        return;
    }
    DiffCardFrame::mousePressEvent(event);
}

QString ReviewThreadCard::lineLabel() const
{
    return m_lineLabel ? m_lineLabel->text() : QString();
}

QStringList ReviewThreadCard::tags() const
{
    QStringList texts;
    for (const QWidget* tag : m_tags)
        texts.push_back(tag->accessibleName());
    return texts;
}

QString ReviewThreadCard::previewText() const
{
    return m_preview->isVisibleTo(this) ? m_preview->text() : QString();
}

QString ReviewThreadCard::countText() const
{
    return m_count->text();
}

std::vector<MarkdownPreview*> ReviewThreadCard::bodies() const
{
    return m_bodies;
}

QStringList ReviewThreadCard::commentHeads() const
{
    return m_heads;
}
