#pragma once

// The question or permission prompt a session waits on, between the transcript and the status bar:
// its text and one button per answer. "Yes" answers on Return and "No" (or the menu's Escape) on
// Escape; every answer waits while one is on its way or when the person may only watch.

#include <TarvoKit/Wire/SessionEvents.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class QAbstractButton;

class NativePromptCard final : public QWidget {
    Q_OBJECT

public:
    using Send = std::function<void(const std::string& key)>;

    NativePromptCard(Wire::SessionEventPrompt prompt, std::optional<std::string> answering, bool readOnly, Send send,
                     AppState* state, QWidget* parent = nullptr);

    const Wire::SessionEventPrompt& prompt() const { return m_prompt; }
    // The buttons in the order of the options.
    const std::vector<QAbstractButton*>& buttons() const { return m_buttons; }
    bool answersEnabled() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeButton(const Wire::PromptOption& option);
    void addShortcut(QAbstractButton* button, Qt::Key key);
    void demoPosted(const QString& name, const QVariant& object);

    Wire::SessionEventPrompt m_prompt;
    std::optional<std::string> m_answering;
    bool m_readOnly = false;
    Send m_send;
    std::vector<QAbstractButton*> m_buttons;
};
