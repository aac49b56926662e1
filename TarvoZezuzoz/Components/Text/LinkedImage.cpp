#include <TarvoZezuzoz/Components/Text/LinkedImage.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/LinkedImageDownloads.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QBuffer>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainterPath>

#include <algorithm>

using namespace SymbolLiterals;
using AttachmentLinks::ImageSource;

namespace {

constexpr double pictureCornerRadius = 7;

const QString imageNotSignedIn = QStringLiteral("Not signed in.");
const QString imageCannotShow = QStringLiteral("Can't show this image.");
const QString imageUndecodable = QStringLiteral("Not an image.");
const QString imageTooManyPixels = QStringLiteral("It's too large to show.");

QString imageTooManyBytes()
{
    return QStringLiteral("It's over %1 MB.").arg(LinkedImage::maxBytes / (1024 * 1024));
}

bool hasTooManyPixels(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > LinkedImage::maxPixels;
}

}  // namespace

LinkedImage::Decoded LinkedImage::decode(const QByteArray& bytes)
{
    if (bytes.size() > maxBytes)
        return {{}, imageTooManyBytes()};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, imageUndecodable};
    if (hasTooManyPixels(size))
        return {{}, imageTooManyPixels};
    QImage picture;
    if (!reader.read(&picture))
        return {{}, imageUndecodable};
    // Some formats tell one size and hold another.
    if (hasTooManyPixels(picture.size()))
        return {{}, imageTooManyPixels};
    return {picture, {}};
}

LinkedImage::LinkedImage(QString alt, QString path, bool thumbnail, ZezuzozAttachments* attachments, QWidget* parent)
    : QWidget(parent), m_alt(std::move(alt)), m_path(std::move(path)), m_thumbnail(thumbnail), m_attachments(attachments)
{
    setObjectName(QStringLiteral("LinkedImage"));
    setToolTip(m_alt);
    buildStatusLine();
    load();
}

void LinkedImage::buildStatusLine()
{
    m_statusLine = new QWidget(this);
    auto* row = new QHBoxLayout(m_statusLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_spinner = new Spinner(12, m_statusLine);
    m_warning = new SymbolView("exclamationmark.triangle"_symbol, Theme::textMuted, 12, m_statusLine);
    m_statusLabel = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), m_statusLine);
    m_statusLabel->setObjectName(QStringLiteral("LinkedImageStatus"));
    m_loadButton = new TextButton(QStringLiteral("Load image"), m_statusLine);
    m_loadButton->setObjectName(QStringLiteral("LinkedImageLoad"));
    connect(m_loadButton, &TextButton::clicked, this, &LinkedImage::loadFromWeb);
    row->addWidget(m_spinner);
    row->addWidget(m_warning);
    row->addWidget(m_statusLabel);
    row->addWidget(m_loadButton);
    row->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LinkedImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_statusLine->setGeometry(0, 0, width(), m_statusLine->sizeHint().height());
}

void LinkedImage::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_webAllowed = false;
    load();
}

bool LinkedImage::waitsForPermission() const
{
    return AttachmentLinks::imageSourceOf(m_path) == ImageSource::web && !m_webAllowed && m_picture.isNull() &&
           !m_failure;
}

QString LinkedImage::statusText() const
{
    if (m_failure && m_picture.isNull())
        return m_alt + QStringLiteral(": ") + *m_failure;
    if (waitsForPermission())
        return m_alt + QStringLiteral(" (from ") + QUrl(m_path).host() + QLatin1Char(')');
    return m_alt;
}

void LinkedImage::load()
{
    const std::uint64_t generation = ++m_generation;
    switch (AttachmentLinks::imageSourceOf(m_path)) {
    case ImageSource::uploading:
        break;
    case ImageSource::attachment:
        loadAttachment(generation);
        break;
    case ImageSource::web:
        if (m_webAllowed)
            LinkedImageDownloads::shared().fetch(QUrl(m_path), maxBytes, this, [this, generation](LinkedImageDownloads::Result result) {
                if (const auto* bytes = std::get_if<QByteArray>(&result))
                    received(generation, *bytes);
                else
                    fail(generation, std::get<QString>(result));
            });
        break;
    case ImageSource::refused:
        m_failure = imageCannotShow;
        break;
    }
    showState();
}

