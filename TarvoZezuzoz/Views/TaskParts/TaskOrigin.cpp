#include "TaskOrigin.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskIDHover.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

namespace taskorigin {

// The origin's name: text whose single click opens what it names.
class OriginName final : public QWidget {
public:
    OriginName(const QString& text, std::function<void()> open, QWidget* parent) : QWidget(parent), m_open(std::move(open))
    {
        setObjectName(QStringLiteral("taskOrigin.link"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new ThemedLabel(text, Theme::accent, nameFont(), this);
        label->setObjectName(QStringLiteral("taskOrigin.id"));
        row->addWidget(label);
    }

    static QFont nameFont()
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        return font;
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

} // namespace taskorigin

TaskOrigin::TaskOrigin(AppState& state, std::string taskID, QWidget* parent) : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskOrigin"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        if (changes.reset || std::ranges::count(changes.updated, m_taskID) || std::ranges::count(changes.added, m_taskID)
            || std::ranges::count(changes.removed, m_taskID))
            refresh();
    });
    refresh();
}

void TaskOrigin::open(const TaskOriginRules::Entry& entry)
{
    switch (entry.target) {
    case TaskOriginRules::Target::task:
        if (m_state.navigation().focusedTask())
            m_state.openFocus(entry.id);
        else
            m_state.openTask(entry.id);
        return;
    case TaskOriginRules::Target::web: m_state.operations().openInBrowser(QUrl(QString::fromStdString(entry.id))); return;
    case TaskOriginRules::Target::none: return;
    }
}

void TaskOrigin::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    auto entries = task ? TaskOriginRules::entries(*task) : std::vector<TaskOriginRules::Entry>{};
    if (entries == m_entries && (m_row->count() > 0 || entries.empty())) {
        setVisible(!m_entries.empty());
        return;
    }
    m_entries = std::move(entries);
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TaskOriginRules::Entry& entry : m_entries)
        m_row->addWidget(line(entry));
    m_row->addStretch(1);
    setVisible(!m_entries.empty());
}

QWidget* TaskOrigin::line(const TaskOriginRules::Entry& entry)
{
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("taskOrigin.entry"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (const std::optional<Symbol> symbol = Icons::find(entry.symbol))
        row->addWidget(new SymbolView(*symbol, Theme::textMuted, 10.5, holder), 0, Qt::AlignVCenter);
    row->addWidget(ThemedLabel::line(QString::fromStdString(entry.label), Theme::textMuted, Theme::font(12), holder,
                                     QStringLiteral("taskOrigin.label")),
                   0, Qt::AlignVCenter);
    const QString id = QString::fromStdString(entry.id);
    QWidget* name = nullptr;
    if (entry.target == TaskOriginRules::Target::none) {
        name = ThemedLabel::line(id, Theme::textMuted, Theme::font(12), holder, QStringLiteral("taskOrigin.id"));
    } else {
        name = new taskorigin::OriginName(id, [this, entry] { open(entry); }, holder);
        if (entry.target == TaskOriginRules::Target::task)
            TaskIDHover::attach(name, m_state, entry.id);
    }
    row->addWidget(name, 0, Qt::AlignVCenter);
    if (entry.note)
        row->addWidget(ThemedLabel::line(QStringLiteral("\u00B7 ") + QString::fromStdString(*entry.note), Theme::textMuted, Theme::font(12), holder,
                                         QStringLiteral("taskOrigin.note")),
                       0, Qt::AlignVCenter);
    return holder;
}
