#include "ScreenshotProof.h"

#include "ProofFetch.h"
#include "ProofLightboxView.h"
#include "ProofLooks.h"
#include "ProofThumbnails.h"
#include "ShownCopies.h"

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/TurnAnimation.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <sys/mman.h>

using namespace SymbolLiterals;

namespace ProofImages {

namespace {

QString notAnImage()
{
    return QObject::tr("Not an image.");
}

QString tooLarge()
{
    return QObject::tr("The image is larger than %1 megapixels.").arg(maxPixels / 1'000'000);
}

// Rows of the scaled picture painted at a time: Qt's painter hands a paint of 96 rows or more to its
// global pool.
constexpr int rowsPerPaint = 48;

// The pages of one picture, given back to the system when its last copy goes.
struct OwnPages {
    void* start;
    std::size_t length;
};

// A picture on pages of its own rather than in a heap the threads share. Freeing a screenshot in
// such a heap trims it while holding its lock, and the window's thread, which shares that heap when
// there are more threads than heaps, waited there past a frame to allocate a few bytes of text layout.
QImage onOwnPages(QSize size, QImage::Format format)
{
    const qsizetype bitsPerLine = qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel();
    // Qt's own rows start on 32-bit boundaries.
    const qsizetype bytesPerLine = (bitsPerLine + 31) / 32 * 4;
    const auto length = static_cast<std::size_t>(bytesPerLine * size.height());
    void* start = length > 0 ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
    if (start == MAP_FAILED)
        return QImage(size, format);
    return QImage(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format, [](void* info) {
        const auto* pages = static_cast<OwnPages*>(info);
        munmap(pages->start, pages->length);
        delete pages;
    }, new OwnPages{start, length});
}

// One smooth step, which reads each picture pixel it needs from at most two of its rows and columns.
QImage paintedAt(const QImage& image, QSize size)
{
    QImage scaled = onOwnPages(size, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    for (int top = 0; top < size.height(); top += rowsPerPaint) {
        painter.setClipRect(QRect(0, top, size.width(), std::min(rowsPerPaint, size.height() - top)));
        painter.drawImage(whole, image);
    }
    return scaled;
}

// The fraction a JPEG's reader decodes at, straight and exactly: its sides divided by 8, 4 or 2, the
// smallest still at least `width` wide. At any other size, and for any other picture, a reader
// decodes whole and scales with Qt's smooth scaling, which waits for Qt's global pool; those are
// decoded whole (1) and scaled here.
int readerFraction(const QImageReader& reader, QSize size, std::optional<int> width)
{
    if (!width || reader.format() != "jpeg")
        return 1;
    for (const int fraction : {8, 4, 2})
        if (size.width() % fraction == 0 && size.height() % fraction == 0 && size.width() / fraction >= *width)
            return fraction;
    return 1;
}

} // namespace

void decodeInBackground(QObject& owner, const QByteArray& bytes, std::optional<int> width, std::function<void(const Decoded&)> done)
{
    auto* watcher = new QFutureWatcher<Decoded>(&owner);
    QObject::connect(watcher, &QFutureWatcher<Decoded>::finished, &owner, [watcher, bytes, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(runInBackground(decode, bytes, width));
}

// Halving while the picture is at least twice the size asked averages every pixel into the result;
// a single step to a quarter would read only some of them.
QImage scaled(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    QImage step = image;
    while (step.width() >= 2 * size.width() && step.height() >= 2 * size.height())
        step = paintedAt(step, step.size() / 2);
    return step.size() == size ? step : paintedAt(step, size);
}

Decoded decode(const QByteArray& bytes, std::optional<int> width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, notAnImage()};
    if (qint64(size.width()) * size.height() > maxPixels)
        return {{}, tooLarge()};
    const int fraction = readerFraction(reader, size, width);
    if (fraction > 1)
        reader.setScaledSize(size / fraction);
    // The reader decodes into a picture given of the size and format it would make.
    QImage image;
    if (reader.imageFormat() != QImage::Format_Invalid)
        image = onOwnPages(size / fraction, reader.imageFormat());
    if (!reader.read(&image))
        return {{}, notAnImage()};
    if (qint64(image.width()) * image.height() > maxPixels)
        return {{}, tooLarge()};
    if (width && image.width() > *width)
        image = scaled(image, QSize(*width, std::max(1, static_cast<int>(qint64(image.height()) * *width / image.width()))));
    return {image, {}};
}

} // namespace ProofImages

namespace {

// Thumbnails arriving one at a time would each lay their column out again, for every proof in it;
// those arriving within one interval are shown together, so the column is laid out once a batch.
// A batch is shown at most `perTurn` at a time: each proof shown grows its row, and laying out
// dozens of grown rows at once held the window past a frame.
class ArrivingThumbnails {
public:
    static constexpr int intervalMs = 40;
    static constexpr std::size_t perTurn = 8;

