#include "DocEditorStatus.h"

void DocEditorStatus::addPeer(DocEditor::Peer peer)
{
    m_peers.push_back(std::move(peer));
    emit changed();
}

void DocEditorStatus::reset()
{
    m_status = QStringLiteral("connecting");
    m_synced = false;
    m_peers.clear();
    m_error.reset();
    emit changed();
}
