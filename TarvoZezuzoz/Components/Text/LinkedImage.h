#pragma once

// One picture referenced from Markdown. A file attached on the signed-in factory loads as soon as
// the view exists; a picture from any other https address waits until the person asks for it, so
// reading someone's Markdown never reaches out to hosts they chose; other addresses never load.
// Downloads and decoded pictures are bounded in bytes and in pixels, and the pixel size is read
// before anything is decoded.

#include <TarvoZezuzoz/Models/AttachmentLinks.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class TextButton;
class Spinner;
class SymbolView;
class ThemedLabel;
class ZezuzozAttachments;

class LinkedImage final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;
    static constexpr qint64 maxPixels = 40'000'000;
    static constexpr int thumbnailHeight = 140;
    static constexpr int widest = 720;

    // A decoded picture, or the reason it cannot be shown.
    struct Decoded {
        QImage picture;
        QString problem;
    };
    static Decoded decode(const QByteArray& bytes);

    LinkedImage(QString alt, QString path, bool thumbnail, ZezuzozAttachments* attachments, QWidget* parent = nullptr);

    // Another link loads afresh; a picture already shown stays until a new one arrives.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    const QString& alt() const { return m_alt; }

    const QImage& picture() const { return m_picture; }
    const std::optional<QString>& failure() const { return m_failure; }
    // The text of the status line (loading, waiting to be asked, or failed).
    QString statusText() const;
    // A web picture not yet asked for.
    bool waitsForPermission() const;
    // The person's go-ahead for a web picture.
    void loadFromWeb();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    // A picture or a failure arrived.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildStatusLine();
    void load();
    void loadAttachment(std::uint64_t generation);
    void received(std::uint64_t generation, const QByteArray& bytes);
    void decoded(std::uint64_t generation, const Decoded& result);
    void fail(std::uint64_t generation, const QString& problem);
    void showState();
    QSize pictureSize(int width) const;

    QString m_alt;
    QString m_path;
    bool m_thumbnail;
    QPointer<ZezuzozAttachments> m_attachments;
    QImage m_picture;
    std::optional<QString> m_failure;
    bool m_webAllowed = false;
    // Results of an earlier path are dropped.
    std::uint64_t m_generation = 0;

    QWidget* m_statusLine = nullptr;
    Spinner* m_spinner = nullptr;
    SymbolView* m_warning = nullptr;
    ThemedLabel* m_statusLabel = nullptr;
    TextButton* m_loadButton = nullptr;
};