void LinkedImage::loadAttachment(std::uint64_t generation)
{
    if (!m_attachments) {
        m_failure = imageNotSignedIn;
        return;
    }
    QPointer<LinkedImage> self(this);
    m_attachments->attachment(AttachmentLinks::attachmentPath(m_path).toStdString(),
                              [self, generation](ZezuzozAttachments::Bytes bytes) {
                                  if (!self)
                                      return;
                                  if (bytes)
                                      self->received(generation, *bytes);
                                  else
                                      self->fail(generation, QString::fromStdString(ZezuzozAPI::describe(bytes.error())));
                              });
}

void LinkedImage::loadFromWeb()
{
    if (!waitsForPermission())
        return;
    m_webAllowed = true;
    load();
}

void LinkedImage::received(std::uint64_t generation, const QByteArray& bytes)
{
    if (generation != m_generation)
        return;
    // Decoding a large picture takes long enough to stall typing, so it runs off the GUI thread.
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        decoded(generation, watcher->result());
    });
    watcher->setFuture(runInBackground(decode, bytes));
}

void LinkedImage::decoded(std::uint64_t generation, const Decoded& result)
{
    if (generation != m_generation)
        return;
    if (result.picture.isNull())
        return fail(generation, result.problem);
    m_picture = result.picture;
    showState();
    emit settled();
}

void LinkedImage::fail(std::uint64_t generation, const QString& problem)
{
    if (generation != m_generation)
        return;
    m_failure = problem;
    showState();
    emit settled();
}

void LinkedImage::showState()
{
    const bool showsPicture = !m_picture.isNull();
    const bool failed = m_failure.has_value() && !showsPicture;
    const bool waiting = waitsForPermission();
    m_statusLine->setVisible(!showsPicture);
    m_spinner->setVisible(!failed && !waiting);
    m_warning->setVisible(failed);
    m_loadButton->setVisible(waiting);
    m_statusLabel->setText(statusText());
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(showsPicture);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QSize LinkedImage::pictureSize(int width) const
{
    if (m_picture.isNull())
        return {};
    const QSizeF natural = m_picture.deviceIndependentSize();
    if (m_thumbnail) {
        const QSizeF fitted = natural.scaled(QSizeF(width, qMin<qreal>(thumbnailHeight, natural.height())), Qt::KeepAspectRatio);
        return fitted.toSize();
    }
    const qreal widthShown = std::min({natural.width(), qreal(widest), qreal(width)});
    return QSizeF(widthShown, natural.height() * widthShown / natural.width()).toSize();
}

QSize LinkedImage::sizeHint() const
{
    if (m_picture.isNull())
        return m_statusLine->sizeHint();
    return pictureSize(widest);
}

QSize LinkedImage::minimumSizeHint() const
{
    if (m_picture.isNull())
        return m_statusLine->minimumSizeHint();
    return {1, 1};
}

bool LinkedImage::hasHeightForWidth() const
{
    return !m_picture.isNull();
}

int LinkedImage::heightForWidth(int width) const
{
    return m_picture.isNull() ? QWidget::heightForWidth(width) : pictureSize(width).height();
}

void LinkedImage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(QPointF(0, 0), QSizeF(pictureSize(width())));
    QPainterPath shape;
    shape.addRoundedRect(frame, pictureCornerRadius, pictureCornerRadius);
    painter.save();
    painter.setClipPath(shape);
    painter.drawImage(frame, m_picture);
    painter.restore();
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), pictureCornerRadius - 0.5, pictureCornerRadius - 0.5);
}
