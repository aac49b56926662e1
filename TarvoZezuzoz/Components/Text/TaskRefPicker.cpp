#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QHBoxLayout>

namespace {

// The task's state as a small filled circle, its name as the tooltip.
class StateDot final : public QWidget {
public:
    StateDot(TaskState state, QWidget* parent) : QWidget(parent), m_state(state)
    {
        setFixedSize(7, 7);
        setObjectName(QStringLiteral("TaskRefPickerState"));
        const std::string_view name = label(state);
        setToolTip(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::State::of(m_state).in(*this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    TaskState m_state;
};

QFont idFont()
{
    QFont font = Theme::font(11.5, QFont::DemiBold);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    return font;
}

}  // namespace

TaskRefPicker::TaskRefPicker(std::vector<ZezuzozTask> tasks, int highlighted, QWidget* parent)
    : MentionPickerCard(cardWidth, parent), m_tasks(std::move(tasks))
{
    setObjectName(QStringLiteral("TaskRefPicker"));
    for (const ZezuzozTask& task : m_tasks)
        addTaskRow(task);
    setHighlighted(highlighted);
    finishRows();
    connect(this, &MentionPickerCard::picked, this, [this](int index) { emit pickedTask(m_tasks.at(std::size_t(index))); });
}

void TaskRefPicker::addTaskRow(const ZezuzozTask& task)
{
    MentionPickerRow* row = addRow();
    row->setText(QString::fromStdString(task.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    line->addWidget(new StateDot(task.state, row));
    auto* id = new ThemedLabel(QString::fromStdString(task.id), Theme::textMuted, idFont(), row);
    id->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(id);
    auto* title = ThemedLabel::elided(QString::fromStdString(task.title), Theme::text, Theme::font(12.5, QFont::Medium), row, QStringLiteral("TaskRefPickerTitle"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(title, 1);
}
