#pragma once

// One memory of the factory, acted on in place: accept a proposed one, archive or restore it, or edit
// its text, kind and tags in an editor inside the row. Every change goes to the factory; the row
// shows the memory as the factory reports it, and an edit that could not be sent stays open.

#include <TarvoKit/Wire/Memories.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class AppState;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class ThemedLabel;

// The colour of a memory kind's tint: the kind chip here, the kind word in a task's memories card.
ThemeColor memoryTint(MemoryRowRules::Tint tint);

class MemoryRow final : public QWidget {
    Q_OBJECT
public:
    MemoryRow(AppState& state, Wire::Memory memory, QWidget* parent = nullptr);

    void bind(const Wire::Memory& memory, bool highlighted);
    const Wire::Memory& memory() const { return m_memory; }
    bool editing() const { return m_editing; }
    void startEditing();
    void save();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void present();
    void showHeader();
    void setEditing(bool editing);
    void sendStatus(const Wire::MemoryStatus& status);

    AppState& m_state;
    Wire::Memory m_memory;
    bool m_highlighted = false;
    bool m_editing = false;
    QHBoxLayout* m_header;
    QWidget* m_chips;
    QWidget* m_actions;
    QLabel* m_text;
    QWidget* m_editor;
    QPlainTextEdit* m_editText;
    QComboBox* m_editKind;
    QLineEdit* m_editTags;
    QPushButton* m_save;
    QPushButton* m_task;
    ThemedLabel* m_provenance;
};