    static void show(QObject* shower, std::function<void()> show)
    {
        QTimer& timer = batchTimer();
        waiting().push_back({shower, std::move(show)});
        if (!timer.isActive())
            timer.start(intervalMs);
    }

private:
    struct Arrival {
        QPointer<QObject> shower;
        std::function<void()> show;
    };
    static std::vector<Arrival>& waiting()
    {
        static std::vector<Arrival> arrivals;
        return arrivals;
    }
    // Lives with the application; one made again starts with no arrivals left from the last.
    static QTimer& batchTimer()
    {
        static QPointer<QTimer> timer;
        if (!timer) {
            waiting().clear();
            timer = new QTimer(qApp);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, [] {
                std::vector<Arrival>& arrivals = waiting();
                const auto turn = arrivals.begin() + static_cast<std::ptrdiff_t>(std::min(perTurn, arrivals.size()));
                const std::vector<Arrival> shown(std::make_move_iterator(arrivals.begin()), std::make_move_iterator(turn));
                arrivals.erase(arrivals.begin(), turn);
                if (!arrivals.empty())
                    batchTimer().start(0);
                for (const Arrival& arrival : shown)
                    if (arrival.shower)
                        arrival.show();
            });
        }
        return *timer;
    }
};

// The status line: a 12-pixel spinner or warning, then its text, at least as tall as the
// recordings' loading line.
constexpr int lineMinimumHeight = 60;
constexpr double pictureCorner = 7;
constexpr int lineSymbolSize = 12;
constexpr int lineSymbolGap = 6;
// The caption: an 11-pixel symbol, then one elided line.
constexpr int captionSymbolSize = 11;
constexpr int captionSymbolGap = 5;
constexpr int rowSpacing = 6;
constexpr int lineTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int lineLeft = lineSymbolSize + lineSymbolGap;
constexpr int captionLeft = captionSymbolSize + captionSymbolGap;

// The picture's size on the page: at most the proof's width and never larger than the image.
QSize shownSize(const QImage& image)
{
    if (image.isNull())
        return {};
    const int width = std::min(ScreenshotProof::widest, image.width());
    return {width, std::max(1, qRound(double(image.height()) * width / image.width()))};
}

QSize devicePixels(QSize size, qreal ratio)
{
    return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

// A text's box in the font as a label measures it: one line, or wrapped at `width`.
QRect textBox(const QFont& font, const QString& text, std::optional<int> width)
{
    const QFontMetrics metrics(font);
    if (!width)
        return metrics.boundingRect(QRect(0, 0, 2000, 2000), lineTextAlignment, text);
    return metrics.boundingRect(QRect(0, 0, std::max(1, *width), 2000), lineTextAlignment | Qt::TextWordWrap, text);
}

// The widest word of a text that wraps: the least room it can be given.
int widestWord(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
    return widest;
}

} // namespace

ScreenshotProof::ScreenshotProof(AppState& state, std::string caption, std::string path, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_caption(std::move(caption)),
      m_path(std::move(path)),
      m_lineFont(Theme::font(12)),
      m_captionFont(Theme::font(11))
{
    setObjectName(QStringLiteral("ScreenshotProof"));
    setMaximumWidth(widest);
    setAccessibleName(QString::fromStdString(m_caption));
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap& details) {
        // The word "video" is for the recordings, which answer the same notice.
        if (name == QLatin1String(ProofLightboxView::demoOpen) && object.toString() != QLatin1String("video") && openFromDemo())
            DemoClaim::take(details);
    });
    describe();
    load();
}

// Any loaded screenshot answers the demo's open notice while no lightbox is open; each that finds
// none open starts opening, and the last to arrive is the one shown.
bool ScreenshotProof::openFromDemo()
{
    if (m_thumbnail.isNull() || m_state.lightbox())
        return false;
    openLightbox();
    return true;
}

ScreenshotProof::~ScreenshotProof()
{
    m_fullCall.cancel();
    ShownCopies::shared().forget(this);
}

void ScreenshotProof::load()
{
    // Refused first: a thumbnail kept from a factory signed in before is not this one's to show.
    if (refused())
        return;
    const QString key = QString::fromStdString(m_path);
    const ProofThumbnails::Era era = m_state.factory().attachments().era();
    if (const auto kept = ProofThumbnails::shared().kept(era, key))
        return showThumbnail(*kept);
    auto fetch = [this](std::function<void(ProofThumbnails::Fetched)> handBack) {
        return ProofFetch::fetch(m_state, m_path, [handBack = std::move(handBack)](ZezuzozAttachments::Bytes bytes) {
            if (bytes)
                handBack({*bytes, {}});
            else
                handBack({std::nullopt, QString::fromStdString(ZezuzozAPI::describe(bytes.error()))});
        });
    };
    ProofThumbnails::shared().ask(era, key, ProofImages::thumbnailWidth, this, std::move(fetch), [this](const QImage& image, const QString& problem) {
        if (image.isNull())
            fail(problem);
        else
            ArrivingThumbnails::show(this, [this, image] { showThumbnail(image); });
    });
}

bool ScreenshotProof::refused()
{
    const auto refusal = ProofFetch::refusal(m_state, m_path);
    if (!refusal)
        return false;
    if (refusal->web && !m_openOutside) {
        m_openOutside = ProofFetch::openOutsideButton(m_state, m_path, QStringLiteral("screenshot.openOutside"), this);
        m_openOutside->show();
    }
    fail(refusal->text);
    return true;
}

void ScreenshotProof::fetch(std::function<void(const QByteArray&)> then, HTTPCall& call)
{
    if (refused())
        return;
    QPointer<ScreenshotProof> self(this);
    call = ProofFetch::fetch(m_state, m_path, [self, then = std::move(then)](ZezuzozAttachments::Bytes bytes) {
        if (!self)
            return;
        if (bytes)
            then(*bytes);
        else
            self->fail(QString::fromStdString(ZezuzozAPI::describe(bytes.error())));
    });
}

void ScreenshotProof::showThumbnail(const QImage& image)
{
    m_thumbnail = image;
    m_failure.reset();
    m_shownCopy = {};
    ShownCopies::shared().forget(this);
    stopTurning();
    setMouseTracking(true);
    describe();
    updateGeometry();
    update();
    emit settled();
}

// An image once shown wins over any later failure: opening it large fails silently.
void ScreenshotProof::fail(const QString& problem)
{
    if (!m_thumbnail.isNull()) {
        emit settled();
        return;
    }
    m_failure = problem;
    stopTurning();
    describe();
    placeButton();
    updateGeometry();
    update();
    emit settled();
}

void ScreenshotProof::openLightbox()
{
    if (m_thumbnail.isNull())
        return;
    QPointer<ScreenshotProof> self(this);
    fetch([self](const QByteArray& bytes) {
        if (!self)
            return;
        ProofImages::decodeInBackground(*self, bytes, std::nullopt, [self](const ProofImages::Decoded& decoded) {
            // A picture that fails to decode whole keeps the thumbnail on the page; the lightbox stays shut.
            if (!decoded.image.isNull())
                self->m_state.showLightbox(ProofLightbox{ProofLightbox::Image{decoded.image, self->m_caption, self->m_path}});
        });
    }, m_fullCall);
}

// Screen readers hear the caption as the proof's name, and where it stands as its description.
void ScreenshotProof::describe()
{
    setAccessibleDescription(m_thumbnail.isNull() ? lineText() : tr("View larger"));
}

QString ScreenshotProof::lineText() const
{
    return m_failure ? tr("Couldn't load the proof: ") + *m_failure : tr("Loading the proof…");
}

QRect ScreenshotProof::pictureArea() const
{
    if (m_thumbnail.isNull())
        return {};
    return QRect(rowsAt(width()).top.topLeft(), shownSize(m_thumbnail));
}

bool ScreenshotProof::isSpinning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

QRect ScreenshotProof::measuredBox(const QFont& font, const QString& text, std::optional<int> width) const
{
    for (const MeasuredBox& measured : m_measured)
        if (measured.font == &font && measured.width == width && measured.text == text)
            return measured.box;
    // Only a few texts are ever shown: the loading line, the failure, the caption.
    constexpr std::size_t kept = 8;
    if (m_measured.size() == kept)
        m_measured.clear();
    m_measured.push_back({&font, text, width, textBox(font, text, width)});
    return m_measured.back().box;
}

int ScreenshotProof::topHeight(int width) const
{
    if (!m_thumbnail.isNull())
        return shownSize(m_thumbnail).height();
    // Only a failure's text runs long and wraps; the loading line stays on one line.
    const std::optional<int> wrapAt = m_failure ? std::optional<int>(width - lineLeft) : std::nullopt;
    return std::max({lineMinimumHeight, lineSymbolSize, measuredBox(m_lineFont, lineText(), wrapAt).height()});
}

ScreenshotProof::Rows ScreenshotProof::rowsAt(int width) const
{
    Rows rows;
    rows.top = QRect(0, 0, width, topHeight(width));
    int next = rows.top.bottom() + 1 + rowSpacing;
    if (m_openOutside) {
        const QSize button = m_openOutside->sizeHint();
        rows.button = QRect(0, next, std::min(button.width(), width), button.height());
        next = rows.button.bottom() + 1 + rowSpacing;
    }
    const int captionHeight = std::max(captionSymbolSize, QFontMetrics(m_captionFont).height());
    rows.caption = QRect(0, next, width, captionHeight);
    return rows;
}

QSize ScreenshotProof::sizeHint() const
{
    const int captionWidth = captionLeft + measuredBox(m_captionFont, QString::fromStdString(m_caption), std::nullopt).width();
    int topWidth = shownSize(m_thumbnail).width();
    if (m_thumbnail.isNull()) {
        const int lineWidth = measuredBox(m_lineFont, lineText(), std::nullopt).width();
        // A long failure is offered a line of eighty characters at most, then wraps.
        topWidth = lineLeft + (m_failure ? std::min(lineWidth, QFontMetrics(m_lineFont).averageCharWidth() * 80) : lineWidth);
    }
    const int buttonWidth = m_openOutside ? m_openOutside->sizeHint().width() : 0;
    const int width = std::min(widest, std::max({topWidth, captionWidth, buttonWidth}));
    return {width, heightForWidth(width)};
}

QSize ScreenshotProof::minimumSizeHint() const
{
    const int captionWidth = captionLeft + measuredBox(m_captionFont, QString::fromStdString(m_caption), std::nullopt).width();
    int topWidth = shownSize(m_thumbnail).width();
    if (m_thumbnail.isNull())
        topWidth = lineLeft + (m_failure ? widestWord(m_lineFont, lineText()) : measuredBox(m_lineFont, lineText(), std::nullopt).width());
    const int buttonWidth = m_openOutside ? m_openOutside->minimumSizeHint().width() : 0;
    const int width = std::min(widest, std::max({topWidth, captionWidth, buttonWidth}));
    return {width, heightForWidth(width)};
}

bool ScreenshotProof::hasHeightForWidth() const
{
    return m_failure.has_value() && m_thumbnail.isNull();
}

int ScreenshotProof::heightForWidth(int width) const
{
    return rowsAt(width).caption.bottom() + 1;
}

void ScreenshotProof::resizeEvent(QResizeEvent* event)
{
    placeButton();
    QWidget::resizeEvent(event);
}

void ScreenshotProof::placeButton()
{
    if (m_openOutside)
        m_openOutside->setGeometry(rowsAt(width()).button);
}

void ScreenshotProof::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Rows rows = rowsAt(width());
    if (m_thumbnail.isNull())
        paintLine(painter, rows.top);
    else
        paintPicture(painter, QRect(rows.top.topLeft(), shownSize(m_thumbnail)));
    paintCaption(painter, rows.caption);
}

