// Member functions can be unique; words in comments and texts count for nothing.
void Watcher::follow(Client* client)
{
    connect(client, &Client::changed, this, &Watcher::refresh, Qt::UniqueConnection);
    connect(client, &Client::picked, this, qOverload<int>(&Watcher::pick), Qt::UniqueConnection);
    // connect(client, &Client::changed, this, [this] { refresh(); }, Qt::UniqueConnection);
    const char* note = "connect(a, b, this, [] {}, Qt::UniqueConnection)";
    connect(client, &Client::changed, this, [this] { refresh(); });
}
