// Connections that Qt refuses to make unique: none of them is made at all.
void Watcher::follow(Client* client)
{
    connect(client, &Client::changed, this, [this] { refresh(); }, Qt::UniqueConnection);
    const auto later = [this] { schedule(); };
    connect(client, &Client::membersChanged, this,
            later, Qt::UniqueConnection);
    QObject::connect(client, &Client::gone, freeFunction, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}
