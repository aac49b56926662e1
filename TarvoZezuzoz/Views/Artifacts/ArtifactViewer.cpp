#include "ArtifactViewer.h"

#include "PageViewerView.h"
#include "SandboxedPage.h"

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <TarvoKit/Client/PrivateFolder.h>
#include <TarvoKit/Client/ZezuzozAPI.h>


#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScroller>
#include <QScrollArea>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>


namespace {

constexpr qsizetype artifactTextLimit = 524'288;
constexpr int artifactPageHeight = 420;
constexpr int artifactPdfHeight = 480;
constexpr int artifactBoxRadius = 9;

QString artifactText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A PDF in Qt's PDF view, fitted to the width; the bytes stay with the view.
class PdfArtifact final : public QPdfView {
public:
    PdfArtifact(const QByteArray& bytes, QWidget* parent) : QPdfView(parent), m_bytes(bytes), m_buffer(&m_bytes)
    {
        setObjectName(QStringLiteral("artifact.pdf"));
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        setDocument(&m_document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setFixedHeight(artifactPdfHeight);
    }

    // The view grabbed its viewport's scroll gesture; letting go of it frees the gesture's recogniser.
    ~PdfArtifact() override { QScroller::ungrabGesture(viewport()); }

    const QPdfDocument& pdf() const { return m_document; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

// An image scaled down to fit, never up: at most its own width and 460 points high, centred across
// the width it is given, with 8 points around it. A wide image narrows with the page, never widens it.
class FittedImage final : public QWidget {
public:
    static constexpr int tallest = 460;
    static constexpr int padding = 8;

    FittedImage(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
    {
        setObjectName(QStringLiteral("artifact.image"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The size the image is drawn at in `width`, padding left out.
    QSize shownSize(int width) const
    {
        const QSize room = m_image.size().boundedTo(QSize(std::max(0, width - 2 * padding), tallest));
        return room.isEmpty() ? QSize() : m_image.size().scaled(room, Qt::KeepAspectRatio);
    }

    QSize sizeHint() const override { return QSize(m_image.width() + 2 * padding, shownSize(m_image.width() + 2 * padding).height() + 2 * padding); }
    QSize minimumSizeHint() const override { return QSize(2 * padding + 1, 2 * padding + 1); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return shownSize(width).height() + 2 * padding; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QSize shown = shownSize(width());
        if (shown.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, padding), shown), m_image);
    }

private:
    QImage m_image;
};

QPushButton* artifactFooterButton(const QString& title, const QString& help, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setToolTip(help);
    button->setFont(Theme::font(11.5));
    return button;
}

} // namespace

ArtifactViewer::ArtifactViewer(AppState& state, Wire::Artifact artifact, QWidget* parent)
    : QWidget(parent), m_state(state), m_artifact(std::move(artifact))
{
    setObjectName(QStringLiteral("ArtifactViewer"));
    openWithDesktop = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    chooseSaveFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, tr("Save Artifact"), QDir::home().filePath(proposed));
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_box = new CardFrame(artifactBoxRadius, Theme::cardBG, Theme::stroke, this);
    m_box->setObjectName(QStringLiteral("artifact.box"));
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(1, 1, 1, 1);
    column->addWidget(m_box);
    column->addWidget(footer());
    // Height to spare stays below the footer, which keeps its lines together.
    column->addStretch(1);
    // The scripted demo opens the page large, unless something is open there already.
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name) {
        if (name == QLatin1String("PageViewerView.demoOpen") && !m_state.lightbox())
            openLarge();
    });
    load();
}

ArtifactViewer::~ArtifactViewer()
{
    m_download.cancel();
}

void ArtifactViewer::bind(const Wire::Artifact& artifact)
{
    const bool newFile = artifact.file != m_artifact.file || !(artifact.kind == m_artifact.kind);
    m_artifact = artifact;
    bindFooter();
    if (newFile)
        load();
}

void ArtifactViewer::load()
{
    m_download.cancel();
    const int generation = ++m_generation;
    m_data.reset();
    m_failed.reset();
    showBox();
    if (const auto sample = ArtifactFiles::demoFiles().find(m_artifact.file); sample != ArtifactFiles::demoFiles().end())
        return loaded(sample->second);
    if (m_artifact.bytes > std::uint64_t(ArtifactFiles::sizeCap))
        return fail(*ArtifactFiles::refusal(ArtifactFiles::sizeCap + 1));
    ZezuzozRecords& client = m_state.factory();
    if (!client.isSignedIn())
        return fail("Not signed in.");
    QPointer<ArtifactViewer> self(this);
    // The announced size may be wrong: the download itself stops at the cap.
    m_download = client.attachments().attachment(
        m_artifact.file,
        [self, generation](ZezuzozAttachments::Bytes bytes) {
            if (!self || generation != self->m_generation)
                return;
            if (!bytes)
                return self->fail(ZezuzozAPI::describe(bytes.error()));
            self->loaded(*bytes);
        },
        std::uint64_t(ArtifactFiles::sizeCap));
}

void ArtifactViewer::loaded(QByteArray bytes)
{
    if (const auto refused = ArtifactFiles::refusal(bytes.size()))
        return fail(*refused);
    m_data = std::move(bytes);
    showBox();
}

void ArtifactViewer::fail(std::string reason)
{
    m_failed = std::move(reason);
    showBox();
}

void ArtifactViewer::showBox()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = m_data ? makeContent(*m_data) : loadingRow();
    m_boxLayout->addWidget(m_content);
    bindFooter();
}

QWidget* ArtifactViewer::loadingRow()
{
    auto* row = new QWidget(m_box);
    row->setObjectName(QStringLiteral("artifact.loading"));
    row->setMinimumHeight(120);
    auto* line = new QHBoxLayout(row);
    line->setSpacing(8);
    line->addStretch(1);
    if (!m_failed)
        line->addWidget(new Spinner(14, row));
    auto* text = new ThemedLabel(m_failed ? artifactText(*m_failed) : tr("Loading\u2026"), Theme::textMuted, Theme::font(12), row);
    text->setObjectName(QStringLiteral("artifact.status"));
    line->addWidget(text);
    line->addStretch(1);
    return row;
}

QWidget* ArtifactViewer::makeContent(const QByteArray& bytes)
{
    const Wire::ArtifactKind& kind = m_artifact.kind;
    if (ArtifactFiles::isPageKind(kind)) {
        auto* page = new SandboxedPage(true, m_box);
        page->setObjectName(QStringLiteral("artifact.page"));
        page->setFixedHeight(artifactPageHeight);
        // A page that sets no colours of its own is written for a browser's white, its text black:
        // over the dark card it could not be read.
        page->setBackground(Qt::white);
        page->setCornerRadius(artifactBoxRadius - 1);
        page->setHtml(ArtifactFiles::page(bytes, kind));
        auto* expand = new ExpandPageButton(page);
        connect(expand, &ExpandPageButton::clicked, this, &ArtifactViewer::openLarge);
        return page;
    }
    if (kind == Wire::ArtifactKind::image) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        if (image.isNull()) {
            auto* unreadable = new ThemedLabel(tr("This file couldn't be shown."), Theme::textMuted, Theme::font(12), m_box);
            unreadable->setObjectName(QStringLiteral("artifact.unreadable"));
            unreadable->setAlignment(Qt::AlignCenter);
            unreadable->setMinimumHeight(120);
            return unreadable;
        }
        return new FittedImage(image, m_box);
    }
    if (kind == Wire::ArtifactKind::pdf)
        return new PdfArtifact(bytes, m_box);
    if (kind == Wire::ArtifactKind::markdown) {
        auto* scroll = new QScrollArea(m_box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setObjectName(QStringLiteral("artifact.markdown"));
        auto* preview = new MarkdownPreview(&m_state);
        preview->setBaseSize(13);
        preview->setThumbnails(false);
        preview->setSource(QString::fromUtf8(bytes));
        preview->setContentsMargins(16, 16, 16, 16);
        scroll->setWidget(preview);
        scroll->setMaximumHeight(artifactPageHeight);
        return scroll;
    }
    auto* text = new QPlainTextEdit(m_box);
    text->setObjectName(QStringLiteral("artifact.text"));
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(Theme::monospacedFont(11.5));
    text->document()->setDocumentMargin(14);
    text->setPlainText(QString::fromUtf8(bytes.left(artifactTextLimit)));
    text->setMaximumHeight(360);
    return text;
}

QWidget* ArtifactViewer::footer()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("artifact.footer"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_icon = new SymbolView(Icons::find(ArtifactFiles::symbolName(m_artifact.kind)).value_or(Symbol{}), Theme::textMuted, 11, row);
    m_icon->setObjectName(QStringLiteral("artifact.icon"));
    line->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_summary = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(12), row, QStringLiteral("artifact.summary"));
    m_shared = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11), row);
    m_shared->setObjectName(QStringLiteral("artifact.shared"));
    texts->addWidget(m_summary);
    texts->addWidget(m_shared);
    line->addLayout(texts, 1);
    m_openLarge = artifactFooterButton(tr("Open Large"), tr("Shows it at Desktop, Tablet or Mobile width, still sandboxed"), row);
    m_openLarge->setObjectName(QStringLiteral("artifact.openLarge"));
    connect(m_openLarge, &QAbstractButton::clicked, this, &ArtifactViewer::openLarge);
    m_open = artifactFooterButton(QString(), QString(), row);
    m_open->setObjectName(QStringLiteral("artifact.open"));
    connect(m_open, &QAbstractButton::clicked, this, &ArtifactViewer::open);
    m_save = artifactFooterButton(tr("Save\u2026"), QString(), row);
    m_save->setObjectName(QStringLiteral("artifact.save"));
    connect(m_save, &QAbstractButton::clicked, this, &ArtifactViewer::save);
    line->addWidget(m_openLarge);
    line->addWidget(m_open);
    line->addWidget(m_save);
    return row;
}

