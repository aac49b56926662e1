#include "QueueSection.h"

#include <TarvoZezuzoz/Components/CardFrame.h>
#include "ShareableChip.h"

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <map>
#include <tuple>

using namespace SymbolLiterals;

namespace QueueSectionParts {

constexpr int rowInset = 14;
constexpr int dividerIndent = 44;
constexpr int positionSide = 20;
constexpr double listCorner = 12;
constexpr int shortestTitle = 40;

// The entry's place in the queue in a small filled circle.
class PositionBadge final : public QWidget {
public:
    explicit PositionBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("queue.position"));
        setFixedSize(positionSide, positionSide);
    }
    void setPosition(std::size_t position)
    {
        m_text = QString::number(position);
        setAccessibleName(m_text);
        update();
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill.in(*this));
        painter.drawEllipse(rect());
        painter.setFont(Theme::font(12, QFont::DemiBold));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// The secret a queued task needs, with a key before it, on a filled capsule.
class RequirementChip final : public QWidget {
public:
    static constexpr double glyph = 10;
    static constexpr double spacing = 4;
    static constexpr double padding = 8;
    static constexpr int capsuleHeight = 22;
    static constexpr double inkOpacity = 0.8;

    RequirementChip(const std::string& requirement, QWidget* parent)
        : QWidget(parent), m_text(QString::fromStdString(requirement)), m_font(Theme::font(11.5, QFont::Medium))
    {
        setObjectName(QStringLiteral("queue.requirement"));
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& text() const { return m_text; }
    QSize sizeHint() const override { return {qCeil(contentWidth() + 2 * padding), capsuleHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), capsuleHeight / 2.0, capsuleHeight / 2.0);
        painter.fillPath(capsule, Theme::fill.in(*this));
        QColor ink = Theme::text.in(*this);
        ink.setAlphaF(float(ink.alphaF() * inkOpacity));
        double x = (width() - contentWidth()) / 2;
        painter.drawPixmap(QPointF(x, (capsuleHeight - glyph) / 2), Icons::pixmap("key"_symbol, ink, glyph, devicePixelRatioF()));
        x += glyph + spacing;
        painter.setFont(m_font);
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, capsuleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    double contentWidth() const { return glyph + spacing + QFontMetricsF(m_font).horizontalAdvance(m_text); }

    QString m_text;
    QFont m_font;
};

// One queued task; a click anywhere but on its chip opens the task.
class Row final : public QWidget {
public:
    Row(std::function<void()> open, QWidget* parent) : QWidget(parent), m_open(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            return m_open();
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::accent.in(*this), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }

private:
    std::function<void()> m_open;
};

} // namespace QueueSectionParts

QueueSection::QueueSection(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("QueueSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(ThemedLabel::line(QStringLiteral("Queue"), Theme::text, Theme::font(16, QFont::DemiBold), this,
                                         QStringLiteral("queue.heading")),
                       0, Qt::AlignBottom);
    m_count = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), this, QStringLiteral("queue.count"));
    heading->addWidget(m_count, 0, Qt::AlignBottom);
    heading->addStretch(1);
    column->addLayout(heading);

    m_empty = ThemedLabel::line(std::string(QueueSectionRules::emptyText), Theme::textFaint, Theme::font(12.5), this, QStringLiteral("queue.empty"));
    m_empty->setContentsMargins(0, 6, 0, 6);
    column->addWidget(m_empty);

    m_list = new CardFrame(QueueSectionParts::listCorner, Theme::cardBG, Theme::stroke, this);
    m_list->setObjectName(QStringLiteral("queue.list"));
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_rows = std::make_unique<KeyedWidgets>(*rows);
    column->addWidget(m_list);

    connect(&m_state.demo(), &DemoOrganisation::changed, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::goalsChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

QueueSection::~QueueSection() = default;

void QueueSection::refresh()
{
    m_entries = QueueSectionRules::shownEntries(m_state.demo().queue(), [this](std::string_view id) { return m_state.taskSource().task(id) != nullptr; });
    m_count->setText(QString::fromStdString(QueueSectionRules::countLine(m_entries.size())));
    m_empty->setVisible(m_entries.empty());
    // Rows are kept by task, so a row or chip with the focus or under a press stays as the queue
    // moves; a row is made again only when its chip or avatars would show something else.
    std::vector<std::string> keys;
    std::map<std::string, std::size_t> entryOf;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const QueueSectionRules::Entry& entry = m_entries[i];
        const ZezuzozTask& task = *m_state.taskSource().task(entry.queued.taskID);
        if (i > 0)
            keys.push_back("divider:" + task.id);
        keys.push_back(m_rows->versioned("row:" + task.id, std::tuple(entry.queued.requires_, task.owner, task.agent)));
        entryOf.emplace(keys.back(), i);
    }
    m_rows->show(keys, [&](const std::string& key) {
        const auto entry = entryOf.find(key);
        return entry == entryOf.end() ? divider() : row(m_entries[entry->second]);
    });
    for (const auto& [key, index] : entryOf)
        fill(*m_rows->part(key), m_entries[index]);
    for (const std::string& key : keys)
        m_rows->part(key)->show();
    m_list->setVisible(!m_entries.empty());
}