QRect ScreenshotProof::spinnerArea() const
{
    const QRect line = rowsAt(width()).top;
    return {line.left(), line.top() + (line.height() - lineSymbolSize) / 2, lineSymbolSize, lineSymbolSize};
}

void ScreenshotProof::paintLine(QPainter& painter, const QRect& line)
{
    const QColor muted = Theme::textMuted.in(*this);
    const QRect symbol = spinnerArea();
    if (m_failure) {
        painter.drawPixmap(symbol.topLeft(), Icons::pixmap("exclamationmark.triangle"_symbol, muted, lineSymbolSize, devicePixelRatioF()));
    } else {
        Spinner::paint(painter, symbol.topLeft(), lineSymbolSize, m_angle, muted);
        // It turns only while it is painted: a proof scrolled away, or hidden, gets no paints.
        if (!m_turn)
            m_turn = makeTurnAnimation(this, [this](double degrees) { turned(degrees); });
        if (m_turn->state() != QAbstractAnimation::Running)
            m_turn->start();
    }
    painter.setPen(muted);
    painter.setFont(m_lineFont);
    const int flags = lineTextAlignment | (m_failure ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(line.adjusted(lineLeft, 0, 0, 0), flags, lineText());
}

void ScreenshotProof::turned(double degrees)
{
    m_angle = degrees;
    const QRect spinner = spinnerArea();
    if (!isVisible() || !visibleRegion().intersects(spinner)) {
        m_turn->stop();
        return;
    }
    update(spinner);
}

void ScreenshotProof::stopTurning()
{
    delete m_turn;
    m_turn = nullptr;
}

void ScreenshotProof::hideEvent(QHideEvent* event)
{
    if (m_turn)
        m_turn->stop();
    QWidget::hideEvent(event);
}

// The thumbnail holds twice the pixels it is shown with, for sharp screens; scaling it smoothly on
// every paint held the window for milliseconds a picture. A copy at the shown device pixels is made
// off the window's thread the first time it is painted at that size; until it is in, the thumbnail
// is drawn scaled roughly.
// The picture in the rounded frame every proof image has, its edge a hairline.
void ScreenshotProof::paintPicture(QPainter& painter, const QRect& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(picture), pictureCorner, pictureCorner);
    painter.setClipPath(frame);
    const QSize wanted = devicePixels(picture.size(), devicePixelRatioF());
    if (m_thumbnail.size() == wanted) {
        painter.drawImage(picture, m_thumbnail);
    } else if (m_shownCopy.size() == wanted) {
        painter.drawImage(picture, m_shownCopy);
        ShownCopies::shared().painted(this);
    } else {
        painter.drawImage(picture, m_thumbnail);
        makeShownCopy(wanted);
    }
    ProofLooks::paintOutline(painter, *this, QRectF(picture), pictureCorner);
    painter.restore();
}