void ArtifactViewer::bindFooter()
{
    if (!m_summary)
        return;
    m_summary->setText(artifactText(m_artifact.summary.value_or(m_artifact.title)));
    QString shared = tr("Shared by the ") + artifactText(m_artifact.by);
    if (m_artifact.version >= 2)
        shared += QStringLiteral(" \u00B7 v") + QString::number(m_artifact.version);
    shared += QStringLiteral(" \u00B7 ") + QLocale().formattedDataSize(qint64(std::min<std::uint64_t>(m_artifact.bytes, INT64_MAX)), 1, QLocale::DataSizeSIFormat);
    m_shared->setText(shared);
    const bool page = ArtifactFiles::isPageKind(m_artifact.kind);
    m_openLarge->setVisible(page);
    m_open->setText(page ? tr("Open in Browser\u2026") : tr("Open\u2026"));
    m_open->setToolTip(page ? tr("Opens a copy that runs no scripts and can't reach the network") : tr("Opens it in its app"));
    for (QAbstractButton* button : {m_openLarge, m_open, m_save})
        button->setEnabled(m_data.has_value());
    static_cast<SymbolView*>(m_icon)->setSymbol(Icons::find(ArtifactFiles::symbolName(m_artifact.kind)).value_or(Symbol{}));
}

