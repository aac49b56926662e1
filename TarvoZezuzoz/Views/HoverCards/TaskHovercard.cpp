#include <TarvoZezuzoz/Views/HoverCards/TaskHovercard.h>

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/HoverCards/CardElements.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int innerWidth = TaskHovercard::cardWidth - 2 * TaskHovercard::padding;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

QHBoxLayout* row(int spacing)
{
    auto* made = new QHBoxLayout;
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(spacing);
    return made;
}

} // namespace

TaskHovercard::FilesSummary TaskHovercard::filesSummary(const std::vector<std::string>& files, std::size_t limit)
{
    FilesSummary summary;
    summary.shown.assign(files.begin(), files.begin() + std::ptrdiff_t(std::min(limit, files.size())));
    if (files.size() > limit)
        summary.more = "+" + std::to_string(files.size() - limit) + " more";
    return summary;
}

TaskHovercard::TaskHovercard(const ZezuzozTask& task, const std::vector<std::string>& files, QWidget* parent)
    : QWidget(parent), m_taskID(task.id)
{
    setObjectName(QStringLiteral("taskHovercard"));
    setFixedWidth(cardWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(8);
    addHeader(task);
    addTitle(task);
    addMeta(task);
    if (!files.empty())
        addFiles(files);
}

void TaskHovercard::addHeader(const ZezuzozTask& task)
{
    auto* header = row(8);
    header->addWidget(
        ThemedLabel::line(qText(task.id), Theme::textMuted, Theme::monospacedFont(11.5, QFont::DemiBold), this, QStringLiteral("taskHovercard.id")));
    header->addStretch(1);
    const ThemeColor stateColor = Theme::State::of(task.state);
    auto* badge = row(5);
    auto* dot = new CardDot(stateColor, 7, this);
    dot->setObjectName(QStringLiteral("taskHovercard.stateDot"));
    badge->addWidget(dot);
    badge->addWidget(ThemedLabel::line(qText(std::string(label(task.state))), stateColor, Theme::font(11.5, QFont::Medium), this,
                                       QStringLiteral("taskHovercard.state")));
    header->addLayout(badge);
    m_column->addLayout(header);
}

void TaskHovercard::addTitle(const ZezuzozTask& task)
{
    const QFont font = Theme::font(13.5, QFont::DemiBold);
    auto* title = ThemedLabel::line(CardElements::clampedLines(qText(task.title), font, innerWidth, 2), Theme::text, font, this,
                                    QStringLiteral("taskHovercard.title"));
    title->setToolTip(qText(task.title));
    m_column->addWidget(title);
}

void TaskHovercard::addMeta(const ZezuzozTask& task)
{
    const QFont font = Theme::font(11.5);
    auto* meta = row(6);
    auto* goal = row(4);
    goal->addWidget(new SymbolView("scope"_symbol, Theme::textMuted, 11, this));
    auto* goalName = ThemedLabel::elided(qText(task.goalName), Theme::textMuted, font, this, QStringLiteral("taskHovercard.goal"));
    goalName->setMinimumWidth(1);
    goalName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    goal->addWidget(goalName, 0);
    meta->addLayout(goal);
    // These keep their ideal width: the goal, not they, gives way when the row is short.
    const auto addWhole = [&](ThemedLabel* label) {
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        meta->addWidget(label);
    };
    const auto separator = [&] {
        addWhole(ThemedLabel::line(QStringLiteral("·"), Theme::textFaint, font, this, QStringLiteral("taskHovercard.separator")));
    };
    if (task.agent) {
        separator();
        addWhole(ThemedLabel::line(qText(task.agent->name), Theme::textMuted, font, this, QStringLiteral("taskHovercard.agent")));
    }
    separator();
    addWhole(ThemedLabel::line(qText(task.updated), Theme::textMuted, font, this, QStringLiteral("taskHovercard.updated")));
    meta->addStretch(1);
    addWhole(ThemedLabel::line(QStringLiteral("Open ↩"), Theme::textFaint, font, this, QStringLiteral("taskHovercard.hint")));
    m_column->addLayout(meta);
}

void TaskHovercard::addFiles(const std::vector<std::string>& files)
{
    m_column->addWidget(new Hairline(false, this));
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(3);
    list->addWidget(ThemedLabel::line(QStringLiteral("Overlapping files"), Theme::textMuted, Theme::font(11, QFont::DemiBold), this,
                                      QStringLiteral("taskHovercard.filesHeading")));
    const QFont mono = Theme::monospacedFont(11);
    const FilesSummary summary = filesSummary(files, fileLimit);
    for (const std::string& file : summary.shown) {
        // Cut in the middle, so that both the folder it starts with and the file's name show.
        const QString path = qText(file);
        auto* line = ThemedLabel::line(QFontMetrics(mono).elidedText(path, Qt::ElideMiddle, innerWidth), Theme::text, mono, this,
                                       QStringLiteral("taskHovercard.file"));
        line->setToolTip(path);
        list->addWidget(line);
    }
    if (summary.more)
        list->addWidget(ThemedLabel::line(qText(*summary.more), Theme::textFaint, Theme::font(11), this, QStringLiteral("taskHovercard.more")));
    m_column->addLayout(list);
}

void TaskHovercard::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::cardBG.in(*this));
}
