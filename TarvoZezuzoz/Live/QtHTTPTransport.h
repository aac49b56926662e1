#pragma once

// The kit's HTTP transport on Qt Network: one QNetworkAccessManager for every request the client
// makes, living on the thread that creates the transport (the GUI thread in the app).

#include <TarvoKit/Client/HTTPTransport.h>

#include <QNetworkReply>

#include <cstdint>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

class QtHTTPTransport final : public HTTPTransport {
public:
    explicit QtHTTPTransport(Executor& executor);
    ~QtHTTPTransport() override;

    // How a Qt network failure reads as a transport failure.
    static TransportError::Code errorCode(QNetworkReply::NetworkError error);
    // The Qt form of a request: address, headers and redirect rule.
    static QNetworkRequest networkRequest(const HTTPRequest& request);

protected:
    std::function<void()> start(const HTTPRequest& request, Finish finish) override;

private:
    // Aborts the reply once `timeout` passes without progress.
    static void watchTimeout(QNetworkReply& reply, std::chrono::milliseconds timeout);
    // Aborts the reply once its answer is announced or grows larger than `maxBody` bytes.
    static void watchSize(QNetworkReply& reply, std::uint64_t maxBody);

    std::unique_ptr<QNetworkAccessManager> m_manager;
};
