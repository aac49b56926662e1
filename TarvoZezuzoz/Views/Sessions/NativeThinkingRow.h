#pragma once

// The agent's thinking, folded to one line under a header; a tap on the header shows it whole.

#include <QPointer>
#include <QWidget>

class AppState;
class QLabel;
class SymbolView;
class ThemedLabel;

class NativeThinkingRow final : public QWidget {
    Q_OBJECT

public:
    NativeThinkingRow(QString text, AppState* state, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QString title() const;

signals:
    void openChanged(bool open);

private:
    QString m_text;
    bool m_open = false;
    SymbolView* m_chevron = nullptr;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_body = nullptr;
};
