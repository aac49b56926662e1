#pragma once

// The composer's growing text box: plain text without a frame of its own, as tall as its lines
// (no limit), with a prompt while empty. Up, Down, Tab, Return and Escape go to the key handler
// first; a key it takes never reaches the text.

#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>

#include <QPlainTextEdit>

#include <functional>

class ComposerTextBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ComposerTextBox(std::function<bool(ComposerKey)> onKey, QWidget* parent = nullptr);

    // Replaces the text only when it differs, the cursor at its end, without telling `edited`.
    void showText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The person changed the text.
    void edited(const QString& text);
    void focusTaken();
    void focusGiven();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int contentHeight() const;
    void fitHeight();

    std::function<bool(ComposerKey)> m_onKey;
    bool m_showing = false;
};