QWidget* QueueSection::divider()
{
    auto* divider = new QWidget(m_list);
    divider->setObjectName(QStringLiteral("queue.divider"));
    auto* indent = new QHBoxLayout(divider);
    indent->setContentsMargins(QueueSectionParts::dividerIndent, 0, 0, 0);
    indent->addWidget(new Hairline(false, divider));
    return divider;
}

// What a kept row shows that moves with the queue and the task: its place, title, goal and reason.
void QueueSection::fill(QWidget& shown, const QueueSectionRules::Entry& entry)
{
    const ZezuzozTask& task = *m_state.taskSource().task(entry.queued.taskID);
    shown.setAccessibleName(QString::fromStdString(task.id + " " + task.title));
    static_cast<QueueSectionParts::PositionBadge*>(shown.findChild<QWidget*>(QStringLiteral("queue.position")))->setPosition(entry.position);
    shown.findChild<ThemedLabel*>(QStringLiteral("queue.title"))->setText(QString::fromStdString(task.title));
    shown.findChild<ColorDot*>(QStringLiteral("queue.goalDot"))->setColor(ThemeColor::of(ZezuzozData::goal(m_state.liveData(), task.goalID).color));
    shown.findChild<ThemedLabel*>(QStringLiteral("queue.reason"))->setText(QString::fromStdString(m_state.demo().waitingReason(entry.queued)));
}

QWidget* QueueSection::row(const QueueSectionRules::Entry& entry)
{
    // Entries are listed only while their task exists.
    const ZezuzozTask& task = *m_state.taskSource().task(entry.queued.taskID);
    const std::string id = task.id;
    auto* shown = new QueueSectionParts::Row([this, id] { m_state.openTask(id); }, m_list);
    shown->setObjectName(QStringLiteral("queue.row.") + QString::fromStdString(id));
    auto* line = new QHBoxLayout(shown);
    line->setContentsMargins(QueueSectionParts::rowInset, QueueSectionParts::rowInset, QueueSectionParts::rowInset, QueueSectionParts::rowInset);
    line->setSpacing(12);
    line->addWidget(new QueueSectionParts::PositionBadge(shown), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(7);
    top->addWidget(ThemedLabel::line(id, Theme::textMuted, Theme::monospacedFont(11.5), shown, QStringLiteral("queue.taskID")));
    auto* title = ThemedLabel::elided(QString(), Theme::text, Theme::font(13, QFont::Medium), shown, QStringLiteral("queue.title"));
    // A long title gives way to the chips beside it, cut short at its end.
    title->setMinimumWidth(QueueSectionParts::shortestTitle);
    top->addWidget(title);
    auto* dot = new ColorDot(Theme::textFaint, shown);
    dot->setObjectName(QStringLiteral("queue.goalDot"));
    dot->setFixedSize(6, 6);
    top->addWidget(dot, 0, Qt::AlignVCenter);
    top->addStretch(1);
    texts->addLayout(top);
    auto* reason = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), shown, QStringLiteral("queue.reason"));
    texts->addWidget(reason);
    line->addLayout(texts, 1);

    line->addSpacing(10);
    if (entry.queued.requires_)
        line->addWidget(new QueueSectionParts::RequirementChip(*entry.queued.requires_, shown), 0, Qt::AlignTop);
    line->addWidget(new ShareableChip(m_state, id, shown), 0, Qt::AlignTop);
    auto* people = new AvatarPair(task.owner, task.agent, 18, shown);
    people->setObjectName(QStringLiteral("queue.people"));
    line->addWidget(people, 0, Qt::AlignTop);
    return shown;
}
