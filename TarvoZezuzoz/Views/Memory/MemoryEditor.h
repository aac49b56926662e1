#pragma once

// The editor that opens inside a memory row: the text, the kind and the tags, then "Cancel" and
// "Save". It holds what is typed as a draft that its list keeps by memory id, so a row the filter
// leaves out comes back with its editor as the person left it.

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
    // The editor's height: the row keeps this much room for it.
    static int roomHeight();

    explicit MemoryEditor(const MemoryDraft& draft, QWidget* parent = nullptr);

    MemoryDraft draft() const;
    void focusText();

signals:
    void edited(const MemoryDraft& draft);
    void saveAsked();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSaveable();

    QPlainTextEdit* m_text;
    QComboBox* m_kind;
    QLineEdit* m_tags;
    QPushButton* m_save;
    Wire::MemoryKind m_unlistedKind;
};
