#include <TarvoZezuzoz/Components/Text/EditorPickers.h>

#include <utility>

EditorPickers::EditorPickers(QWidget& editor, Names names)
    : m_editor(editor), m_names(std::move(names))
{
}

EditorPickers::~EditorPickers()
{
    delete m_mention;
    delete m_task;
}

void EditorPickers::place(const QWidget& anchor, const std::function<QPoint(int rows)>& corner) const
{
    for (MentionPickerCard* picker : {static_cast<MentionPickerCard*>(m_mention.data()), static_cast<MentionPickerCard*>(m_task.data())}) {
        if (!picker)
            continue;
        const QPoint here = corner(picker->rowCount());
        picker->move(picker->parentWidget() == &anchor ? here : anchor.mapTo(picker->parentWidget(), here));
        picker->raise();
    }
}

void EditorPickers::dropLater()
{
    for (QWidget* picker : {static_cast<QWidget*>(m_mention.data()), static_cast<QWidget*>(m_task.data())}) {
        if (picker) {
            picker->hide();
            picker->deleteLater();
        }
    }
    m_mention = nullptr;
    m_task = nullptr;
}
