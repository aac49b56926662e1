#pragma once

// One prompt text: a plain multi-line editor with its hint while empty ("None" when read-only), an
// optional rounded box, and a counter from 3501 characters on that turns to the attention colour
// past 4000. The counter only warns: nothing stops or cuts the text.

#include <QWidget>

#include <vector>

class QPlainTextEdit;
class ThemedLabel;

class PromptEditor final : public QWidget {
    Q_OBJECT

public:
    PromptEditor(const QString& hint, bool editable, int height, bool boxed, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text unless the person is typing in it.
    void setText(const QString& text);
    void setEditable(bool editable);
    QPlainTextEdit& editor() const { return *m_editor; }
    ThemedLabel& counter() const { return *m_counter; }

signals:
    void edited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_hint;
    bool m_editable;
    bool m_boxed;
    QPlainTextEdit* m_editor;
    ThemedLabel* m_counter;
};

// The three role editors under their labels, bound to one set of prompt additions.
class PromptFields final : public QWidget {
    Q_OBJECT

public:
    PromptFields(bool editable, int height, QWidget* parent = nullptr);
    PromptEditor& editor(int role) const { return *m_editors.at(std::size_t(role)); }

private:
    std::vector<PromptEditor*> m_editors;
};
