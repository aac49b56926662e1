#include "DocEditorChannel.h"

DocEditorChannel::DocEditorChannel(std::function<void(const QString&, bool)> receive, QObject* parent)
    : QObject(parent), m_receive(std::move(receive))
{
}

void DocEditorChannel::post(const QString& json, bool mainFrame)
{
    if (m_receive)
        m_receive(json, mainFrame);
}
