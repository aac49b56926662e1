#pragma once

// One person editing a doc with the user: a rounded square in the colour the editor gave them, with
// the first letter of their name, and a thin ring in the page's background so overlapping avatars
// stay apart.

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QWidget>

class PeerAvatar final : public QWidget {
    Q_OBJECT
public:
    PeerAvatar(DocEditor::Peer peer, int size, QWidget* parent = nullptr);

    const DocEditor::Peer& peer() const { return m_peer; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocEditor::Peer m_peer;
    int m_size;
};