void ScreenshotProof::makeShownCopy(QSize devicePixels)
{
    if (m_scaling)
        return;
    m_scaling = new QFutureWatcher<QImage>(this);
    connect(m_scaling, &QFutureWatcher<QImage>::finished, this, [this, source = m_thumbnail.cacheKey()] {
        const QImage scaled = m_scaling->result();
        m_scaling->deleteLater();
        m_scaling = nullptr;
        // A copy of a thumbnail since replaced is dropped; one of a size no longer shown is replaced
        // by the next paint, so a proof holds one copy at most.
        if (source == m_thumbnail.cacheKey()) {
            m_shownCopy = scaled;
            ShownCopies::shared().keep(this, m_shownCopy.sizeInBytes(), [this] { m_shownCopy = {}; });
        }
        update(pictureArea());
    });
    m_scaling->setFuture(runInBackground([image = m_thumbnail, devicePixels] {
        return ProofImages::scaled(image, devicePixels);
    }));
}

QRect ScreenshotProof::captionTextArea() const
{
    return rowsAt(width()).caption.adjusted(captionLeft, 0, 0, 0);
}

void ScreenshotProof::paintCaption(QPainter& painter, const QRect& caption)
{
    const QColor muted = Theme::textMuted.in(*this);
    const int symbolTop = caption.top() + (caption.height() - captionSymbolSize) / 2;
    painter.drawPixmap(QPoint(caption.left(), symbolTop), Icons::pixmap(ProofLooks::symbol("photo"), muted, captionSymbolSize, devicePixelRatioF()));
    const QRect text = caption.adjusted(captionLeft, 0, 0, 0);
    painter.setPen(muted);
    painter.setFont(m_captionFont);
    painter.drawText(QRectF(text), lineTextAlignment | Qt::TextSingleLine | Qt::TextDontClip,
                     FittedText::shown(m_captionFont, QString::fromStdString(m_caption), text.width()));
}

// The picture says it opens larger; a cut caption shows whole.
bool ScreenshotProof::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString caption = QString::fromStdString(m_caption);
    const QRect captionText = captionTextArea();
    if (pictureArea().contains(help->pos()))
        QToolTip::showText(help->globalPos(), tr("View larger"), this, pictureArea());
    else if (captionText.contains(help->pos()) && !FittedText::fits(m_captionFont, caption, captionText.width()))
        QToolTip::showText(help->globalPos(), caption, this, captionText);
    else
        QToolTip::hideText();
    return true;
}

void ScreenshotProof::mouseMoveEvent(QMouseEvent* event)
{
    if (pictureArea().contains(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void ScreenshotProof::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pictureArea().contains(event->position().toPoint()))
        openLightbox();
    QWidget::mouseReleaseEvent(event);
}
