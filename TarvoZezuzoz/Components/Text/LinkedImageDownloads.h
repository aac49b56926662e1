#pragma once

// Pictures from web addresses written in Markdown: a plain GET with no credentials, cookies or
// cache, https only (redirects included), stopped as soon as it grows past the byte limit.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QNetworkReply;

class LinkedImageDownloads final : public QObject {
    Q_OBJECT

public:
    // The bytes, or the failure a person reads.
    using Result = std::variant<QByteArray, QString>;

    static constexpr std::chrono::seconds transferTimeout{30};

    // The process's downloader, made on first use on the GUI thread.
    static LinkedImageDownloads& shared();

    explicit LinkedImageDownloads(QObject* parent = nullptr);

    // Calls `done` on the GUI thread, never after `context` is gone. `maxBytes` bounds the download.
    void fetch(const QUrl& address, qint64 maxBytes, QObject* context, std::function<void(Result)> done);

    // Trust for the downloads; tests trust their own authority.
    void setTls(const QSslConfiguration& tls) { m_tls = tls; }

private:
    static Result resultOf(QNetworkReply* reply, qint64 maxBytes);

    std::optional<QSslConfiguration> m_tls;
};
