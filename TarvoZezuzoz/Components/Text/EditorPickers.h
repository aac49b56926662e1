#pragma once

// The "@" and "#" pickers of an editor: each is made when its matches first show and kept while they
// stay the same, its highlight following the row; none matching drops it. They are children of the
// editor's window, so they float over whatever the editor sits in, and the editor places them.

#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Models/MentionState.h>

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class EditorPickers final {
public:
    // The pickers' object names; an empty one leaves it unnamed.
    struct Names {
        QString mention;
        QString task;
    };

    // Picks come to `editor`'s slots; the pickers go with the holder.
    EditorPickers(QWidget& editor, Names names = {});
    ~EditorPickers();
    EditorPickers(const EditorPickers&) = delete;
    EditorPickers& operator=(const EditorPickers&) = delete;

    MentionPicker* mention() const { return m_mention; }
    TaskRefPicker* task() const { return m_task; }

    // Shows these people with the row `highlight` keeps highlighted, or drops the picker when there
    // are none.
    template <class Editor>
    void showPeople(const std::vector<Agent>& people, const MentionState& highlight, void (Editor::*picked)(const Agent&))
    {
        show(m_mention, people, highlight, m_names.mention, &MentionPicker::pickedPerson, picked);
    }
    // The same for tasks.
    template <class Editor>
    void showTasks(const std::vector<ZezuzozTask>& tasks, const MentionState& highlight, void (Editor::*picked)(const ZezuzozTask&))
    {
        show(m_task, tasks, highlight, m_names.task, &TaskRefPicker::pickedTask, picked);
    }

    // Moves each picker's top-left corner to `corner(rows)` in `anchor`'s coordinates, over the
    // window's other children.
    void place(const QWidget& anchor, const std::function<QPoint(int rows)>& corner) const;
    // For the editor's hide: the window may be hiding its children right now, and deleting a picker
    // would pull it from under that walk, so the pickers hide now and go once it is over.
    void dropLater();

private:
    // Keeps the picker shown when it already holds `items`, its highlight following `highlight`;
    // otherwise drops it and, when there are items, makes a new one whose picks reach `picked`.
    template <class Picker, class Item, class Editor>
    void show(QPointer<Picker>& picker, const std::vector<Item>& items, const MentionState& highlight, const QString& objectName,
        void (Picker::*told)(const Item&), void (Editor::*picked)(const Item&))
    {
        const int row = items.empty() ? 0 : highlight.row(int(items.size()));
        if (!items.empty() && picker && shown(*picker) == items) {
            picker->setHighlighted(row);
            return;
        }
        delete picker;
        if (items.empty())
            return;
        picker = new Picker(items, row, m_editor.window());
        if (!objectName.isEmpty())
            picker->setObjectName(objectName);
        QObject::connect(picker, told, static_cast<Editor*>(&m_editor), picked);
        picker->show();
    }
    static const std::vector<Agent>& shown(const MentionPicker& picker) { return picker.people(); }
    static const std::vector<ZezuzozTask>& shown(const TaskRefPicker& picker) { return picker.tasks(); }

    QWidget& m_editor;
    Names m_names;
    QPointer<MentionPicker> m_mention;
    QPointer<TaskRefPicker> m_task;
};
