#pragma once

// The editor that opens inside a memory row: the text, the kind and the tags, then "Cancel" and
// "Save". It holds what is typed as a draft that its list keeps by memory id, so a row the filter
// leaves out comes back with its editor as the person left it. Its text field grows with the text
// from two lines to six, then scrolls; the row gives the editor the room it asks for.

#include <TarvoKit/Wire/Memories.h>

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

struct MemoryDraft {
    QString text;
    // A kind no picker row names stays until one is picked.
    Wire::MemoryKind kind = Wire::MemoryKind::fact;
    QString tags;
};

class MemoryEditor final : public QWidget {
    Q_OBJECT

public:
    // The editor's height with its text field at its fewest lines: the room a row keeps for it until
    // the editor has measured its text.
    static int roomHeight();

    explicit MemoryEditor(const MemoryDraft& draft, QWidget* parent = nullptr);

    MemoryDraft draft() const;
    void focusText();
    // The editor's height for its text field as the text and the width have made it.
    int room() const;

signals:
    // The text field grew or shrank: the editor needs `height` now.
    void roomChanged(int height);
    void edited(const MemoryDraft& draft);
    void saveAsked();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSaveable();
    void fitText();

    QPlainTextEdit* m_text;
    QComboBox* m_kind;
    QLineEdit* m_tags;
    QPushButton* m_save;
    Wire::MemoryKind m_unlistedKind;
    // The height last asked for; none yet.
    int m_room = 0;
};
