#pragma once

// Attachment views and the attaching editor, drawn offscreen over a client signed in to the fake
// factory, with a second fake on https standing in for any other web host.

#include <TarvoZezuzoz/Components/Text/LinkedImageDownloads.h>
#include <TarvoZezuzoz/tests/Live/ClientFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QBuffer>
#include <QImage>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

namespace attachtest {

using namespace livetest;

inline const std::string attachmentId = "0a1b2c3d-0000-4000-8000-00000000abcd";

inline std::string attachmentLink(const std::string& name)
{
    return "/attachments/" + attachmentId + "/" + name;
}

inline std::string pngOfSize(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(QColor(0x3A, 0x5F, 0xCD));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

class AttachmentsFixture : public ClientFixture {
protected:
    AttachmentsFixture()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(webHost.caCertificateFile())));
        LinkedImageDownloads::shared().setTls(tls);
    }

    QString webAddress(const std::string& path) const { return QString::fromStdString(webHost.baseUrl() + path); }

    int requestsTo(const tarvo::fake::FakeFactory& host, const std::string& path) const
    {
        int count = 0;
        for (const auto& request : host.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    tarvo::fake::FakeFactory webHost{{.tls = true}};
};

}  // namespace attachtest
