#pragma once

// One person editing a doc with the user: their photo in a rounded square when the editor gave an
// https address for one (through the app's photo loader), else the square in the colour the editor
// gave them with the first letter of their name; a thin ring in the page's background keeps
// overlapping avatars apart.

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QPixmap>
#include <QWidget>

class PeerAvatar final : public QWidget {
    Q_OBJECT
public:
    PeerAvatar(DocEditor::Peer peer, int size, QWidget* parent = nullptr);

    const DocEditor::Peer& peer() const { return m_peer; }
    QSize sizeHint() const override { return {m_size, m_size}; }
    bool hasPhoto() const { return !m_photo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocEditor::Peer m_peer;
    int m_size;
    QPixmap m_photo;
};
