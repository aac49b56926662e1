#pragma once

// The doc editor's observable state, one per doc page: the page's connection state as the page names
// it, whether the doc is in step, the other people in it, and the error to show. The bridge writes it
// and resets it on every page load; the doc page's title bar reads it.

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class DocEditorStatus final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& status() const { return m_status; }
    bool synced() const { return m_synced; }
    const std::vector<DocEditor::Peer>& peers() const { return m_peers; }
    const std::optional<QString>& error() const { return m_error; }

    void setStatus(QString status) { assign(m_status, std::move(status)); }
    void setSynced(bool synced) { assign(m_synced, synced); }
    void setPeers(std::vector<DocEditor::Peer> peers) { assign(m_peers, std::move(peers)); }
    void addPeer(DocEditor::Peer peer);
    void setError(std::optional<QString> error) { assign(m_error, std::move(error)); }
    // A new page load: connecting, not in step, nobody else, no error.
    void reset();

signals:
    void changed();

private:
    template <class T>
    void assign(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit changed();
    }

    QString m_status = QStringLiteral("connecting");
    bool m_synced = false;
    std::vector<DocEditor::Peer> m_peers;
    std::optional<QString> m_error;
};