void ArtifactViewer::openLarge()
{
    if (!m_data || !ArtifactFiles::isPageKind(m_artifact.kind))
        return;
    m_state.showLightbox(ProofLightbox{ProofLightbox::Page{ArtifactFiles::page(*m_data, m_artifact.kind).toStdString(), m_artifact.title, true}});
}

std::optional<std::string> ArtifactViewer::fileName(const Wire::Artifact& artifact)
{
    if (const auto link = ZezuzozAttachments::attachmentLink(artifact.file))
        return link->name;
    if (const auto sample = ArtifactFiles::demoNames().find(artifact.file); sample != ArtifactFiles::demoNames().end())
        return sample->second;
    return std::nullopt;
}

// Never the shared temporary folder, where another account could have placed the folder first: the
// runtime folder when it is this person's alone, and without one their own cache folder.
QString ArtifactViewer::copiesFolder()
{
    QString base = QFile::decodeName(QByteArray::fromStdString(PrivateFolder::runtimeFolder()));
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(base).filePath(QStringLiteral("tarvo-artifacts"));
}

// A file the person chose: written where they said, through a link there if they chose one.
bool ArtifactViewer::writeFile(const QString& file, const QByteArray& bytes)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_state.showToast("Couldn't write " + file.toStdString() + ": " + out.errorString().toStdString(), "exclamationmark.triangle.fill",
                          Palette::cancelled);
        return false;
    }
    return true;
}

// A copy for the desktop: in a folder only this person reads, named from one safe component of the
// artifact's id. Pages leave as pages without scripts; other kinds open only where their usual
// application is a viewer (images, PDFs, text), never anything the desktop would run.
void ArtifactViewer::open()
{
    if (!m_data)
        return;
    const auto name = fileName(m_artifact);
    if (!name)
        return m_state.showToast("This artifact has no file name to open it under.", "exclamationmark.triangle.fill", Palette::cancelled);
    const bool page = ArtifactFiles::isPageKind(m_artifact.kind);
    QString file = ArtifactFiles::safeComponent(*name);
    if (page && !file.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
        file += QStringLiteral(".html");
    if (!page && !ZezuzozAttachments::safeToOpen().contains(QFileInfo(file).suffix().toLower().toStdString()))
        return m_state.showToast("Only images, PDFs and text open outside the app. Use Save\u2026 to keep this one.",
                                 "exclamationmark.triangle.fill", Palette::cancelled);
    const PrivateFolder folder =
        PrivateFolder::open(QFile::encodeName(copiesFolder()).toStdString(), {QFile::encodeName(ArtifactFiles::safeComponent(m_artifact.id)).toStdString()});
    if (!folder.isOpen())
        return m_state.showToast("Couldn't create the folder " + folder.path() + ": " + folder.error() + ".", "exclamationmark.triangle.fill",
                                 Palette::cancelled);
    const QString path = QFile::decodeName(QByteArray::fromStdString(folder.filePath(QFile::encodeName(file).toStdString())));
    const QByteArray bytes = page ? ArtifactFiles::externalPage(*m_data, m_artifact.kind).toUtf8() : *m_data;
    if (const auto failed = folder.write(QFile::encodeName(file).toStdString(), bytes.toStdString()))
        return m_state.showToast("Couldn't write " + path.toStdString() + ": " + *failed + ".", "exclamationmark.triangle.fill",
                                 Palette::cancelled);
    ZezuzozAttachments::quarantine(path, QUrl());
    if (!openWithDesktop(path))
        m_state.showToast("Couldn't open " + path.toStdString() + ": no application took it.", "exclamationmark.triangle.fill",
                          Palette::cancelled);
}

void ArtifactViewer::save()
{
    if (!m_data)
        return;
    const QString proposed = ArtifactFiles::safeComponent(fileName(m_artifact).value_or(m_artifact.title));
    const QString chosen = chooseSaveFile(proposed);
    if (chosen.isEmpty())
        return;
    writeFile(chosen, *m_data);
}
